// Symbolic links planted where an upload's files would go, as someone else who can write into a
// shared folder could plant them: the tests show that nothing is written through them.
#pragma once

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QString>

// A port's device path as the file names carry it: "/tmp/x/scanner" is "tmp_x_scanner".
inline QString portInFileName(const QString &device)
{
    QString name = device;
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
    while (name.startsWith(QLatin1Char('_')) || name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    return name;
}

// For every second of the next 40: in folder a link at PORT-MACHINEID-DATE-TIME.raw to victim
// and a dangling one at the "-2.raw" after it, and in the archive a dangling one at its name;
// dangling links point into outside, where nothing may ever come to be but victim.
inline void plantLinks(const QString &folder, const QString &archive, const QString &device, const QString &machineId,
                       const QString &victim, const QString &outside)
{
    QDir().mkpath(archive);
    const QString port = portInFileName(device);
    QDateTime when = QDateTime::currentDateTime();
    for (int second = 0; second < 40; ++second, when = when.addSecs(1)) {
        const QString stamp = when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
        const QString base = QStringLiteral("%1/%2-%3-%4").arg(folder, port, machineId, stamp);
        QFile::link(victim, base + QStringLiteral(".raw"));
        QFile::link(outside + QStringLiteral("/absent-") + stamp, base + QStringLiteral("-2.raw"));
        QFile::link(outside + QStringLiteral("/archived-") + stamp,
                    QStringLiteral("%1/%2-%3.raw").arg(archive, stamp, machineId));
    }
}
