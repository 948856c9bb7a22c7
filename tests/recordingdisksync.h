// A disk sync for tests: it records every sync asked for and fails those a test names.
#pragma once

#include "disksync.h"

#include <QStringList>

class RecordingDiskSync : public DiskSync
{
public:
    // "file PATH", "folder PATH", "standard output", in the order asked.
    QStringList calls;
    // Paths (or "standard output") whose sync fails.
    QStringList failing;

    bool syncFile(const QString &path, QString *error) override { return answer(QStringLiteral("file "), path, error); }
    bool syncFolder(const QString &path, QString *error) override
    {
        return answer(QStringLiteral("folder "), path, error);
    }
    bool syncStandardOutput(QString *error) override
    {
        calls << QStringLiteral("standard output");
        return !failed(QStringLiteral("standard output"), error);
    }

private:
    bool answer(const QString &kind, const QString &path, QString *error)
    {
        calls << kind + path;
        return !failed(path, error);
    }
    bool failed(const QString &name, QString *error) const
    {
        if (!failing.contains(name))
            return false;
        if (error)
            *error = name + QStringLiteral(": Input/output error");
        return true;
    }
};
