/*
 * Turns calendar dates and clock times into whole seconds since 2000-01-01 and back, in integer
 * arithmetic that knows no time zone. Ways in go through of() and its day count daysOf(); ways out
 * start at civilOf(), which splits a time into its parts again. The texts share one 19-character
 * layout made by append(), and the shorter forms are its leading part. Only ofLocal() asks for the
 * PC's time zone. Nothing is kept between calls, so they can come in any order.
 */
#include "recordtime.h"

#include "timechars.h"

#include <algorithm>
#include <cstdio>

namespace recordtime {

namespace {

// Days from 2000-01-01 to a date of the proleptic Gregorian calendar (Howard Hinnant's days_from_civil).
qint64 daysOf(qint64 year, int month, int day)
{
    // Years are counted from March, so that a leap day is the last day of its year: 2000-01-01
    // counts as month 10 of 1999.
    year -= month <= 2 ? 1 : 0;
    const qint64 era = (year >= 0 ? year : year - 399) / 400;
    const qint64 yearOfEra = year - era * 400;
    // The fraction gives the days before each month counted from March: 0, 31, 61, 92 for months 0
    // to 3.
    const qint64 dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // The two constants move day 0 to 1970 and then to 2000. For 2000-01-01: era 4, day 146037 of
    // it, 730425 in all, less both constants is 0.
    return era * 146097 + dayOfEra - 719468 - 10957;
}

struct Civil
{
    qint64 year;
    int month;
    int day;
    int hour;
    int minute;
    int second;
};

Civil civilOf(qint64 time)
{
    qint64 days = time / kDay;
    qint64 seconds = time % kDay;
    // Division rounds toward zero, so a time before 2000 leaves a negative rest. Time -1 becomes
    // day -1 and second 86399, 1999-12-31 23:59:59.
    if (seconds < 0) {
        seconds += kDay;
        --days;
    }
    const qint64 z = days + 10957 + 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 dayOfEra = z - era * 146097;
    // The leap days are taken out before dividing by 365; without that the era's last day, 146096,
    // would fall in year 400 instead of 399.
    const qint64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const qint64 mp = (5 * dayOfYear + 2) / 153;
    const int day = int(dayOfYear - (153 * mp + 2) / 5 + 1);
    const int month = int(mp < 10 ? mp + 3 : mp - 9);
    const qint64 year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return {year, month, day, int(seconds / 3600), int(seconds / 60 % 60), int(seconds % 60)};
}

void putTwo(char *at, int value)
{
    at[0] = char('0' + value / 10);
    at[1] = char('0' + value % 10);
}

// "yyyy-MM-ddTHH:mm:ss", its first length characters.
void append(QByteArray &out, qint64 time, int length)
{
    const Civil c = civilOf(time);
    // putTwo() writes exactly two digits, so a year that does not fit four goes through snprintf.
    if (c.year < 0 || c.year > 9999) {
        // Far outside any clock's years: written plainly rather than fast.
        char text[40];
        const int written = std::snprintf(text, sizeof text, "%04lld-%02d-%02dT%02d:%02d:%02d", qlonglong(c.year),
                                          c.month, c.day, c.hour, c.minute, c.second);
        // A longer year widens the cut by its extra characters: year 12024 makes 20, so a day text
        // takes 11 instead of 10.
        out.append(text, std::min(written, length + int(written - 19)));
        return;
    }
    char text[20];
    putTwo(text, int(c.year / 100));
    putTwo(text + 2, int(c.year % 100));
    text[4] = '-';
    putTwo(text + 5, c.month);
    text[7] = '-';
    putTwo(text + 8, c.day);
    text[10] = 'T';
    putTwo(text + 11, c.hour);
    text[13] = ':';
    putTwo(text + 14, c.minute);
    text[16] = ':';
    putTwo(text + 17, c.second);
    out.append(text, length);
}

QString textOf(qint64 time, int length)
{
    QByteArray out;
    append(out, time, length);
    return QString::fromLatin1(out);
}

// The caller must have checked that from + count lies within the text. A sign or a space fails
// like a letter, and value is then left as it was.
bool isDigits(QStringView text, qsizetype from, qsizetype count, int *value)
{
    int v = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c - u'0');
    }
    *value = v;
    return true;
}

} // namespace

