// Runs orvix-scanner-sim for an end-to-end test: starts it on a link of the test's own, learns its
// terminal, takes it in and out of its cradle, stops it at the end.
#pragma once

#include <QByteArrayList>
#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>

#include <csignal>
#include <sys/types.h>

class SimProcess
{
public:
    // Generous, for a busy machine: every wait ends as soon as what it waits for has come.
    static constexpr int kStartTimeoutMs = 30000;
    static constexpr int kStopTimeoutMs = 20000;
    static constexpr int kSaidTimeoutMs = 20000;

#ifdef ORVIX_BIN_DIR
    static QString defaultProgram()
    {
        return QStringLiteral(ORVIX_BIN_DIR "/orvix-scanner-sim");
    }
    explicit SimProcess(const QStringList &arguments)
        : SimProcess(defaultProgram(), arguments)
    {
    }
#endif

    // Unless the arguments name a --link, the terminal is reached through a link in a folder of
    // this simulator's own. The serial port's lock file is named from the path opened, and terminal
    // numbers are reused at once: through its own link no test meets another's lock, nor one left by
    // a program killed while it held the line. Waits for the line with the terminal's path.
    SimProcess(const QString &program, const QStringList &arguments)
    {
        QStringList withLink = arguments;
        const qsizetype given = arguments.indexOf(QStringLiteral("--link"));
        if (given >= 0 && given + 1 < arguments.size()) {
            m_linkPath = arguments.at(given + 1);
        } else {
            m_linkPath = m_folder.filePath(QStringLiteral("scanner"));
            withLink << QStringLiteral("--link") << m_linkPath;
        }
        m_process.start(program, withLink);
        const QByteArray path = nextLine(kStartTimeoutMs);
        if (!path.isEmpty())
            m_terminalPath = QString::fromLocal8Bit(path);
    }
    ~SimProcess()
    {
        stop();
    }
    SimProcess(const SimProcess &) = delete;
    SimProcess &operator=(const SimProcess &) = delete;

    // The path a test opens: the link. Empty when the simulator did not come up; errorOutput() then says why.
    QString devicePath() const
    {
        return m_terminalPath.isEmpty() ? QString() : m_linkPath;
    }
    // The pseudo-terminal itself, as the simulator printed it.
    QString terminalPath() const
    {
        return m_terminalPath;
    }
    bool isRunning() const
    {
        return m_process.state() == QProcess::Running;
    }

    // Out of its cradle (SIGUSR1) and back in (SIGUSR2); true once the simulator has said it took
    // the signal, so that nothing rests on how soon a busy machine runs it.
    bool undock()
    {
        return signal(SIGUSR1) && awaitSaid("undocked");
    }
    bool dock()
    {
        return signal(SIGUSR2) && awaitSaid("docked");
    }
    // Waits until the PC has sent something while the scanner was out of its cradle: a link check
    // that went unanswered.
    bool awaitUnheard()
    {
        return awaitSaid("unheard");
    }

    // SIGTERM, as a user's Ctrl-C or a script's kill would send; the exit code, -1 after a crash.
    int stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(kStopTimeoutMs)) {
                m_process.kill();
                m_process.waitForFinished(kStopTimeoutMs);
            }
        }
        if (m_process.error() == QProcess::FailedToStart || m_process.exitStatus() != QProcess::NormalExit)
            return -1;
        return m_process.exitCode();
    }
    // Waits for the simulator to end by itself; its exit code, -1 when it is still running or crashed.
    int waitForExit(int timeoutMs)
    {
        if (!m_process.waitForFinished(timeoutMs) || m_process.exitStatus() != QProcess::NormalExit)
            return -1;
        return m_process.exitCode();
    }
    qint64 processId() const
    {
        return m_process.processId();
    }
    QString errorOutput()
    {
        return m_stderr += QString::fromLocal8Bit(m_process.readAllStandardError());
    }

private:
    bool signal(int number)
    {
        return isRunning() && ::kill(pid_t(m_process.processId()), number) == 0;
    }
    // The next line on standard output, without its line break; empty after the time-out or the end.
    QByteArray nextLine(int timeoutMs)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!m_process.canReadLine() && m_process.state() != QProcess::NotRunning && !deadline.hasExpired())
            m_process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
        return m_process.canReadLine() ? m_process.readLine().trimmed() : QByteArray();
    }
    // Reads on until the simulator says line; the lines before it are passed over.
    bool awaitSaid(const QByteArray &line)
    {
        QDeadlineTimer deadline(kSaidTimeoutMs);
        while (!deadline.hasExpired()) {
            const QByteArray said = nextLine(int(deadline.remainingTime()));
            if (said == line)
                return true;
            if (said.isEmpty() && !m_process.canReadLine() && !isRunning())
                return false;
        }
        return false;
    }

    QTemporaryDir m_folder;
    QString m_linkPath;
    QProcess m_process;
    QString m_terminalPath;
    QString m_stderr;
};
