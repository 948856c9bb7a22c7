// Device nodes of a test's own, made in its temporary folder, so that no test hands the program
// a node of the machine.
#pragma once

#include <QFile>
#include <QString>

#include <sys/stat.h>
#include <sys/sysmacros.h>

// A character device node at path; false when the system refuses one (no right to make nodes).
inline bool makeDeviceNode(const QString &path, unsigned major, unsigned minor)
{
    return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(major, minor)) == 0;
}

// A node that takes nothing, as a full disk does (the system's "full" device, 1:7).
inline bool makeFullNode(const QString &path)
{
    return makeDeviceNode(path, 1, 7);
}
