// The times the records commands and the Records page take: ISO 8601 and a few shorthands.
#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

enum class TimeBound {
    Since, // a bare date is its midnight
    Until, // a bare date is the midnight after it, so that the day is in
};

// "2024-05-17", "2024-05-17T08:00", "2024-05-17T08:00:00+02:00", "today", "yesterday", "7d" (days
// back from now), "12h" (hours back); as the store's local "yyyy-MM-ddTHH:mm:ss". Nothing when
// the text is none of these.
std::optional<QString> storeTimeOf(const QString &text, TimeBound bound, const QDateTime &now);

// A local time as the store keeps it, and an upload's PC time as the records commands show it.
QString storeTime(const QDateTime &local);
QString isoWithOffset(const QString &utc, int offsetSeconds);
