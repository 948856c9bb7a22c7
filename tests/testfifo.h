// A FIFO in a test's folder, held open at both ends while the program writes into it, so that a
// program that replaced the FIFO instead fails the test rather than hanging it.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class TestFifo
{
public:
    explicit TestFifo(const QString &path)
    {
        const QByteArray native = QFile::encodeName(path);
        if (::mkfifo(native.constData(), 0600) != 0)
            return;
        // A reader first, so that neither open waits; the writer keeps the reader from seeing the end.
        m_reader = ::open(native.constData(), O_RDONLY | O_NONBLOCK);
        m_writer = ::open(native.constData(), O_WRONLY);
    }
    ~TestFifo()
    {
        for (int fd : {m_reader, m_writer})
            if (fd >= 0)
                ::close(fd);
    }
    TestFifo(const TestFifo &) = delete;
    TestFifo &operator=(const TestFifo &) = delete;

    bool isOpen() const { return m_reader >= 0 && m_writer >= 0; }

    // Everything written into the FIFO so far (up to its 64 KB), once the writers are done.
    QByteArray received()
    {
        ::close(m_writer);
        m_writer = -1;
        ::fcntl(m_reader, F_SETFL, 0);
        QByteArray bytes;
        char buffer[4096];
        for (ssize_t n; (n = ::read(m_reader, buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, n);
        return bytes;
    }

private:
    int m_reader = -1;
    int m_writer = -1;
};

// True when path names a FIFO itself, not a file that replaced it.
inline bool isFifo(const QString &path)
{
    struct stat node = {};
    return ::lstat(QFile::encodeName(path).constData(), &node) == 0 && S_ISFIFO(node.st_mode);
}
