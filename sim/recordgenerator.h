// Plausible scanned records: EAN-13, UPC-A and Code 39 data, some with a quantity, over the last year.
#pragma once

#include "scannerrecord.h"

#include <QList>

namespace recordgenerator {

constexpr char kEan13Lead = 'F';
constexpr char kUpcALead = 'A';
constexpr char kCode39Lead = 'M';

// The same seed gives the same records; oldest first, none after now.
QList<ScannerRecord> generate(int count, const QDateTime &now, quint32 seed = 1);

// The check digit that completes 12 EAN-13 digits or 11 UPC-A digits.
char checkDigit(const QByteArray &digits);

} // namespace recordgenerator