qint64 of(int year, int month, int day, int hour, int minute, int second)
{
    // A day past the month's end runs on into the next month: 2024-02-30 gives the time of
    // 2024-03-01.
    return daysOf(year, month, day) * kDay + hour * 3600 + minute * 60 + second;
}

qint64 ofLocal(const QDateTime &time)
{
    // The clock's reading is counted as it stands and the offset is lost, so both passes of an
    // hour repeated in autumn give the same numbers.
    const QDateTime local = time.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    return of(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
}

std::optional<qint64> ofStamp(QByteArrayView chars)
{
    if (chars.size() < kTimeCharCount)
        return std::nullopt;
    int v[kTimeCharCount];
    // Read as quint8, bytes from 0x80 up become values above 99, which the ranges below refuse.
    for (int i = 0; i < kTimeCharCount; ++i)
        v[i] = quint8(chars[i]) - kTimeCharOffset;
    static constexpr int kDaysIn[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is checked before it picks from kDaysIn. The table lets 29 February through, and
    // the year decides: 24 passes, 23 does not. Dividing by 4 is enough from 2000 to 2099.
    if (v[0] < 0 || v[0] > 99 || v[1] < 1 || v[1] > 12 || v[2] < 1 || v[2] > kDaysIn[v[1] - 1]
        || (v[1] == 2 && v[2] == 29 && v[0] % 4 != 0) || v[3] < 0 || v[3] > 23 || v[4] < 0 || v[4] > 59 || v[5] < 0
        || v[5] > 59)
        return std::nullopt;
    return of(2000 + v[0], v[1], v[2], v[3], v[4], v[5]);
}

QByteArray stampOf(qint64 time)
{
    const Civil c = civilOf(time);
    // ofStamp() reads the result back only when the year less 2000 is 0 to 99.
    const int values[kTimeCharCount] = {int(c.year - 2000), c.month, c.day, c.hour, c.minute, c.second};
    QByteArray chars(kTimeCharCount, Qt::Uninitialized);
    for (int i = 0; i < kTimeCharCount; ++i)
        chars[i] = char(values[i] + kTimeCharOffset);
    return chars;
}

void appendText(QByteArray &out, qint64 time)
{
    append(out, time, 19);
}

QString text(qint64 time)
{
    return textOf(time, 19);
}

QString dayText(qint64 time)
{
    return textOf(time, 10);
}

QString hourText(qint64 time)
{
    return textOf(time, 13);
}

std::optional<qint64> ofText(QStringView text)
{
    int year, month, day, hour, minute, second;
    // The length comes first, since the tests after it index into the text.
    if (text.size() != 19 || text[4] != u'-' || text[7] != u'-' || text[10] != u'T' || text[13] != u':'
        || text[16] != u':' || !isDigits(text, 0, 4, &year) || !isDigits(text, 5, 2, &month)
        || !isDigits(text, 8, 2, &day) || !isDigits(text, 11, 2, &hour) || !isDigits(text, 14, 2, &minute)
        || !isDigits(text, 17, 2, &second))
        return std::nullopt;
    return of(year, month, day, hour, minute, second);
}

void appendIsoWithOffset(QByteArray &out, qint64 unixSeconds, int offsetSeconds)
{
    // The shift to local time comes first: 1715929200 with an offset of 7200 is written as
    // 2024-05-17T09:00:00+02:00.
    append(out, ofUtc(unixSeconds, offsetSeconds), 19);
    if (offsetSeconds == 0) {
        out += 'Z';
        return;
    }
    // With the sign set apart, hours and minutes divide a positive number: -12600 gives -03:30.
    // Odd seconds of an offset are dropped.
    const int magnitude = offsetSeconds < 0 ? -offsetSeconds : offsetSeconds;
    char text[6];
    text[0] = offsetSeconds < 0 ? '-' : '+';
    putTwo(text + 1, magnitude / 3600);
    text[3] = ':';
    putTwo(text + 4, magnitude / 60 % 60);
    out.append(text, 6);
}

QString isoWithOffset(qint64 unixSeconds, int offsetSeconds)
{
    QByteArray out;
    appendIsoWithOffset(out, unixSeconds, offsetSeconds);
    return QString::fromLatin1(out);
}

} // namespace recordtime
