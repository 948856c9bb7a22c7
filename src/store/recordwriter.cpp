/*
 * Puts the rows of one or several uploads into the records table through the C library beneath
 * Qt's connection. write() wraps its rows as a single entry for writeMany(), which picks the back
 * end: one prepared insert run for each row on SQLite, one COPY stream on PostgreSQL. The rows are
 * only borrowed and must stay in place until the call returns. No transaction is begun or ended
 * here, so after a failure it is the caller who rolls back the rows already written.
 */
#include "recordwriter.h"

#include "libraryhandle.h"
#include "storeerror.h"

#include <span>

namespace {

// Finalizes the prepared statement on every way out of writeSqlite(), the early failures included.
// Copying is ruled out because two owners would finalize it twice.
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

Outcome writeSqlite(const StoreSql &sql, const std::vector<recordwriter::UploadRows> &uploads)
{
    sqlite3 *handle = sqliteHandle(sql.database());
    if (!handle)
        return sql.failure(Failure::Kind::Broken, QStringLiteral("Qt's SQLite driver gives no handle to its database"));
    // sqlite3_errmsg() tells of the latest call on the handle, so this has to run before another
    // call is made on it.
    const auto failed = [&](int code) {
        return withSqliteFiles(sqliteFailure(code, QString::fromUtf8(sqlite3_errmsg(handle)), sql.where()),
                               sql.sqlitePath());
    };
    static const char kInsert[] =
        "INSERT INTO records (upload_id, position, time, lead, barcode, raw) VALUES (?,?,?,?,?,?)";
    sqlite3_stmt *prepared = nullptr;
    int status = sqlite3_prepare_v2(handle, kInsert, sizeof kInsert, &prepared, nullptr);
    if (status != SQLITE_OK)
        return failed(status);
    const Statement insert(prepared);
    sqlite3_stmt *statement = insert.get();
    // The insert is parsed once for all uploads. Old bindings need no clearing, since each row
    // sets all six again.
    for (const recordwriter::UploadRows &upload : uploads)
        for (const RecordRow &row : std::span(upload.rows, upload.count)) {
            // Each bind runs only if the one before it succeeded, so status keeps the first
            // failure.
            status = sqlite3_bind_int64(statement, 1, upload.uploadId);
            if (status == SQLITE_OK)
                status = sqlite3_bind_int(statement, 2, row.position);
            if (status == SQLITE_OK)
                status = sqlite3_bind_int64(statement, 3, row.time);
            if (status == SQLITE_OK)
                status = sqlite3_bind_int(statement, 4, row.lead);
            // SQLITE_STATIC makes SQLite read the row's own bytes instead of a copy; they must not
            // change or go before the step is done. An empty barcode goes in as empty text, not
            // NULL.
            if (status == SQLITE_OK)
                status =
                    sqlite3_bind_text(statement, 5, row.barcode.constData(), int(row.barcode.size()), SQLITE_STATIC);
            // A null raw is stored as NULL, an empty one that is not null as a blob of no bytes.
            if (status == SQLITE_OK)
                status = row.raw.isNull()
                             ? sqlite3_bind_null(statement, 6)
                             : sqlite3_bind_blob(statement, 6, row.raw.constData(), int(row.raw.size()), SQLITE_STATIC);
            if (status == SQLITE_OK) {
                // An insert returns no rows, so SQLITE_DONE is its success; other results stay in
                // status as the failure.
                status = sqlite3_step(statement);
                if (status == SQLITE_DONE)
                    status = SQLITE_OK;
            }
            // The step's failure is told again by the reset; a reset that fails alone is a failure too.
            const int reset = sqlite3_reset(statement);
            if (status == SQLITE_OK)
                status = reset;
            if (status != SQLITE_OK)
                return failed(status);
        }
    return Outcome::success();
}

// A text cell of COPY's text format: the backslash and the characters that end cells and rows escaped.
void appendCopyText(QByteArray &line, const QByteArray &text)
{
    const char *data = text.constData();
    const qsizetype size = text.size();
    // The stretch before the first special character is copied in one go, which for a text without
    // any is the whole of it. After that each byte is looked at: a, TAB, b becomes the four
    // characters a\tb.
    qsizetype plain = 0;
    while (plain < size && data[plain] != '\\' && data[plain] != '\t' && data[plain] != '\n' && data[plain] != '\r')
        ++plain;
    line.append(data, plain);
    for (qsizetype i = plain; i < size; ++i) {
        switch (data[i]) {
        case '\\':
            line += "\\\\";
            break;
        case '\t':
            line += "\\t";
            break;
        case '\n':
            line += "\\n";
            break;
        case '\r':
            line += "\\r";
            break;
        default:
            line += data[i];
        }
    }
}

// A whole number and a TAB, without a string of its own.
void appendNumber(QByteArray &line, qint64 value)
{
    // Filled from the back, the TAB first and then the digits from the lowest up. The longest
    // value takes 21 characters: a sign, 19 digits and the TAB.
    char digits[24];
    char *const end = digits + sizeof digits;
    char *at = end;
    *--at = '\t';
    const bool negative = value < 0;
    // Negated as unsigned, because the smallest qint64 has no positive counterpart.
    quint64 magnitude = negative ? quint64(0) - quint64(value) : quint64(value);
    // The loop runs at least once, so that 0 is written as a digit.
    do {
        *--at = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative)
        *--at = '-';
    line.append(at, end - at);
}

Failure postgresFailure(PGconn *connection, const PGresult *result, const QString &where)
{
    // Without a result there is no SQLSTATE and the connection's message is used;
    // postgresStateFailure() takes the empty state for a connection failure.
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const QString text = QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(connection));
    return postgresStateFailure(QString::fromLatin1(state ? state : ""), text.simplified(), where);
}

