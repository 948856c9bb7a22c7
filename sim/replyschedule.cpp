/*
 * Works out by arithmetic when queued bytes arrive, with no clock or timer of its own. add starts
 * each segment no earlier than the end of the one before, so takeDue can stop at the first
 * unfinished segment and nextDueMs need only look at the front.
 */
#include "replyschedule.h"

#include <algorithm>

qsizetype ReplySchedule::arrivedBy(const Segment &segment, qint64 nowMs)
{
    if (nowMs < segment.startMs)
        return 0;
    if (segment.rate <= 0)
        return segment.bytes.size();
    return std::min<qint64>(segment.bytes.size(), (nowMs - segment.startMs) * segment.rate / 1000);
}

// Byte index (from 0) has fully arrived once index + 1 bytes' worth of line time has passed.
qint64 ReplySchedule::arrivalOf(const Segment &segment, qsizetype index)
{
    if (segment.rate <= 0)
        return segment.startMs;
    // Rounded up to agree with arrivedBy: at 1920 bytes a second byte 9 arrives at 6 ms, since by
    // 5 ms only 9 whole bytes have.
    return segment.startMs + (qint64(index + 1) * 1000 + segment.rate - 1) / segment.rate;
}

void ReplySchedule::add(const QByteArray &bytes, qint64 notBeforeMs)
{
    if (bytes.isEmpty())
        return;
    // The segment keeps its own rate, so a later setBytesPerSecond leaves queued bytes alone.
    Segment segment{bytes, std::max(notBeforeMs, m_lineFreeMs), m_rate};
    m_lineFreeMs = arrivalOf(segment, bytes.size() - 1);
    m_segments.push_back(std::move(segment));
}

QByteArray ReplySchedule::takeDue(qint64 nowMs)
{
    QByteArray due;
    while (!m_segments.empty()) {
        Segment &front = m_segments.front();
        const qsizetype arrived = arrivedBy(front, nowMs);
        if (arrived > front.taken) {
            due += front.bytes.mid(front.taken, arrived - front.taken);
            front.taken = arrived;
        }
        if (front.taken < front.bytes.size())
            break;
        m_segments.pop_front();
    }
    return due;
}

std::optional<qint64> ReplySchedule::nextDueMs() const
{
    if (m_segments.empty())
        return std::nullopt;
    const Segment &front = m_segments.front();
    return arrivalOf(front, front.taken);
}

void ReplySchedule::clear()
{
    m_segments.clear();
    // Otherwise the next answer would wait for bytes that were dropped.
    m_lineFreeMs = 0;
}
