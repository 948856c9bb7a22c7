#include "freshfiles.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kMostSuffixes = 1000;
constexpr int kTemporaryTries = 100;

Failure failureOf(const QString &folder, int code)
{
    const bool readOnly = code == EACCES || code == EPERM || code == EROFS;
    return {readOnly ? Failure::Kind::ReadOnly : Failure::Kind::Unavailable, folder,
            QString::fromLocal8Bit(std::strerror(code))};
}

// False with errno set.
bool writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = EIO;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

// A new hidden file in the folder holding bytes; its name, or nothing with errno set.
std::optional<QByteArray> writeTemporary(int folder, const QByteArray &stem, const QByteArray &bytes)
{
    for (int attempt = 0; attempt < kTemporaryTries; ++attempt) {
        const QByteArray name =
            '.' + stem + '.' + QByteArray::number(QRandomGenerator::global()->generate64(), 36) + ".tmp";
        // O_EXCL: a link planted at the name, dangling or not, is never followed.
        const int fd = ::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return std::nullopt;
        }
        bool written = writeAll(fd, bytes);
        int code = errno;
        if (::close(fd) != 0 && written) {
            written = false;
            code = errno;
        }
        if (!written) {
            ::unlinkat(folder, name.constData(), 0);
            errno = code;
            return std::nullopt;
        }
        return name;
    }
    errno = EEXIST;
    return std::nullopt;
}

// Gives the file at from the name to, unless that name is taken; false with errno set (EEXIST
// when it is taken).
bool placeWithoutReplacing(int folder, const QByteArray &from, const QByteArray &to)
{
    if (::renameat2(folder, from.constData(), folder, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return false;
    // A file system without that rename: a new link is refused over any name as well.
    if (::linkat(folder, from.constData(), folder, to.constData(), 0) != 0)
        return false;
    ::unlinkat(folder, from.constData(), 0);
    return true;
}

} // namespace

Result<QStringList> writeFreshFiles(const QString &folder, const QString &base, const QList<FreshFile> &files)
{
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return failureOf(folder, errno);
    const QByteArray stem = QFile::encodeName(base);
    std::vector<QByteArray> temporaries;
    auto giveUp = [&](int code) -> Result<QStringList> {
        for (const QByteArray &temporary : temporaries)
            ::unlinkat(dir, temporary.constData(), 0);
        ::close(dir);
        return failureOf(folder, code);
    };
    for (const FreshFile &file : files) {
        const std::optional<QByteArray> temporary =
            writeTemporary(dir, stem + QFile::encodeName(file.ending), file.bytes);
        if (!temporary)
            return giveUp(errno);
        temporaries.push_back(*temporary);
    }
    for (int n = 1; n <= kMostSuffixes; ++n) {
        const QByteArray suffix = n == 1 ? QByteArray() : '-' + QByteArray::number(n);
        std::vector<QByteArray> placed;
        int code = 0;
        for (qsizetype i = 0; i < files.size(); ++i) {
            const QByteArray name = stem + suffix + QFile::encodeName(files.at(i).ending);
            if (!placeWithoutReplacing(dir, temporaries[size_t(i)], name)) {
                code = errno;
                break;
            }
            placed.push_back(name);
        }
        if (placed.size() == size_t(files.size())) {
            ::close(dir);
            QStringList paths;
            for (const QByteArray &name : placed)
                paths.append(QDir(folder).filePath(QFile::decodeName(name)));
            return paths;
        }
        // One name of the set is taken: the others go back, and the set tries the next suffix.
        for (size_t j = 0; j < placed.size(); ++j)
            ::renameat(dir, placed[j].constData(), dir, temporaries[j].constData());
        if (code != EEXIST)
            return giveUp(code);
    }
    return giveUp(EEXIST);
}
