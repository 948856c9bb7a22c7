// Pieces of the upload stream as the scanner sends it, for building streams in tests.
#pragma once

#include <QByteArray>

// After every record.
inline const QByteArray kEnd(",\r");
// The data of a marker record.
inline const QByteArray kMarker("%\0", 2);

// Six timestamp characters: each value + 16.
inline QByteArray stamp(int year, int month, int day, int hour, int minute, int second)
{
    const char chars[] = {char(year + 16), char(month + 16),  char(day + 16),
                          char(hour + 16), char(minute + 16), char(second + 16)};
    return QByteArray(chars, sizeof chars);
}
