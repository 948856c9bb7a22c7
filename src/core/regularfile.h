// Opening a file that must be a regular file, for reading, without ever blocking on what is not.
#pragma once

#include "failure.h"

#include <QFile>
#include <QString>
#include <memory>

// The file opened read-only. A FIFO, a device, a socket or a folder named as the file is refused at
// once ("not a regular file: a FIFO"): opening a FIFO waits for a writer, and a device may never end.
// Other failures carry the system's words; where is always the path.
Result<std::unique_ptr<QFile>> openRegularFile(const QString &path);
