/*
 * Packs each field into one byte: the year 2024 gives 24 + 16 = 40, second 59 gives 75.
 */
#include "timechars.h"

#include <QDateTime>

QByteArray timeChars(const QDateTime &time)
{
    const QDate d = time.date();
    const QTime t = time.time();
    const int values[kTimeCharCount] = {d.year() % 100, d.month(), d.day(), t.hour(), t.minute(), t.second()};
    QByteArray chars;
    for (int value : values)
        chars += char(value + kTimeCharOffset);
    return chars;
}
