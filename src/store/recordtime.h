// Times as the records database keeps them: whole seconds since 2000-01-01 00:00:00 on the clock
// that told them (the scanner's, or the PC's local time), so that a day is a plain range.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <optional>

namespace recordtime {

constexpr qint64 kDay = 86400;
constexpr qint64 kHour = 3600;
// 2000-01-01 00:00:00 UTC in seconds since 1970.
constexpr qint64 kUnixOf2000 = 946684800;

// The time of a calendar date and clock time; no check that they name a real one.
qint64 of(int year, int month, int day, int hour, int minute, int second);
// The local date and time of a PC's clock.
qint64 ofLocal(const QDateTime &time);
// A PC's time as UTC seconds since 1970 and its offset east of UTC: its local time.
inline qint64 ofUtc(qint64 unixSeconds, int offsetSeconds)
{
    return unixSeconds + offsetSeconds - kUnixOf2000;
}

// The six time characters of a record (each value + 16: year in the century, month, day, hour,
// minute, second) when they name a real date and time; nothing when they do not (a scanner whose
// clock was never set).
std::optional<qint64> ofStamp(QByteArrayView chars);
// The six time characters of a time of the years 2000 to 2099.
QByteArray stampOf(qint64 time);

// "yyyy-MM-ddTHH:mm:ss" and back; "yyyy-MM-dd" and "yyyy-MM-ddTHH" are the day and the hour.
void appendText(QByteArray &out, qint64 time);
QString text(qint64 time);
QString dayText(qint64 time);
QString hourText(qint64 time);
std::optional<qint64> ofText(QStringView text);

// A PC's time as the records commands show it: ISO 8601 with its offset ("Z" for none), as
// 2024-05-17T09:00:00+02:00.
void appendIsoWithOffset(QByteArray &out, qint64 unixSeconds, int offsetSeconds);
QString isoWithOffset(qint64 unixSeconds, int offsetSeconds);

} // namespace recordtime
