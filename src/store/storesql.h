// Statements on a connection of the records database, every failure one Failure that names the
// database, and the write transaction that is rolled back unless it was committed.
#pragma once

#include "failure.h"
#include "storebackend.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <optional>

// A statement's text and its values, bound in order: the text fixed, every input a value.
struct BoundSql
{
    QString text;
    QVariantList values;
};

class StoreSql
{
public:
    // sqlitePath: the SQLite file, so that a failure to write it names the files in the way.
    StoreSql(QSqlDatabase db, StoreBackend backend, QString where, QString sqlitePath = {});

    // Prepared with its values bound, not run yet.
    Result<QSqlQuery> prepared(const BoundSql &sql) const;
    // Run: prepared with its values, or (without values) run as it is, as statements that
    // PostgreSQL cannot prepare (BEGIN, SET) need. A model that moves back and forth over the rows
    // needs it not forward-only.
    Result<QSqlQuery> run(const BoundSql &sql, bool forwardOnly = true) const;
    Result<QSqlQuery> run(const QString &text, const QVariantList &values = {}) const;
    Outcome exec(QSqlQuery &query) const;

    // A statement run for its effect, its rows (if any) left unread.
    Outcome execute(const QString &text, const QVariantList &values = {}) const;
    // The first column of the first row; null when there is no row.
    Result<QVariant> value(const QString &text, const QVariantList &values = {}) const;
    // The first row's columns; nothing when there is no row.
    Result<std::optional<QVariantList>> row(const QString &text, const QVariantList &values = {}) const;

    // A query whose rows were read to the end of the loop: success, or the read error that ended
    // the rows early (from inside the loop the two look alike).
    Outcome ended(const QSqlQuery &query) const;

    Failure failure(const QSqlError &error) const;
    Failure failure(Failure::Kind kind, const QString &text) const;

    QSqlDatabase database() const { return m_db; }
    StoreBackend backend() const { return m_backend; }
    const QString &where() const { return m_where; }
    const QString &sqlitePath() const { return m_sqlitePath; }

private:
    Result<QSqlQuery> prepared(const BoundSql &sql, bool forwardOnly) const;
    // execute(), value() and row() run each text prepared once: their queries never leave here,
    // so none is run again while its rows are read. PostgreSQL then plans each statement once.
    Result<QSqlQuery *> runKept(const QString &text, const QVariantList &values) const;

    QSqlDatabase m_db;
    StoreBackend m_backend;
    QString m_where;
    QString m_sqlitePath;
    mutable QHash<QString, QSqlQuery> m_kept;
};

// A write transaction. SQLite takes its write lock at once, so that two writers wait for each
// other rather than fail in the middle. Rolled back when it ends without commit(), on every path.
class WriteTransaction
{
public:
    static Result<WriteTransaction> begin(const StoreSql &sql);
    WriteTransaction(WriteTransaction &&other) noexcept;
    WriteTransaction &operator=(WriteTransaction &&) = delete;
    ~WriteTransaction();

    // Success once committed; rolled back when the commit fails.
    Outcome commit();

private:
    explicit WriteTransaction(const StoreSql *sql);
    void rollback();

    const StoreSql *m_sql = nullptr;
};
