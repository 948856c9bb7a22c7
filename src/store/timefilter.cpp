/*
 * Turns the time texts a user may give into the store's local time format, trying day words, then
 * amounts back from now, then a bare date, then a full date and time.
 */
#include "timefilter.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace {

const QString kStoreFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss");
const QRegularExpression kAgo(QStringLiteral("^(\\d{1,5})([dh])$"));

} // namespace

QString storeTime(const QDateTime &local)
{
    return local.toLocalTime().toString(kStoreFormat);
}

QString isoWithOffset(const QString &utc, int offsetSeconds)
{
    QDateTime time = QDateTime::fromString(utc, Qt::ISODate);
    if (!time.isValid())
        return utc;
    return time.toOffsetFromUtc(offsetSeconds).toString(Qt::ISODate);
}

std::optional<QString> storeTimeOf(const QString &text, TimeBound bound, const QDateTime &now)
{
    const QDate today = now.toLocalTime().date();
    // As an Until bound, 2024-05-17 gives 2024-05-18T00:00:00, and "yesterday" gives today's
    // midnight.
    const int afterDay = bound == TimeBound::Until ? 1 : 0;
    if (text == QLatin1String("today"))
        return storeTime(QDateTime(today.addDays(afterDay), QTime(0, 0)));
    if (text == QLatin1String("yesterday"))
        return storeTime(QDateTime(today.addDays(afterDay - 1), QTime(0, 0)));
    const QRegularExpressionMatch ago = kAgo.match(text);
    if (ago.hasMatch()) {
        const qint64 amount = ago.captured(1).toLongLong();
        // A day is a flat 86400 seconds, so "7d" goes back 604800 seconds from now, not to a
        // midnight.
        const qint64 seconds = ago.captured(2) == QLatin1String("d") ? amount * 86400 : amount * 3600;
        return storeTime(now.addSecs(-seconds));
    }
    const QDate date = QDate::fromString(text, Qt::ISODate);
    // The length test leaves a text with a time to the parse below.
    if (date.isValid() && text.size() == 10)
        return storeTime(QDateTime(date.addDays(afterDay), QTime(0, 0)));
    const QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid())
        return std::nullopt;
    return storeTime(time);
}
