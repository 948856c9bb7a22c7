/*
 * Inserts the records of one upload into SQLite through the C library, on the handle that Qt's
 * open connection holds. write() prepares one insert and then binds, steps and resets it for each
 * record, whose index becomes its position. The first failure ends the run with SQLite's message;
 * rows inserted before it are left to the caller's transaction.
 */
#include "sqliterecordwriter.h"

#include <QSqlDriver>
#include <QVariant>
#include <sqlite3.h>

namespace {

sqlite3 *handleOf(const QSqlDatabase &db)
{
    // The type name is checked before the cast, so the handle of another driver gives null instead
    // of a wrong pointer.
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

int bindText(sqlite3_stmt *statement, int column, const QString &text)
{
    // The length is in bytes, two for each UTF-16 unit: "COM1" gives 8. SQLite keeps only the
    // pointer, so the text must outlive the step.
    return sqlite3_bind_text16(statement, column, text.utf16(), int(text.size() * sizeof(char16_t)), SQLITE_STATIC);
}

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

} // namespace

QString SqliteRecordWriter::write(const QSqlDatabase &db, const RecordRows &rows)
{
    sqlite3 *handle = handleOf(db);
    if (!handle)
        return QStringLiteral("Qt's SQLite driver gives no handle to its database");
    static const char kInsert[] = "INSERT INTO records (upload_id, position, raw, barcode, scan_time, record_time,"
                                  " repeat_of) VALUES (?,?,?,?,?,?,?)";
    sqlite3_stmt *prepared = nullptr;
    if (sqlite3_prepare_v2(handle, kInsert, sizeof kInsert, &prepared, nullptr) != SQLITE_OK)
        return QString::fromUtf8(sqlite3_errmsg(handle));
    const Statement insert(prepared);
    sqlite3_stmt *statement = insert.get();
    const std::vector<StreamRecord> &records = *rows.records;
    for (size_t i = 0; i < records.size(); ++i) {
        const StreamRecord &record = records[i];
        const int position = int(i);
        // Decides two columns: without a scan time, scan_time is NULL while record_time falls back
        // to the PC's local time.
        const bool timed = !record.scanTime.isNull();
        int status = sqlite3_bind_int64(statement, 1, rows.uploadId);
        if (status == SQLITE_OK)
            status = sqlite3_bind_int(statement, 2, position);
        if (status == SQLITE_OK)
            status = sqlite3_bind_blob(statement, 3, record.raw.constData(), int(record.raw.size()), SQLITE_STATIC);
        if (status == SQLITE_OK)
            status = bindText(statement, 4, record.barcode);
        if (status == SQLITE_OK)
            status = timed ? bindText(statement, 5, record.scanTime) : sqlite3_bind_null(statement, 5);
        if (status == SQLITE_OK)
            status = bindText(statement, 6, timed ? record.scanTime : rows.localPcTime);
        // Only the leading records are repeats: with repeats at 3, positions 0 to 2 name the
        // earlier upload and position 3 binds NULL.
        if (status == SQLITE_OK)
            status = position < rows.repeats ? sqlite3_bind_int64(statement, 7, rows.repeatOf)
                                             : sqlite3_bind_null(statement, 7);
        if (status == SQLITE_OK)
            status = sqlite3_step(statement) == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR;
        if (status != SQLITE_OK)
            return QString::fromUtf8(sqlite3_errmsg(handle));
        // A statement that has been stepped takes new bindings only after a reset.
        sqlite3_reset(statement);
    }
    return {};
}
