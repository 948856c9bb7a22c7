// Files under names the program makes up (the upload archive, an upload's files in a folder): each
// made new, never written through a link nor over anything that is already there, since others may
// write into the same folder.
#pragma once

#include "failure.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct FreshFile
{
    QString ending;   // what follows the base and the free-name suffix: ".raw", "-partial.raw"
    QByteArray bytes; // the whole content
};

// Writes every file into folder as base + ending, or, when any of those names is taken (by a file,
// a folder or a link, dangling or not), as base + "-2" + ending, then "-3" and on: the first suffix
// under which every name is free. Each file is made as a new temporary file (O_CREAT | O_EXCL,
// which follows no link) and put in place without replacing anything (renameat2 with
// RENAME_NOREPLACE, or link and unlink where the file system has no such rename). The paths
// written, in the order given; on failure none of them stays, and the failure names the folder.
Result<QStringList> writeFreshFiles(const QString &folder, const QString &base, const QList<FreshFile> &files);
