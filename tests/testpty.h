// A raw pseudo-terminal for a test that plays the scanner's side itself, reached through a link in
// a folder of its own: the serial port's lock file is named from the path opened, and a terminal's
// number is reused at once by the next test that makes one.
#pragma once

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <pty.h>
#include <termios.h>
#include <unistd.h>

class TestPty
{
public:
    TestPty()
    {
        termios raw{};
        cfmakeraw(&raw);
        char name[256] = {};
        if (::openpty(&m_master, &m_slave, name, &raw, nullptr) != 0)
            return;
        const QString link = m_folder.filePath(QStringLiteral("line"));
        if (QFile::link(QString::fromLocal8Bit(name), link))
            m_path = link;
    }
    ~TestPty()
    {
        closeSlave();
        closeMaster();
    }
    TestPty(const TestPty &) = delete;
    TestPty &operator=(const TestPty &) = delete;

    // The path for the port under test; empty when no terminal could be made.
    QString path() const { return m_path; }
    // The scanner's side.
    int master() const { return m_master; }

    // The test's own hold on the port's side, which keeps the terminal there while no port has it open.
    void closeSlave() { closeFd(m_slave); }
    // The scanner's side goes away: the port sees the line hang up.
    void closeMaster() { closeFd(m_master); }

private:
    static void closeFd(int &fd)
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }

    QTemporaryDir m_folder;
    int m_master = -1;
    int m_slave = -1;
    QString m_path;
};
