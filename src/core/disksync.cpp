/*
 * Pushes written files to the disk with fsync and gives a failure as the name and the system's
 * reason. syncToDisk goes through the one SystemDiskSync instance, whose inherited syncWithFolder
 * calls the virtual syncFile and then syncFolder. Both open the path anew and end in syncOne.
 */
#include "disksync.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemReason(const QString &name)
{
    return QStringLiteral("%1: %2").arg(name, QString::fromLocal8Bit(std::strerror(errno)));
}

bool syncOne(const QString &path, int flags, QString *error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        // The reason is built before close, which may itself change errno.
        if (error)
            *error = systemReason(path);
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    ::close(fd);
    return true;
}

// A FIFO or a device keeps nothing on the disk, and opening a FIFO whose writer has gone would
// wait for the next one.
bool keepsNothing(const QFileInfo &file)
{
    // A missing path is not skipped: it goes on to open, which fails and gives the reason.
    return file.exists() && !file.isFile() && !file.isDir();
}

} // namespace

bool syncToDisk(const QString &path, QString *error)
{
    return SystemDiskSync::instance().syncWithFolder(path, error);
}

bool DiskSync::syncWithFolder(const QString &path, QString *error)
{
    const QFileInfo file(path);
    if (keepsNothing(file))
        return true;
    // The path is made absolute so that a bare name such as data.txt still yields its folder; the
    // folder is not synced when the file fails.
    return syncFile(file.absoluteFilePath(), error) && syncFolder(file.absolutePath(), error);
}

bool SystemDiskSync::syncFile(const QString &path, QString *error)
{
    if (keepsNothing(QFileInfo(path)))
        return true;
    return syncOne(path, O_RDONLY, error);
}

bool SystemDiskSync::syncFolder(const QString &path, QString *error)
{
    return syncOne(path, O_RDONLY | O_DIRECTORY, error);
}

bool SystemDiskSync::syncStandardOutput(QString *error)
{
    struct stat node = {};
    // A failed fstat passes too, just as a pipe or a terminal does.
    if (::fstat(STDOUT_FILENO, &node) != 0 || !S_ISREG(node.st_mode))
        return true;
    if (::fsync(STDOUT_FILENO) == 0)
        return true;
    if (error)
        *error = systemReason(QStringLiteral("standard output"));
    return false;
}

SystemDiskSync &SystemDiskSync::instance()
{
    static SystemDiskSync sync;
    return sync;
}
