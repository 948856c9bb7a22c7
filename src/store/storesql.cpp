#include "storesql.h"

#include "storeerror.h"

#include <QSqlError>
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
    query.setForwardOnly(forwardOnly);
    if (!query.prepare(sql.text))
        return failure(query.lastError());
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

Result<QVariant> StoreSql::value(const QString &text, const QVariantList &values) const
{
    Result<QSqlQuery> query = run(text, values);
    if (!query.ok())
        return query.failure();
    if (query.value().next())
        return query.value().value(0);
    const Outcome read = ended(query.value());
    if (!read.ok())
        return read.failure();
    return QVariant();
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
