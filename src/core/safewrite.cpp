#include "safewrite.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

QString reason(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

bool writeAll(int fd, const QByteArray &bytes, QString *error)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return fail(error, reason(written < 0 ? errno : EIO));
        data += written;
        left -= written;
    }
    return true;
}

int openSocket(const QByteArray &path)
{
    sockaddr_un address{};
    if (size_t(path.size()) >= sizeof(address.sun_path)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0) {
        const int code = errno;
        ::close(fd);
        errno = code;
        return -1;
    }
    return fd;
}

// A FIFO, a device or a socket: replacing the node would lose the reader and, for /dev/null,
// break the machine.
bool writeDirectly(const QByteArray &path, bool socket, const QByteArray &bytes, QString *error)
{
    const int fd = socket ? openSocket(path) : ::open(path.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return fail(error, reason(errno));
    const bool written = writeAll(fd, bytes, error);
    if (::close(fd) != 0 && written)
        return fail(error, reason(errno));
    return written;
}

bool writeStandardOutput(const QByteArray &bytes, QString *error)
{
    // Whatever stdio holds goes first, so the order on the stream is kept.
    if (std::fflush(stdout) != 0)
        return fail(error, reason(errno));
    return writeAll(STDOUT_FILENO, bytes, error);
}

bool replaceAtomically(const QString &path, const QByteArray &bytes, QString *error, const SaveCommit &commit)
{
    QSaveFile file(path);
    // After a short write QSaveFile says only "Unknown error"; the system's errno says more.
    auto why = [&file] { return errno != 0 ? reason(errno) : file.errorString(); };
    auto failed = [&file, &why, error] {
        const QString text = why();
        file.cancelWriting();
        return fail(error, text);
    };
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return failed();
    errno = 0;
    // QSaveFile still commits after a failed flush, so check the flush first.
    if (file.write(bytes) != bytes.size() || !file.flush() || file.error() != QFileDevice::NoError)
        return failed();
    errno = 0;
    if (!commit(file))
        return fail(error, why());
    return true;
}

} // namespace

bool safeWrite(const QString &path, const QByteArray &bytes, QString *error)
{
    return safeWrite(path, bytes, error, [](QSaveFile &file) { return file.commit(); });
}

bool safeWrite(const QString &path, const QByteArray &bytes, QString *error, const SaveCommit &commit)
{
    if (path == QLatin1String("-"))
        return writeStandardOutput(bytes, error);
    const QByteArray native = QFile::encodeName(path);
    // stat follows a symbolic link: a link to a FIFO writes into the FIFO, a link to a file
    // replaces the file and keeps the link.
    struct stat node = {};
    if (::stat(native.constData(), &node) == 0) {
        if (S_ISDIR(node.st_mode))
            return fail(error, reason(EISDIR));
        if (!S_ISREG(node.st_mode))
            return writeDirectly(native, S_ISSOCK(node.st_mode), bytes, error);
    }
    return replaceAtomically(path, bytes, error, commit);
}
