// Runs orvixctl watch as a process of its own, with a data folder of its own, and reads its lines.
#pragma once

#include "testfiles.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>

class WatchProcess
{
public:
    // Long enough for a stopped watch to end on a busy machine.
    static constexpr int kEndMs = 30000;

    // password goes into a --password-file; without one, standard input is an empty file, which is
    // no terminal.
    WatchProcess(const QStringList &devices, const QString &outDir, const std::optional<QByteArray> &password,
                 const QStringList &extra)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        m_process.setProcessEnvironment(env);
        QStringList arguments{QStringLiteral("watch")};
        for (const QString &device : devices)
            arguments << QStringLiteral("--port") << device;
        arguments << QStringLiteral("--out-dir") << outDir << QStringLiteral("--interval") << QStringLiteral("0.2");
        if (password) {
            const QString passwordFile = m_home.filePath(QStringLiteral("password"));
            if (!putFile(passwordFile, *password + "\n"))
                qFatal("no password file");
            arguments << QStringLiteral("--password-file") << passwordFile;
        } else {
            const QString empty = m_home.filePath(QStringLiteral("empty-input"));
            if (!putFile(empty, {}))
                qFatal("no empty input");
            m_process.setStandardInputFile(empty);
        }
        m_process.start(QStringLiteral(ORVIX_BIN_DIR "/orvixctl"), arguments + extra);
    }
    // SIGTERM first: a watch killed outright leaves the lock files of the lines it holds open.
    ~WatchProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(kEndMs)) {
                m_process.kill();
                m_process.waitForFinished();
            }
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
    // SIGTERM; how long the watch took to end, kEndMs and more when it did not.
    qint64 stopTimed()
    {
        QElapsedTimer timer;
        timer.start();
        m_process.terminate();
        m_process.waitForFinished(kEndMs);
        return timer.elapsed();
    }
    // SIGTERM; the exit code, -1 when it did not end.
    int stop()
    {
        stopTimed();
        if (m_process.state() != QProcess::NotRunning)
            return -1;
        return m_process.exitCode();
    }
    int exitCode() const { return m_process.exitCode(); }
    qint64 processId() const { return m_process.processId(); }
    bool awaitEnd(int timeoutMs) { return m_process.waitForFinished(timeoutMs); }
    QByteArray errors() { return m_err += m_process.readAllStandardError(); }
    // Waits up to timeoutMs until standard error holds text.
    bool awaitError(const QByteArray &text, int timeoutMs)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!errors().contains(text) && !deadline.hasExpired())
            m_process.waitForReadyRead(50);
        return errors().contains(text);
    }
    // The upload archive in the watch's own data folder.
    QString archive() const { return m_home.filePath(QStringLiteral("data/Orvix850/uploads")); }

private:
    QTemporaryDir m_home;
    QProcess m_process;
    QByteArray m_out;
    QByteArray m_err;
};
