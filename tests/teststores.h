// Stores for the records database's tests: a SQLite file or a database on a PostgreSQL server of
// the test's own, made fresh for each case.
#pragma once

#include "postgresserver.h"
#include "recordstore.h"
#include "storelocation.h"
#include "storetestdata.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// A Result or an Outcome that must be ok: the failure's words otherwise.
#define QVERIFY_OK(expression)                                                                                         \
    do {                                                                                                               \
        const auto &checked_ = (expression);                                                                           \
        QVERIFY2(checked_.ok(), qPrintable(checked_.ok() ? QString() : checked_.failure().message()));                 \
    } while (false)

inline const QList<StoreBackend> kStoreBackends{StoreBackend::Sqlite, StoreBackend::PostgreSQL};

inline const char *backendName(StoreBackend backend)
{
    return backend == StoreBackend::Sqlite ? "sqlite" : "postgresql";
}

// Fresh databases of either back end, and the server and folder they live in.
class TestDatabases
{
public:
    // A machine that scripts/setup prepared has the server: its absence is a failure, not a skip.
    bool start(QString *error) { return m_server.start(error); }

    QString freshUrl(StoreBackend backend)
    {
        const QString name = QStringLiteral("case_%1").arg(++m_databases);
        if (backend == StoreBackend::Sqlite)
            return QStringLiteral("sqlite:") + m_files.filePath(name + QStringLiteral(".sqlite"));
        QString error;
        if (!m_server.createDatabase(name, &error))
            qWarning("%s", qPrintable(error));
        return m_server.url(name);
    }
    StoreLocation location(const QString &url) const
    {
        QString error;
        return *parseStoreLocation(url, &error);
    }
    Result<std::unique_ptr<RecordStore>> open(const QString &url) const { return RecordStore::open(location(url)); }

    QString filePath(const QString &name) const { return m_files.filePath(name); }
    PostgresServer &server() { return m_server; }

private:
    PostgresServer m_server;
    QTemporaryDir m_files;
    int m_databases = 0;
};

// Every test data row runs once on each back end; the backend column comes first.
template <class AddRows>
void onEachBackend(AddRows addRows)
{
    for (StoreBackend backend : kStoreBackends)
        addRows(backend, backendName(backend));
}

// HOME and the XDG folders of the test's own, before anything reads them.
class PrivateHome
{
public:
    PrivateHome()
    {
        for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            qputenv(name, QFile::encodeName(m_dir.filePath(QString::fromLatin1(name))));
    }

private:
    QTemporaryDir m_dir;
};
