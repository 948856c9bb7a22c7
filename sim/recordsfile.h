// The simulator's records file: "YYYY-MM-DD HH:MM:SS,DATA" a line, a lone "%" for a marker record.
#pragma once

#include "scannerrecord.h"

#include <QList>
#include <QString>

namespace recordsfile {

// Blank lines are skipped. On a bad line: false, records untouched, and the error names the line.
bool parse(const QByteArray &text, QList<ScannerRecord> &records, QString *error);
bool read(const QString &path, QList<ScannerRecord> &records, QString *error);

} // namespace recordsfile
