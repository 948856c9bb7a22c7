// Making sure a written file is on the disk, not only in the system's cache, before anything is
// done that cannot be undone (erasing the scanner).
#pragma once

#include <QString>

// fsync of the file and of the folder that holds its name; false with the system's reason in error.
// A FIFO or a device has nothing to sync: true at once.
bool syncToDisk(const QString &path, QString *error = nullptr);
