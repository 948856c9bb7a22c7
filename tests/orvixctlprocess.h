// Runs the built orvixctl as a process, with a per-user store and data folder of its own.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

struct OrvixctlRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

class Orvixctl
{
public:
    static constexpr int kTimeoutMs = 30000;

    Orvixctl()
    {
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        m_env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        m_env.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral("cache")));
    }

    // For a process a test starts itself.
    QProcessEnvironment environment() const { return m_env; }

    QString configHome() const { return m_home.filePath(QStringLiteral("config")); }
    QString archive() const { return m_home.filePath(QStringLiteral("data/Orvix850/uploads")); }

    // Standard input is input, then closed: never a terminal.
    OrvixctlRun run(const QStringList &arguments, const QByteArray &input = {}) const
    {
        QProcess process;
        process.setProcessEnvironment(m_env);
        process.start(QStringLiteral(ORVIX_BIN_DIR "/orvixctl"), arguments);
        process.write(input);
        process.closeWriteChannel();
        OrvixctlRun result;
        if (!process.waitForFinished(kTimeoutMs)) {
            process.kill();
            process.waitForFinished();
            return result;
        }
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.out = process.readAllStandardOutput();
        result.err = process.readAllStandardError();
        return result;
    }

private:
    QTemporaryDir m_home;
    QProcessEnvironment m_env;
};
