#include "regularfile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString kindOf(mode_t mode)
{
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    return QStringLiteral("not a file");
}

Failure failed(const QString &path, const QString &text)
{
    return Failure{Failure::Kind::Unavailable, path, text};
}

Failure notRegular(const QString &path, mode_t mode)
{
    return Failure{Failure::Kind::Refused, path, QStringLiteral("not a regular file: ") + kindOf(mode)};
}

} // namespace

Result<std::unique_ptr<QFile>> openRegularFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    // Looked at before the open, which a FIFO would hold, and again on what was opened, in case
    // the name was swapped meanwhile: O_NONBLOCK keeps even that open from waiting.
    struct stat node = {};
    if (::stat(name.constData(), &node) != 0)
        return failed(path, QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISREG(node.st_mode))
        return notRegular(path, node.st_mode);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return failed(path, QString::fromLocal8Bit(std::strerror(errno)));
    if (::fstat(fd, &node) != 0 || !S_ISREG(node.st_mode)) {
        const Failure failure = notRegular(path, node.st_mode);
        ::close(fd);
        return failure;
    }
    // A regular file never blocks; reads go on as usual.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    auto file = std::make_unique<QFile>(path);
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return failed(path, file->errorString());
    }
    return Result<std::unique_ptr<QFile>>(std::move(file));
}
