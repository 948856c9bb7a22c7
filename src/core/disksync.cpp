#include "disksync.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool syncOne(const QString &path, int flags, QString *error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    ::close(fd);
    return true;
}

} // namespace

bool syncToDisk(const QString &path, QString *error)
{
    const QFileInfo file(path);
    // A FIFO or a device keeps nothing on the disk, and opening a FIFO whose writer has gone
    // would wait for the next one.
    if (file.exists() && !file.isFile() && !file.isDir())
        return true;
    return syncOne(file.absoluteFilePath(), O_RDONLY, error)
           && syncOne(file.absolutePath(), O_RDONLY | O_DIRECTORY, error);
}