Outcome writePostgres(const StoreSql &sql, const std::vector<recordwriter::UploadRows> &uploads)
{
    PGconn *connection = postgresHandle(sql.database());
    if (!connection)
        return sql.failure(Failure::Kind::Broken,
                           QStringLiteral("Qt's PostgreSQL driver gives no handle to its connection"));
    // The loop below must write its cells in the order of this column list.
    PGresult *started = PQexec(connection, "COPY records (upload_id, position, time, lead, barcode, raw) FROM STDIN");
    if (PQresultStatus(started) != PGRES_COPY_IN) {
        // The failure is built before PQclear(), which frees the result its message is read from.
        const Failure failed = postgresFailure(connection, started, sql.where());
        PQclear(started);
        return failed;
    }
    PQclear(started);
    // A chunk goes out once a finished row brings it to this size; the reserve beyond it lets a
    // last row of up to 1024 bytes fit without growing.
    constexpr qsizetype kChunk = 256 * 1024;
    QByteArray chunk;
    chunk.reserve(kChunk + 1024);
    QByteArray id;
    bool sent = true;
    const auto send = [&] {
        // After one failed send, sent stays false: later chunks are dropped and the loop simply
        // runs out.
        if (sent && !chunk.isEmpty())
            sent = PQputCopyData(connection, chunk.constData(), int(chunk.size())) == 1;
        chunk.clear();
    };
    for (const recordwriter::UploadRows &upload : uploads) {
        // The upload's number and its TAB are formatted once and copied to the front of each of
        // its rows.
        id.resize(0);
        appendNumber(id, upload.uploadId);
        for (const RecordRow &row : std::span(upload.rows, upload.count)) {
            chunk += id;
            appendNumber(chunk, row.position);
            appendNumber(chunk, row.time);
            appendNumber(chunk, row.lead);
            appendCopyText(chunk, row.barcode);
            chunk += '\t';
            if (row.raw.isNull()) {
                // COPY's mark for NULL. A text cannot be mistaken for it, since appendCopyText()
                // doubles each backslash.
                chunk += "\\N";
            } else {
                // COPY turns the doubled backslash into one, which leaves PostgreSQL's hex form
                // for bytes: 01 AB is sent as \\x01ab.
                chunk += "\\\\x";
                chunk += row.raw.toHex();
            }
            chunk += '\n';
            if (chunk.size() >= kChunk)
                send();
        }
    }
    send();
    // Ended either way, so that the connection is ready for the next statement.
    const bool ended = PQputCopyEnd(connection, sent ? nullptr : "the rows could not be sent") == 1;
    Outcome outcome = Outcome::success();
    // libpq takes no new command until PQgetResult() has returned null, so the loop goes on after
    // a failure and keeps the first one. An error text given to PQputCopyEnd() makes the server
    // fail the COPY, and that arrives here too.
    while (PGresult *result = PQgetResult(connection)) {
        if (outcome.ok() && PQresultStatus(result) != PGRES_COMMAND_OK)
            outcome = postgresFailure(connection, result, sql.where());
        PQclear(result);
    }
    // When sending failed but no result says so, only the connection knows the reason.
    if (outcome.ok() && (!sent || !ended))
        outcome = postgresFailure(connection, nullptr, sql.where());
    return outcome;
}

} // namespace

namespace recordwriter {

Outcome write(const StoreSql &sql, qint64 uploadId, const std::vector<RecordRow> &rows)
{
    return writeMany(sql, {{uploadId, rows.data(), rows.size()}});
}

Outcome writeMany(const StoreSql &sql, const std::vector<UploadRows> &uploads)
{
    size_t rows = 0;
    for (const UploadRows &upload : uploads)
        rows += upload.count;
    // Without rows the connection is not touched and no COPY is started.
    if (rows == 0)
        return Outcome::success();
    return sql.backend() == StoreBackend::Sqlite ? writeSqlite(sql, uploads) : writePostgres(sql, uploads);
}

} // namespace recordwriter
