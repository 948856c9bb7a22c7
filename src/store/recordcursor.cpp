/*
 * Runs a query through the database's own library and hands its rows to a visitor one by one, so a
 * large result is never gathered in memory. forEach() picks the backend; both paths bind the
 * values, fill one reused RecordRowView from columns 0 to 10 and stop when the visitor returns
 * false, which counts as success. The views in a row point into memory the library or a local
 * buffer owns, so a visitor must copy whatever it keeps beyond its call.
 */
#include "recordcursor.h"

#include "libraryhandle.h"
#include "storeerror.h"

#include <QVariant>

#include <cstdlib>
#include <vector>

namespace {

// Chooses the values bound to SQLite as integers. The rest are bound as text, which SQLite may
// compare differently: without a column's affinity to convert it, the text '5' is not equal to the
// number 5.
bool isWhole(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// Owns the prepared statement, so that each return, also one from the middle of the rows,
// finalizes it. Copying is barred because two owners would finalize it twice.
class Statement
{
public:
    explicit Statement(sqlite3_stmt *statement)
        : m_statement(statement)
    {
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    sqlite3_stmt *get() const { return m_statement; }

private:
    sqlite3_stmt *m_statement;
};

QByteArrayView columnBytes(sqlite3_stmt *statement, int column, bool blob)
{
    // The data is asked for before the length, because the text call may convert the column and so
    // change its byte count. The view holds until the next step or another conversion of the
    // column.
    const void *data = blob ? sqlite3_column_blob(statement, column)
                            : static_cast<const void *>(sqlite3_column_text(statement, column));
    return {static_cast<const char *>(data), sqlite3_column_bytes(statement, column)};
}

Outcome forEachSqlite(const StoreSql &sql, const BoundSql &query,
                      const std::function<bool(const RecordRowView &)> &visit)
{
    sqlite3 *handle = sqliteHandle(sql.database());
    if (!handle)
        return sql.failure(Failure::Kind::Broken, QStringLiteral("Qt's SQLite driver gives no handle to its database"));
    const auto failed = [&](int code) {
        return withSqliteFiles(sqliteFailure(code, QString::fromUtf8(sqlite3_errmsg(handle)), sql.where()),
                               sql.sqlitePath());
    };
    const QByteArray text = query.text.toUtf8();
    sqlite3_stmt *prepared = nullptr;
    int status = sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &prepared, nullptr);
    if (status != SQLITE_OK)
        return failed(status);
    // A failed prepare leaves no statement behind, so ownership starts only after the check.
    const Statement statement(prepared);
    // SQLite numbers parameters from 1, the list from 0. The first failed bind ends the loop with
    // its status kept.
    for (int i = 0; i < query.values.size() && status == SQLITE_OK; ++i) {
        const QVariant &value = query.values[i];
        if (value.isNull()) {
            status = sqlite3_bind_null(prepared, i + 1);
        } else if (isWhole(value)) {
            status = sqlite3_bind_int64(prepared, i + 1, value.toLongLong());
        } else {
            const QByteArray bound = value.toString().toUtf8();
            // The text lives only for this turn of the loop, so SQLITE_TRANSIENT has SQLite make
            // its own copy.
            status = sqlite3_bind_text(prepared, i + 1, bound.constData(), int(bound.size()), SQLITE_TRANSIENT);
        }
    }
    if (status != SQLITE_OK)
        return failed(status);
    RecordRowView row;
    for (;;) {
        status = sqlite3_step(prepared);
        if (status == SQLITE_DONE)
            return Outcome::success();
        if (status != SQLITE_ROW)
            return failed(status);
        // The query must select its columns in just this order; they are read by number, not by
        // name.
        row.time = sqlite3_column_int64(prepared, 0);
        // A null raw and an empty one both give an empty view, and rawKept is what tells them
        // apart.
        row.rawKept = sqlite3_column_type(prepared, 1) != SQLITE_NULL;
        row.raw = row.rawKept ? columnBytes(prepared, 1, true) : QByteArrayView();
        row.scanner = columnBytes(prepared, 2, false);
        row.lead = sqlite3_column_int(prepared, 3);
        row.barcode = columnBytes(prepared, 4, false);
        row.pcTime = sqlite3_column_int64(prepared, 5);
        row.pcOffset = sqlite3_column_int(prepared, 6);
        row.uploadId = sqlite3_column_int64(prepared, 7);
        row.position = sqlite3_column_int(prepared, 8);
        row.repeat = sqlite3_column_int(prepared, 9) != 0;
        row.complete = sqlite3_column_int(prepared, 10) != 0;
        if (!visit(row))
            return Outcome::success();
    }
}

// The statement's "?" as PostgreSQL's "$1", "$2", ...; a "?" in a quoted literal stays.
QByteArray numbered(const QString &text)
{
    QByteArray out;
    out.reserve(text.size() + 16);
    const QByteArray in = text.toUtf8();
    bool quoted = false;
    int next = 0;
    // In a = ? AND b = 'x?' AND c = ? the first becomes $1, the quoted one stays and the last
    // becomes $2. A doubled quote inside a literal flips the flag twice and so leaves it right.
    for (const char c : in) {
        if (c == '\'')
            quoted = !quoted;
        if (c == '?' && !quoted)
            out += '$' + QByteArray::number(++next);
        else
            out += c;
    }
    return out;
}

qint64 wholeOf(const PGresult *result, int column)
{
    // Results come as text here. A null column reads as an empty string and so gives 0.
    return std::strtoll(PQgetvalue(result, 0, column), nullptr, 10);
}

// A bytea column in the text form PostgreSQL sends it, hex or escaped (as Qt's connection asks).
void byteaOf(const char *text, QByteArray *into)
{
    size_t length = 0;
    // The library allocates the result, which must go back through PQfreemem(); a null result
    // means it had no memory for it.
    unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &length);
    if (!bytes) {
        into->clear();
        return;
    }
    *into = QByteArray(reinterpret_cast<const char *>(bytes), qsizetype(length));
    PQfreemem(bytes);
}

Outcome forEachPostgres(const StoreSql &sql, const BoundSql &query,
                        const std::function<bool(const RecordRowView &)> &visit)
{
    PGconn *connection = postgresHandle(sql.database());
    if (!connection)
        return sql.failure(Failure::Kind::Broken,
                           QStringLiteral("Qt's PostgreSQL driver gives no handle to its connection"));
    const auto failed = [&](const PGresult *result) {
        const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
        const QString text = QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(connection));
        return postgresStateFailure(QString::fromLatin1(state ? state : ""), text.simplified(), sql.where());
    };
    // The pointers lead into these byte arrays, so values must last until the query is sent. A
    // null pointer is how libpq takes an SQL NULL, which an empty text is not.
    std::vector<QByteArray> values;
    std::vector<const char *> pointers;
    values.reserve(size_t(query.values.size()));
    for (const QVariant &value : query.values) {
        values.push_back(value.isNull() ? QByteArray() : value.toString().toUtf8());
        pointers.push_back(value.isNull() ? nullptr : values.back().constData());
    }
    const QByteArray text = numbered(query.text);
    // Single-row mode can be chosen only straight after sending, before the first result is
    // fetched; without it libpq would collect the whole answer first.
    if (PQsendQueryParams(connection, text.constData(), int(pointers.size()), nullptr, pointers.data(), nullptr,
                          nullptr, 0)
            != 1
        || PQsetSingleRowMode(connection) != 1)
        return failed(nullptr);
    Outcome outcome = Outcome::success();
    bool visiting = true;
    RecordRowView row;
    QByteArray raw;
    // Runs until libpq gives no more results, even after the visitor stopped or an error came,
    // because the connection takes no new command before that.
    while (PGresult *result = PQgetResult(connection)) {
        const ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_SINGLE_TUPLE && visiting && outcome.ok()) {
            row.time = wholeOf(result, 0);
            row.rawKept = !PQgetisnull(result, 0, 1);
            // The decoded bytes go into one buffer reused for each row, so the raw view is good
            // only until the next one.
            if (row.rawKept)
                byteaOf(PQgetvalue(result, 0, 1), &raw);
            row.raw = row.rawKept ? QByteArrayView(raw) : QByteArrayView();
            row.scanner = {PQgetvalue(result, 0, 2), PQgetlength(result, 0, 2)};
            row.lead = int(wholeOf(result, 3));
            row.barcode = {PQgetvalue(result, 0, 4), PQgetlength(result, 0, 4)};
            row.pcTime = wholeOf(result, 5);
            row.pcOffset = int(wholeOf(result, 6));
            row.uploadId = wholeOf(result, 7);
            row.position = int(wholeOf(result, 8));
            row.repeat = wholeOf(result, 9) != 0;
            row.complete = wholeOf(result, 10) != 0;
            if (!visit(row)) {
                // The rest is not wanted: the server is asked to stop sending it.
                visiting = false;
                // The canceled query usually ends in an error result. With visiting false it is
                // just cleared, so stopping early is not reported as a failure.
                if (PGcancel *cancel = PQgetCancel(connection)) {
                    char reason[256];
                    PQcancel(cancel, reason, sizeof reason);
                    PQfreeCancel(cancel);
                }
            }
        } else if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK && visiting && outcome.ok()) {
            // An error can follow rows already visited. The first one is kept, and later results
            // no longer reach the visitor.
            outcome = failed(result);
        }
        // Frees the memory the scanner and barcode views point into, so it must come after the
        // visit.
        PQclear(result);
    }
    return outcome;
}

} // namespace

namespace recordcursor {

Outcome forEach(const StoreSql &sql, const BoundSql &query, const std::function<bool(const RecordRowView &)> &visit)
{
    return sql.backend() == StoreBackend::Sqlite ? forEachSqlite(sql, query, visit)
                                                 : forEachPostgres(sql, query, visit);
}

} // namespace recordcursor
