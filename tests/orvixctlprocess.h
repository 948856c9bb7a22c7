// Runs the built orvixctl as a process, with a per-user store and data folder of its own.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <csignal>
#include <unistd.h>

struct OrvixctlRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    // Ended by a signal.
    bool crashed = false;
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

    // Standard output into path, as a shell's "> path" does, rather than into OrvixctlRun::out.
    void setOutputFile(const QString &path) { m_outputFile = path; }
    // Standard output into a pipe whose reader has gone, with SIGPIPE ignored or left as it is.
    enum class ClosedPipe {
        No,
        SigpipeIgnored,
        SigpipeDefault
    };
    void setClosedPipe(ClosedPipe closed) { m_closedPipe = closed; }

    // One more variable of the programs' environment (TZ, for times that read the same anywhere).
    void setEnvironmentValue(const QString &name, const QString &value) { m_env.insert(name, value); }
    // For a process a test starts itself.
    QProcessEnvironment environment() const { return m_env; }

    QString configHome() const { return m_home.filePath(QStringLiteral("config")); }
    QString archive() const { return m_home.filePath(QStringLiteral("data/Orvix850/uploads")); }

    // Standard input is input, then closed: never a terminal.
    OrvixctlRun run(const QStringList &arguments, const QByteArray &input = {}) const
    {
        QProcess process;
        process.setProcessEnvironment(m_env);
        if (!m_outputFile.isEmpty())
            process.setStandardOutputFile(m_outputFile);
        int pipeEnds[2] = {-1, -1};
        if (m_closedPipe != ClosedPipe::No && ::pipe(pipeEnds) == 0) {
            ::close(pipeEnds[0]);
            const int writeEnd = pipeEnds[1];
            const bool ignore = m_closedPipe == ClosedPipe::SigpipeIgnored;
            process.setChildProcessModifier([writeEnd, ignore] {
                ::dup2(writeEnd, STDOUT_FILENO);
                ::signal(SIGPIPE, ignore ? SIG_IGN : SIG_DFL);
            });
        }
        process.start(QStringLiteral(ORVIX_BIN_DIR "/orvixctl"), arguments);
        if (pipeEnds[1] >= 0)
            ::close(pipeEnds[1]);
        process.write(input);
        process.closeWriteChannel();
        OrvixctlRun result;
        if (!process.waitForFinished(kTimeoutMs)) {
            process.kill();
            process.waitForFinished();
            return result;
        }
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.crashed = process.exitStatus() == QProcess::CrashExit;
        result.out = process.readAllStandardOutput();
        result.err = process.readAllStandardError();
        return result;
    }

private:
    QTemporaryDir m_home;
    QProcessEnvironment m_env;
    QString m_outputFile;
    ClosedPipe m_closedPipe = ClosedPipe::No;
};
