// A PostgreSQL server of the test's own: a data folder in a temporary folder, a Unix socket there,
// no TCP port; stopped when the test ends.
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <pwd.h>
#include <unistd.h>

class PostgresServer
{
public:
    ~PostgresServer() { stop(); }

    // Runs initdb and starts the server; false with error when it cannot. The server refuses to run
    // as root: then it runs as the "postgres" user, and every folder on its way is made enterable.
    bool start(QString *error)
    {
        const QString bin = binFolder();
        if (bin.isEmpty()) {
            *error = QStringLiteral("initdb not found under /usr/lib/postgresql: scripts/setup installs postgresql");
            return false;
        }
        if (!m_dir.isValid()) {
            *error = QStringLiteral("no temporary folder");
            return false;
        }
        QFile::setPermissions(m_dir.path(), QFile::permissions(m_dir.path()) | QFile::ExeOther | QFile::ExeGroup);
        QDir(m_dir.path()).mkpath(QStringLiteral("server"));
        if (::geteuid() == 0) {
            const passwd *user = ::getpwnam("postgres");
            if (!user) {
                *error = QStringLiteral("no user postgres to run the server as");
                return false;
            }
            if (::chown(QFile::encodeName(folder()).constData(), user->pw_uid, user->pw_gid) != 0) {
                *error = QStringLiteral("cannot give %1 to postgres").arg(folder());
                return false;
            }
        }
        m_pgCtl = bin + QStringLiteral("/pg_ctl");
        if (!runAsServer(bin + QStringLiteral("/initdb"),
                         {QStringLiteral("-D"), dataFolder(), QStringLiteral("-A"), QStringLiteral("trust"),
                          QStringLiteral("-U"), QStringLiteral("postgres"), QStringLiteral("-E"),
                          QStringLiteral("UTF8"), QStringLiteral("--locale=C"), QStringLiteral("--no-sync")},
                         error))
            return false;
        if (!runAsServer(m_pgCtl,
                         {QStringLiteral("-D"), dataFolder(), QStringLiteral("-o"),
                          QStringLiteral("-k %1 -c listen_addresses='' -c fsync=off").arg(folder()),
                          QStringLiteral("-w"), QStringLiteral("-l"), folder() + QStringLiteral("/log"),
                          QStringLiteral("start")},
                         error))
            return false;
        m_running = true;
        return true;
    }

    void stop()
    {
        if (!m_running)
            return;
        m_running = false;
        QString ignored;
        runAsServer(
            m_pgCtl,
            {QStringLiteral("-D"), dataFolder(), QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("stop")},
            &ignored);
    }

    // The folder of the server's socket, as a URL's host= names it.
    QString folder() const { return m_dir.filePath(QStringLiteral("server")); }
    QString url(const QString &database) const
    {
        return QStringLiteral("postgresql://postgres@/%1?host=%2").arg(database, folder());
    }

    // A new empty database; name is the test's own constant.
    bool createDatabase(const QString &name, QString *error)
    {
        const QString connection = QStringLiteral("postgres_server_admin");
        bool made = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
            db.setHostName(folder());
            db.setUserName(QStringLiteral("postgres"));
            db.setDatabaseName(QStringLiteral("postgres"));
            if (!db.open()) {
                *error = db.lastError().text();
            } else {
                QSqlQuery query(db);
                made = query.exec(QStringLiteral("CREATE DATABASE ") + name);
                if (!made)
                    *error = query.lastError().text();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(connection);
        return made;
    }

private:
    static QString binFolder()
    {
        const QStringList versions =
            QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (auto version = versions.crbegin(); version != versions.crend(); ++version) {
            const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(*version);
            if (QFile::exists(bin + QStringLiteral("/initdb")))
                return bin;
        }
        return {};
    }

    QString dataFolder() const { return folder() + QStringLiteral("/data"); }

    bool runAsServer(const QString &program, const QStringList &arguments, QString *error) const
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setWorkingDirectory(folder());
        if (::geteuid() == 0)
            process.start(QStringLiteral("runuser"),
                          QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program}
                              + arguments);
        else
            process.start(program, arguments);
        if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit
            || process.exitCode() != 0) {
            *error = QStringLiteral("%1 failed: %2").arg(program, QString::fromLocal8Bit(process.readAll()));
            return false;
        }
        return true;
    }

    QTemporaryDir m_dir;
    QString m_pgCtl;
    bool m_running = false;
};
