#include "recorderidentity.h"

#include <QFile>
#include <QStringList>
#include <QSysInfo>

#include <unistd.h>

namespace recorderidentity {

namespace {

QString bootId()
{
    QFile file(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("-");
    return QString::fromLatin1(file.readAll().trimmed());
}

// The 22nd field of /proc/PID/stat: when the process started, in clock ticks since the boot; empty
// when there is no such process.
QString startOf(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray stat = file.readAll();
    // The command name in parentheses may hold blanks: the fields count from its end.
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return {};
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    return fields.size() > 19 ? QString::fromLatin1(fields[19]) : QString();
}

} // namespace

QString ofThisProcess()
{
    const qint64 pid = ::getpid();
    return QStringList{QSysInfo::machineHostName(), bootId(), QString::number(pid), startOf(pid)}.join(
        QLatin1Char('/'));
}

Liveness of(const QString &identity)
{
    const QStringList parts = identity.split(QLatin1Char('/'));
    if (parts.size() != 4 || parts[0] != QSysInfo::machineHostName())
        return Liveness::Unknown;
    if (parts[1] != bootId())
        return Liveness::Gone;
    const QString start = startOf(parts[2].toLongLong());
    return !start.isEmpty() && start == parts[3] ? Liveness::Alive : Liveness::Gone;
}

qint64 lockKey(qint64 uploadId)
{
    // Apart from the scanners' keys (hashes) by their first bytes, in all likelihood.
    return (qint64(0x4f52) << 48) | (uploadId & 0xffffffffffffLL);
}

} // namespace recorderidentity
