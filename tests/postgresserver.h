// A PostgreSQL server of the test's own: a data folder in a temporary folder, a Unix socket there,
// no TCP port; stopped when the test ends, and by the kernel when the test dies.
#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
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
            m_uid = user->pw_uid;
            m_gid = user->pw_gid;
            if (::chown(QFile::encodeName(folder()).constData(), m_uid, m_gid) != 0) {
                *error = QStringLiteral("cannot give %1 to postgres").arg(folder());
                return false;
            }
        }
        if (!runAsServer(bin + QStringLiteral("/initdb"),
                         {QStringLiteral("-D"), dataFolder(), QStringLiteral("-A"), QStringLiteral("trust"),
                          QStringLiteral("-U"), QStringLiteral("postgres"), QStringLiteral("-E"),
                          QStringLiteral("UTF8"), QStringLiteral("--locale=C"), QStringLiteral("--no-sync")},
                         error))
            return false;
        // The server is this process's own child, not one that pg_ctl leaves behind: the kernel
        // tells it to shut down when this process ends, however it ends, so that a test that
        // crashes or is killed leaves no server running.
        m_server.setWorkingDirectory(folder());
        m_server.setProcessChannelMode(QProcess::MergedChannels);
        m_server.setStandardOutputFile(folder() + QStringLiteral("/log"));
        m_server.setChildProcessModifier([asRoot = ::geteuid() == 0, uid = m_uid, gid = m_gid, parent = ::getpid()] {
            if (asRoot && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0))
                ::_exit(127);
            // Asked after the change of user, which clears it; the parent may have gone already.
            if (::prctl(PR_SET_PDEATHSIG, SIGINT) != 0 || ::getppid() != parent)
                ::_exit(127);
        });
        m_server.start(bin + QStringLiteral("/postgres"),
                       {QStringLiteral("-D"), dataFolder(), QStringLiteral("-k"), folder(), QStringLiteral("-c"),
                        QStringLiteral("listen_addresses="), QStringLiteral("-c"), QStringLiteral("fsync=off")});
        if (!m_server.waitForStarted(120000)) {
            *error = QStringLiteral("postgres could not be started: %1").arg(m_server.errorString());
            return false;
        }
        m_running = true;
        if (!waitUntilReady()) {
            stop();
            QFile log(folder() + QStringLiteral("/log"));
            *error = QStringLiteral("the server did not become ready: %1")
                         .arg(log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString());
            return false;
        }
        return true;
    }

    // A fast shutdown: the connections still open are ended.
    void stop()
    {
        if (!m_running)
            return;
        m_running = false;
        ::kill(pid_t(m_server.processId()), SIGINT);
        if (!m_server.waitForFinished(120000)) {
            m_server.kill();
            m_server.waitForFinished(120000);
        }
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

    // Waits as pg_ctl does: the server's file of its process id says "ready" once it takes
    // connections. False when the server ended, or two minutes passed, first.
    bool waitUntilReady()
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 120000) {
            QFile pidFile(dataFolder() + QStringLiteral("/postmaster.pid"));
            if (pidFile.open(QIODevice::ReadOnly)) {
                const QList<QByteArray> lines = pidFile.readAll().split('\n');
                if (lines.size() > 7 && lines.at(7).trimmed() == "ready")
                    return true;
            }
            if (m_server.waitForFinished(10))
                return false;
        }
        return false;
    }

    QTemporaryDir m_dir; // declared first: removed once the server has ended
    QProcess m_server;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
    bool m_running = false;
};
