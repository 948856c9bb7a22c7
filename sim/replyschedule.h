// Answers on their way to the PC: each leaves after the one before, at the line rate or at once.
#pragma once

#include <QByteArray>
#include <deque>
#include <optional>

class ReplySchedule
{
public:
    // Bytes a second for what is queued from now on; 0 sends each answer at once.
    void setBytesPerSecond(int rate) { m_rate = rate; }
    int bytesPerSecond() const { return m_rate; }

    // Queues bytes that start no earlier than notBeforeMs, and not before the line is free.
    void add(const QByteArray &bytes, qint64 notBeforeMs);
    // Everything that has reached the PC by nowMs; it leaves the schedule.
    QByteArray takeDue(qint64 nowMs);
    // When the next byte arrives; nothing when the schedule is empty.
    std::optional<qint64> nextDueMs() const;
    // When the last queued byte has arrived.
    qint64 lineFreeMs() const { return m_lineFreeMs; }
    bool isEmpty() const { return m_segments.empty(); }
    // Drops everything not yet arrived; the line is free at once.
    void clear();

private:
    struct Segment
    {
        QByteArray bytes;
        qint64 startMs = 0;
        int rate = 0;
        qsizetype taken = 0;
    };

    static qsizetype arrivedBy(const Segment &segment, qint64 nowMs);
    static qint64 arrivalOf(const Segment &segment, qsizetype index);

    std::deque<Segment> m_segments;
    int m_rate = 0;
    qint64 m_lineFreeMs = 0;
};
