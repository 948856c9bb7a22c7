// Runs orvix-scanner-sim for an end-to-end test: starts it, learns its terminal, stops it at the end.
#pragma once

#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <algorithm>

class SimProcess
{
public:
    static constexpr int kStartTimeoutMs = 5000;
    static constexpr int kStopTimeoutMs = 3000;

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

    // Waits, a few seconds at most, for the line with the terminal's path.
    SimProcess(const QString &program, const QStringList &arguments)
    {
        m_process.start(program, arguments);
        QDeadlineTimer deadline(kStartTimeoutMs);
        while (!m_process.canReadLine() && m_process.state() != QProcess::NotRunning && !deadline.hasExpired())
            m_process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
        if (m_process.canReadLine())
            m_devicePath = QString::fromLocal8Bit(m_process.readLine()).trimmed();
    }
    ~SimProcess()
    {
        stop();
    }
    SimProcess(const SimProcess &) = delete;
    SimProcess &operator=(const SimProcess &) = delete;

    // Empty when the simulator did not come up; errorOutput() then says why.
    QString devicePath() const
    {
        return m_devicePath;
    }
    bool isRunning() const
    {
        return m_process.state() == QProcess::Running;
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
    QProcess m_process;
    QString m_devicePath;
    QString m_stderr;
};
