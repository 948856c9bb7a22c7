// Making sure a written file is on the disk, not only in the system's cache, before anything is
// done that cannot be undone (erasing the scanner).
#pragma once

#include <QString>

// fsync of the file and of the folder that holds its name; false with the system's reason in error.
// A FIFO or a device has nothing to sync: true at once.
bool syncToDisk(const QString &path, QString *error = nullptr);

// The syncs as collection asks for them, so that a test sees which were asked and can fail one.
class DiskSync
{
public:
    virtual ~DiskSync() = default;

    // fsync of the file; a FIFO or a device has nothing to sync and passes.
    virtual bool syncFile(const QString &path, QString *error) = 0;
    // fsync of the folder, which keeps the names of the files in it.
    virtual bool syncFolder(const QString &path, QString *error) = 0;
    // fsync of standard output when it is a regular file; anything else passes.
    virtual bool syncStandardOutput(QString *error) = 0;

    // The file and the folder that holds its name.
    bool syncWithFolder(const QString &path, QString *error);
};

class SystemDiskSync : public DiskSync
{
public:
    bool syncFile(const QString &path, QString *error) override;
    bool syncFolder(const QString &path, QString *error) override;
    bool syncStandardOutput(QString *error) override;

    // One for the program: it holds nothing.
    static SystemDiskSync &instance();
};
