// Where the records database is: a SQLite file or a PostgreSQL server, from a URL.
#pragma once

#include "storebackend.h"

#include <QMap>
#include <QString>
#include <optional>

class UserStore;

struct StoreLocation
{
    StoreBackend backend = StoreBackend::Sqlite;
    QString path; // the SQLite file
    // PostgreSQL; an empty user or database leaves them to libpq. host is a name or, starting
    // with "/", the folder of the server's Unix socket.
    QString user;
    QString host;
    int port = -1;
    QString database;
    // libpq's other connection parameters from the URL's query (sslmode, connect_timeout,
    // application_name, ...), by keyword; never a password.
    QMap<QString, QString> parameters;

    // The URL as messages name the database; it never holds a password.
    QString display() const;
    // The parameters for QSqlDatabase::setConnectOptions, each value quoted as libpq reads it; a
    // default is used where the URL sets no value of its own ({{"connect_timeout", "10"}}).
    QString connectOptions(const QMap<QString, QString> &defaults = {}) const;
};

// The per-user store's key that names the database.
inline const QString kDatabaseSection = QStringLiteral("Data");
inline const QString kDatabaseKey = QStringLiteral("Database");

// "Orvix850/records.sqlite" in the user's data folder, beside the upload archive.
QString defaultStorePath();

// "sqlite:/path/file.sqlite", "postgresql://USER@HOST[:PORT]/DB[?PARAMETERS]" or
// "postgresql://USER@[:PORT]/DB?host=/socket/folder[&port=PORT]" ("postgres://" too); the query
// takes libpq's connection keywords, and an unknown one is refused by name. A URL with a password
// (or a user name holding ':', as one) is refused: passwords come from libpq's own ways
// (~/.pgpass, PGPASSFILE, PGPASSWORD). No message repeats the URL: a refused one is named by its
// scheme and host alone, or as "the database URL" when even they cannot be made out.
std::optional<StoreLocation> parseStoreLocation(const QString &url, QString *error);

// The URL given (--db), else the per-user store's [Data] Database, else the SQLite default.
std::optional<StoreLocation> chooseStoreLocation(const QString &given, const UserStore &store, QString *error);
