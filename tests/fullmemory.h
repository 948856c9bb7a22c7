// A scanner's full memory of 224 KB: the records file for orvix-scanner-sim and the stream it uploads.
#pragma once

#include <QByteArray>
#include <QDateTime>

struct FullMemory
{
    static constexpr int kRecords = 10000;
    static constexpr int kBytes = 224 * 1024;

    QByteArray recordsFile; // "YYYY-MM-DD HH:MM:SS,DATA" a line
    QByteArray stream;      // as the simulator with its default machine ID sends it
};

inline FullMemory fullMemory()
{
    // Data of 14 digits, the last ones 13, so that the stream comes to the very byte.
    constexpr int kLongRecords = 9362;
    FullMemory memory;
    memory.stream = QByteArray("\x02"
                               "ORVIX001")
                    + QByteArray::number(FullMemory::kRecords);
    const QDateTime first(QDate(2024, 1, 1), QTime(0, 0));
    for (int n = 0; n < FullMemory::kRecords; ++n) {
        const QDateTime time = first.addSecs(n * 37);
        const QByteArray data = QByteArray::number(n).rightJustified(n < kLongRecords ? 14 : 13, '0');
        memory.recordsFile += time.toString("yyyy-MM-dd HH:mm:ss").toLatin1() + ',' + data + '\n';
        const QDate d = time.date();
        const QTime t = time.time();
        for (int value : {d.year() - 2000, d.month(), d.day(), t.hour(), t.minute(), t.second()})
            memory.stream += char(value + 16);
        memory.stream += 'A' + data + ",\r";
    }
    return memory;
}
