// Runs orvixctl watch as a process of its own, with a data folder of its own, and reads its lines.
#pragma once

#include "testfiles.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

class WatchProcess
{
public:
    WatchProcess(const QStringList &devices, const QString &outDir, const QByteArray &password,
                 const QStringList &extra)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        m_process.setProcessEnvironment(env);
        const QString passwordFile = m_home.filePath(QStringLiteral("password"));
        if (!putFile(passwordFile, password + "\n"))
            qFatal("no password file");
        QStringList arguments{QStringLiteral("watch")};
        for (const QString &device : devices)
            arguments << QStringLiteral("--port") << device;
        arguments << QStringLiteral("--out-dir") << outDir << QStringLiteral("--interval") << QStringLiteral("0.2")
                  << QStringLiteral("--password-file") << passwordFile;
        m_process.start(QStringLiteral(ORVIX_BIN_DIR "/orvixctl"), arguments + extra);
    }
    ~WatchProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    WatchProcess(const WatchProcess &) = delete;
    WatchProcess &operator=(const WatchProcess &) = delete;

    // Waits up to timeoutMs for the number of event lines on standard output.
    QList<QByteArray> awaitLines(int count, int timeoutMs)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (lines().size() < count && !deadline.hasExpired())
            m_process.waitForReadyRead(50);
        return lines();
    }
    QList<QByteArray> lines()
    {
        m_out += m_process.readAllStandardOutput();
        QList<QByteArray> all = m_out.split('\n');
        all.removeAll(QByteArray());
        return all;
    }
    // SIGTERM; the exit code, -1 when it did not end.
    int stop()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            return -1;
        return m_process.exitCode();
    }
    QByteArray errors() { return m_err += m_process.readAllStandardError(); }

private:
    QTemporaryDir m_home;
    QProcess m_process;
    QByteArray m_out;
    QByteArray m_err;
};
