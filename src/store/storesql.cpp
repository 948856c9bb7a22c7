/*
 * Runs SQL statements on one database connection and turns driver errors into a Failure that names
 * the database. Statements go two ways: run() hands the caller a query of its own, while
 * execute(), row() and value() go through runKept(), which reuses prepared queries by their text,
 * so a result is read to its end before these return. WriteTransaction works over the same
 * connection through a plain pointer to its StoreSql, which must outlive it.
 */
#include "storesql.h"

#include "storeerror.h"

#include <QSqlError>
#include <QSqlRecord>
#include <QVariant>

StoreSql::StoreSql(QSqlDatabase db, StoreBackend backend, QString where, QString sqlitePath)
    : m_db(std::move(db))
    , m_backend(backend)
    , m_where(std::move(where))
    , m_sqlitePath(std::move(sqlitePath))
{
}

Failure StoreSql::failure(const QSqlError &error) const
{
    Failure failed = sqlFailure(error, m_backend, m_where);
    return m_sqlitePath.isEmpty() ? failed : withSqliteFiles(std::move(failed), m_sqlitePath);
}

Failure StoreSql::failure(Failure::Kind kind, const QString &text) const
{
    return {kind, m_where, text};
}

Result<QSqlQuery> StoreSql::prepared(const BoundSql &sql) const
{
    return prepared(sql, true);
}

Result<QSqlQuery> StoreSql::prepared(const BoundSql &sql, bool forwardOnly) const
{
    QSqlQuery query(m_db);
    // Qt heeds this mode only when it is set before the statement is prepared or run.
    query.setForwardOnly(forwardOnly);
    if (!query.prepare(sql.text))
        return failure(query.lastError());
    // Bound by position: the first value goes to the first placeholder, so the list must follow
    // the order of the text.
    for (const QVariant &value : sql.values)
        query.addBindValue(value);
    return query;
}

Outcome StoreSql::exec(QSqlQuery &query) const
{
    if (!query.exec())
        return failure(query.lastError());
    return Outcome::success();
}

Result<QSqlQuery> StoreSql::run(const BoundSql &sql, bool forwardOnly) const
{
    if (sql.values.isEmpty()) {
        QSqlQuery query(m_db);
        query.setForwardOnly(forwardOnly);
        if (!query.exec(sql.text))
            return failure(query.lastError());
        return query;
    }
    Result<QSqlQuery> query = prepared(sql, forwardOnly);
    if (!query.ok())
        return query;
    const Outcome ran = exec(query.value());
    if (!ran.ok())
        return ran.failure();
    return query;
}

Result<QSqlQuery> StoreSql::run(const QString &text, const QVariantList &values) const
{
    return run(BoundSql{text, values});
}

// The pointer leads into m_kept and holds only until the next call, which may replace the query
// shared by statements without values, or grow the hash and move its entries.
Result<QSqlQuery *> StoreSql::runKept(const QString &text, const QVariantList &values) const
{
    if (values.isEmpty()) {
        // Statements without values run as they are (PostgreSQL cannot prepare BEGIN).
        QSqlQuery &query = m_kept[QString()];
        query = QSqlQuery(m_db);
        query.setForwardOnly(true);
        if (!query.exec(text))
            return failure(query.lastError());
        return &query;
    }
    auto kept = m_kept.find(text);
    if (kept == m_kept.end()) {
        QSqlQuery query(m_db);
        query.setForwardOnly(true);
        if (!query.prepare(text))
            return failure(query.lastError());
        // Kept only once prepared, so a text that failed to prepare is tried afresh next time.
        kept = m_kept.insert(text, query);
    }
    QSqlQuery &query = kept.value();
    // Setting by index overwrites the values left from the previous run of this query.
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values[i]);
    if (!query.exec())
        return failure(query.lastError());
    return &query;
}

Outcome StoreSql::execute(const QString &text, const QVariantList &values) const
{
    const Result<QSqlQuery *> query = runKept(text, values);
    if (!query.ok())
        return query.failure();
    // Its rows read to the end, so that the connection is free for the next statement.
    while (query.value()->next()) {
    }
    query.value()->finish();
    return Outcome::success();
}

Result<std::optional<QVariantList>> StoreSql::row(const QString &text, const QVariantList &values) const
{
    const Result<QSqlQuery *> ran = runKept(text, values);
    if (!ran.ok())
        return ran.failure();
    QSqlQuery &query = *ran.value();
    std::optional<QVariantList> found;
    if (query.next()) {
        QVariantList columns;
        for (int i = 0, count = query.record().count(); i < count; ++i)
            columns << query.value(i);
        // An engaged optional means that a row was there, even if its columns are all NULL.
        found = columns;
    } else if (const Outcome read = ended(query); !read.ok()) {
        return read.failure();
    }
    // Read to its end, so that the connection is free for the next statement.
    while (query.next()) {
    }
    query.finish();
    return found;
}

// No row and a first column that is NULL both give a null QVariant; a caller that must tell them
// apart uses row().
Result<QVariant> StoreSql::value(const QString &text, const QVariantList &values) const
{
    const Result<std::optional<QVariantList>> found = row(text, values);
    if (!found.ok())
        return found.failure();
    if (!found.value() || found.value()->isEmpty())
        return QVariant();
    return found.value()->front();
}

Outcome StoreSql::ended(const QSqlQuery &query) const
{
    if (query.lastError().isValid())
        return failure(query.lastError());
    return Outcome::success();
}

WriteTransaction::WriteTransaction(const StoreSql *sql)
    : m_sql(sql)
{
}

// Empties the source, so that its destructor does not roll back the transaction that now belongs
// to this object. begin() relies on it to return one by value.
WriteTransaction::WriteTransaction(WriteTransaction &&other) noexcept
    : m_sql(std::exchange(other.m_sql, nullptr))
{
}

WriteTransaction::~WriteTransaction()
{
    rollback();
}

Result<WriteTransaction> WriteTransaction::begin(const StoreSql &sql)
{
    const Result<QSqlQuery> begun =
        sql.run(sql.backend() == StoreBackend::Sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    if (!begun.ok())
        return begun.failure();
    return WriteTransaction(&sql);
}

// A non-null m_sql means that the transaction is still open. Both outcomes clear it, so the
// destructor sends no second ROLLBACK, and another commit() gets Kind::Broken. The failure
// returned is that of the COMMIT, taken before the rollback runs.
Outcome WriteTransaction::commit()
{
    if (!m_sql)
        return Failure{Failure::Kind::Broken, QString(), QStringLiteral("no transaction to commit")};
    const Result<QSqlQuery> committed = m_sql->run(QStringLiteral("COMMIT"));
    if (committed.ok()) {
        m_sql = nullptr;
        return Outcome::success();
    }
    rollback();
    return committed.failure();
}

void WriteTransaction::rollback()
{
    if (!m_sql)
        return;
    // Whatever failed inside the transaction, nothing of it stays, and the write lock goes.
    QSqlQuery(m_sql->database()).exec(QStringLiteral("ROLLBACK"));
    m_sql = nullptr;
}
