/*
 * Makes up records from one seeded random generator. generate first draws the ages and sorts them,
 * then makeRecord draws a kind, its data and perhaps a quantity for each age. The draws share one
 * sequence, so adding, removing or reordering one changes what follows it for the same seed.
 */
#include "recordgenerator.h"

#include <QRandomGenerator>
#include <algorithm>

namespace recordgenerator {

namespace {

constexpr qint64 kYearSecs = 365LL * 24 * 3600;
const QByteArray kCode39Chars = QByteArrayLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-");
const QList<QByteArray> kEanPrefixes = {"400", "590", "800", "871", "500", "300", "760", "890"};

QByteArray digits(QRandomGenerator &random, int count)
{
    QByteArray text;
    for (int n = 0; n < count; ++n)
        text += char('0' + random.bounded(10));
    return text;
}

ScannerRecord makeRecord(QRandomGenerator &random)
{
    ScannerRecord record;
    const int kind = random.bounded(100);
    // Values 0 to 44 give EAN-13, 45 to 69 UPC-A and the remaining 30 in 100 Code 39.
    if (kind < 45) {
        const QByteArray prefix = kEanPrefixes.at(random.bounded(int(kEanPrefixes.size())));
        record.lead = kEan13Lead;
        record.data = prefix + digits(random, 12 - int(prefix.size()));
    } else if (kind < 70) {
        record.lead = kUpcALead;
        record.data = digits(random, 11);
    } else {
        record.lead = kCode39Lead;
        const int length = 8 + random.bounded(9);
        for (int n = 0; n < length; ++n)
            record.data += kCode39Chars.at(random.bounded(int(kCode39Chars.size())));
    }
    // Has to come before the quantity is appended: checkDigit takes digits only, and a comma would
    // spoil the sum.
    if (record.lead != kCode39Lead)
        record.data += checkDigit(record.data);
    if (random.bounded(100) < 40)
        record.data += ',' + QByteArray::number(1 + random.bounded(random.bounded(2) ? 9 : 120));
    return record;
}

} // namespace

char checkDigit(const QByteArray &digits)
{
    // Weights 3 and 1 alternate from the digit next to the check digit leftwards.
    int sum = 0;
    for (qsizetype n = 0; n < digits.size(); ++n) {
        const int weight = (digits.size() - n) % 2 == 1 ? 3 : 1;
        sum += (digits.at(n) - '0') * weight;
    }
    // 400638133393 sums to 89, so the digit is 10 - 9 = 1. The outer % 10 turns the 10 that a sum
    // ending in 0 gives into 0.
    return char('0' + (10 - sum % 10) % 10);
}

QList<ScannerRecord> generate(int count, const QDateTime &now, quint32 seed)
{
    QRandomGenerator random(seed);
    QList<qint64> ages;
    for (int n = 0; n < count; ++n)
        ages.append(random.bounded(kYearSecs));
    std::sort(ages.begin(), ages.end(), std::greater<>());
    // Whole seconds, rounded down, so even a record of age 0 is not after now.
    const QDateTime whole = now.addMSecs(-now.time().msec());
    QList<ScannerRecord> records;
    records.reserve(count);
    for (qint64 age : ages) {
        ScannerRecord record = makeRecord(random);
        record.time = whole.addSecs(-age);
        records.append(record);
    }
    return records;
}

} // namespace recordgenerator
