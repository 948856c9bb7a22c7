// Where the records database is: a SQLite file or a PostgreSQL server, from a URL.
#pragma once

#include "storebackend.h"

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

    // The URL as messages name the database; it never holds a password.
    QString display() const;
};

// The per-user store's key that names the database.
inline const QString kDatabaseSection = QStringLiteral("Data");
inline const QString kDatabaseKey = QStringLiteral("Database");

// "Orvix850/records.sqlite" in the user's data folder, beside the upload archive.
QString defaultStorePath();

// "sqlite:/path/file.sqlite", "postgresql://USER@HOST[:PORT]/DB" or
// "postgresql://USER@/DB?host=/socket/folder" ("postgres://" too). A URL with a password is
// refused: passwords come from libpq's own ways (~/.pgpass, PGPASSFILE, PGPASSWORD).
std::optional<StoreLocation> parseStoreLocation(const QString &url, QString *error);

// The URL given (--db), else the per-user store's [Data] Database, else the SQLite default.
std::optional<StoreLocation> chooseStoreLocation(const QString &given, const UserStore &store, QString *error);
