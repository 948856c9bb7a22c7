/*
 * Sorts database errors into the kinds of Failure by their codes, never by the wording of a
 * message. sqlFailure() takes errors from Qt and picks the SQLite or the SQLSTATE table by back
 * end; the other two makers serve code that calls the libraries directly. withSqliteFiles() is a
 * second step for a SQLite failure: it looks at the permissions on disk and may change both kind
 * and text.
 */
#include "storeerror.h"

#include <QFileInfo>
#include <QSqlError>
#include <QStringList>
#include <sqlite3.h>

#include <unistd.h>

namespace {

Failure::Kind kindOfSqlite(int code)
{
    // The low byte is the primary code; extended codes add detail above it. 517, a busy snapshot,
    // is 5 + 2 * 256 and so counts as SQLITE_BUSY.
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Failure::Kind::Busy;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return Failure::Kind::ReadOnly;
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_NOMEM:
        return Failure::Kind::Unavailable;
    case SQLITE_INTERRUPT:
        return Failure::Kind::Cancelled;
    case SQLITE_CONSTRAINT:
    case SQLITE_MISMATCH:
    case SQLITE_TOOBIG:
    case SQLITE_RANGE:
        return Failure::Kind::Refused;
    default:
        return Failure::Kind::Broken;
    }
}

// PostgreSQL's SQLSTATE: its class, then a few codes of their own.
Failure::Kind kindOfSqlState(const QString &state, QSqlError::ErrorType type)
{
    // Whole codes are tested before classes: 57014, a cancelled query, would otherwise become
    // Unavailable with the rest of class 57.
    if (state == QLatin1String("57014"))
        return Failure::Kind::Cancelled;
    // A read-only transaction and a missing privilege; their classes are not listed below, so they
    // would end as Broken.
    if (state == QLatin1String("25006") || state == QLatin1String("42501"))
        return Failure::Kind::ReadOnly;
    if (state == QLatin1String("55P03") || state == QLatin1String("40P01") || state == QLatin1String("40001"))
        return Failure::Kind::Busy;
    // first() must not be asked for more than there is, and the state may be empty.
    const QStringView cls = QStringView(state).first(std::min<qsizetype>(2, state.size()));
    if (cls == u"08" || cls == u"53" || cls == u"57" || cls == u"58")
        return Failure::Kind::Unavailable;
    if (cls == u"22" || cls == u"23")
        return Failure::Kind::Refused;
    // libpq's own failures (no server, no such database) carry no state.
    if (state.isEmpty() && type == QSqlError::ConnectionError)
        return Failure::Kind::Unavailable;
    return Failure::Kind::Broken;
}

bool writable(const QString &path)
{
    // Asks the system instead of reading permission bits, so a file system mounted read-only
    // counts as well.
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

} // namespace

Failure sqliteFailure(int code, const QString &message, const QString &where)
{
    return {kindOfSqlite(code), where, message};
}

Failure postgresStateFailure(const QString &state, const QString &message, const QString &where)
{
    // No SQLSTATE means that the server did not answer with an error of its own, so an empty state
    // is passed on as a connection error and becomes Unavailable.
    return {kindOfSqlState(state, state.isEmpty() ? QSqlError::ConnectionError : QSqlError::StatementError), where,
            message};
}

Failure sqlFailure(const QSqlError &error, StoreBackend backend, const QString &where)
{
    // The database's words; Qt's own ("Unable to fetch row") only when the database said nothing.
    QString text = error.databaseText().simplified();
    if (text.isEmpty())
        text = error.driverText().simplified();
    if (backend == StoreBackend::Sqlite) {
        // An error without a numeric code is Broken, unless it arose while connecting.
        bool numeric = false;
        const int code = error.nativeErrorCode().toInt(&numeric);
        Failure::Kind kind = numeric ? kindOfSqlite(code) : Failure::Kind::Broken;
        if (!numeric && error.type() == QSqlError::ConnectionError)
            kind = Failure::Kind::Unavailable;
        return {kind, where, text};
    }
    return {kindOfSqlState(error.nativeErrorCode(), error.type()), where, text};
}

QString sqliteFilesInTheWay(const QString &path)
{
    const QFileInfo file(path);
    QStringList sentences;
    const QString folder = file.absolutePath();
    // access() also fails for a path that does not exist, so existence is asked first and a
    // missing folder or file is not called read-only.
    if (QFileInfo::exists(folder) && !writable(folder))
        sentences
            << QStringLiteral("the folder %1 is read-only (SQLite makes its -wal and -shm files there)").arg(folder);
    for (const QString &name : {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")}) {
        if (QFileInfo::exists(name) && !writable(name))
            sentences << QStringLiteral("%1 is read-only").arg(name);
    }
    return sentences.join(QStringLiteral("; "));
}

Failure withSqliteFiles(Failure failure, const QString &path)
{
    // Unavailable is let through too, because SQLite may report a file it has no right to open as
    // SQLITE_CANTOPEN.
    if (failure.kind != Failure::Kind::ReadOnly && failure.kind != Failure::Kind::Unavailable)
        return failure;
    const QString inTheWay = sqliteFilesInTheWay(path);
    if (inTheWay.isEmpty())
        return failure;
    // The kind turns to ReadOnly even if it was Unavailable, since the cause is now something the
    // user can mend.
    failure.kind = Failure::Kind::ReadOnly;
    // sqliteFilesInTheWay() joins its sentences with "; ", so a semicolon means more than one. A
    // single file reads "PATH is read-only: make it writable for this user (REASON)".
    const bool several = inTheWay.contains(QLatin1Char(';'));
    failure.text = QStringLiteral("%1: make %2 writable for this user (%3)")
                       .arg(inTheWay, several ? QStringLiteral("them") : QStringLiteral("it"), failure.text);
    return failure;
}
