// Runs a program on a pseudo-terminal of its own, as a user at a terminal would: reads what it
// shows, types answers. Real, short waits.
#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <QStringList>

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

class TerminalProcess
{
public:
    static constexpr int kTimeoutMs = 30000;

    TerminalProcess(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
    {
        std::vector<QByteArray> argv{program.toLocal8Bit()};
        for (const QString &argument : arguments)
            argv.push_back(argument.toLocal8Bit());
        std::vector<QByteArray> envp;
        for (const QString &entry : environment.toStringList())
            envp.push_back(entry.toLocal8Bit());
        std::vector<char *> argPointers;
        for (QByteArray &argument : argv)
            argPointers.push_back(argument.data());
        argPointers.push_back(nullptr);
        std::vector<char *> envPointers;
        for (QByteArray &entry : envp)
            envPointers.push_back(entry.data());
        envPointers.push_back(nullptr);
        m_pid = ::forkpty(&m_master, nullptr, nullptr, nullptr);
        if (m_pid == 0) {
            ::execve(argPointers[0], argPointers.data(), envPointers.data());
            ::_exit(127);
        }
    }
    ~TerminalProcess()
    {
        if (m_pid > 0 && !m_reaped) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_master >= 0)
            ::close(m_master);
    }
    TerminalProcess(const TerminalProcess &) = delete;
    TerminalProcess &operator=(const TerminalProcess &) = delete;

    bool started() const { return m_pid > 0; }
    // For a signal, as the terminal's Ctrl+C sends one.
    pid_t processId() const { return m_pid; }
    // Everything the terminal showed so far.
    QByteArray shown() const { return m_shown; }

    // Reads until the terminal has shown text; false after the time-out or the program's end.
    bool waitFor(const QByteArray &text)
    {
        QDeadlineTimer deadline(kTimeoutMs);
        while (!m_shown.contains(text)) {
            if (deadline.hasExpired() || !readSome(int(deadline.remainingTime())))
                return false;
        }
        return true;
    }

    // Types line and Enter once the program has switched echo off, as a password prompt does.
    bool typeHidden(const QByteArray &line)
    {
        QDeadlineTimer deadline(kTimeoutMs);
        termios mode{};
        while (::tcgetattr(m_master, &mode) == 0 && (mode.c_lflag & ECHO)) {
            if (deadline.hasExpired())
                return false;
            ::usleep(10000);
        }
        return type(line);
    }
    bool type(const QByteArray &line)
    {
        const QByteArray typed = line + '\n';
        return ::write(m_master, typed.constData(), size_t(typed.size())) == typed.size();
    }

    // The exit code once the program ended, having read all it showed; -1 after a signal or the time-out.
    int finish()
    {
        QDeadlineTimer deadline(kTimeoutMs);
        while (!deadline.hasExpired() && readSome(int(deadline.remainingTime()))) {
        }
        int status = 0;
        if (::waitpid(m_pid, &status, 0) != m_pid)
            return -1;
        m_reaped = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    // False at the end of the program's output or after the wait.
    bool readSome(int ms)
    {
        pollfd ready{m_master, POLLIN, 0};
        if (::poll(&ready, 1, ms) <= 0)
            return false;
        char buffer[512];
        const ssize_t got = ::read(m_master, buffer, sizeof buffer);
        if (got <= 0)
            return false;
        m_shown.append(buffer, got);
        return true;
    }

    pid_t m_pid = -1;
    int m_master = -1;
    bool m_reaped = false;
    QByteArray m_shown;
};
