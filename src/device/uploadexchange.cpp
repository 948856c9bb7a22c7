#include "uploadexchange.h"

#include "barcycle.h"
#include "clock.h"
#include "frames.h"
#include "heldline.h"
#include "linkcheck.h"
#include "portopen.h"
#include "serialport.h"

#include <algorithm>

UploadExchange::UploadExchange(HeldLine &line, Clock &clock)
    : m_line(line)
    , m_port(line.port())
    , m_clock(clock)
{
}

UploadResult UploadExchange::run(const QByteArray &password)
{
    UploadResult result = exchange(password);
    m_port.close();
    return result;
}

UploadResult UploadExchange::exchange(const QByteArray &password)
{
    const LinkCheckResult link =
        LinkCheck(m_line, m_clock).run(password, LinkCheck::Waiting::Discard, LinkCheck::Afterwards::Close);
    if (link.outcome == LinkCheckOutcome::PortError)
        return {UploadOutcome::PortError, {}, {}};
    if (link.outcome == LinkCheckOutcome::NoReply)
        return {UploadOutcome::NoLink, {}, {}};

    if (!openPort(m_line))
        return {UploadOutcome::PortError, {}, {}};
    m_port.write(frames::dataRequestFrame(password));
    if (!awaitFirstByte())
        return {UploadOutcome::NoFirstByte, {}, {}};

    if (onReceiving)
        onReceiving();
    QByteArray stream;
    UploadTally tally;
    const UploadOutcome outcome = receive(stream, tally);
    if (outcome != UploadOutcome::Received)
        return {outcome, stream, atBestIncomplete(tally.verdict())};
    return {outcome, stream, tally.verdict()};
}

bool UploadExchange::awaitFirstByte()
{
    const qint64 start = m_clock.msecs();
    for (;;) {
        const qint64 waiting = m_port.bytesWaiting();
        // A port that is gone will bring nothing; there is no point waiting out the 5 s.
        if (!m_port.isOpen())
            return false;
        if (waiting > 0)
            return true;
        if (m_clock.msecs() - start > kFirstByteTimeoutMs)
            return false;
        m_clock.waitForBytes(m_port, int(start + kFirstByteTimeoutMs + 1 - m_clock.msecs()));
    }
}

UploadOutcome UploadExchange::receive(QByteArray &stream, UploadTally &tally)
{
    BarCycle bar(progress);
    bar.set(0);
    QByteArray block;
    block.reserve(kBlockBufferSize + 2 * kBlockThreshold);
    // The stream grows as it would, but never past room for the limit.
    auto joinBlock = [&] {
        const qsizetype needed = stream.size() + block.size();
        if (needed > stream.capacity())
            stream.reserve(std::min(std::max(needed, 2 * stream.capacity()), std::max(needed, byteLimit)));
        stream += block;
    };
    // false once more than the limit came: the stream keeps the bytes up to it.
    auto take = [&] {
        QByteArray taken = m_port.readAll();
        const qsizetype room = byteLimit - tally.size();
        const bool beyond = taken.size() > room;
        if (beyond)
            taken.truncate(room);
        block += taken;
        tally.add(taken);
        if (onBlock && !taken.isEmpty())
            onBlock(taken);
        return !beyond;
    };
    // The silence is counted from the last byte that came, the first one to begin with: a scanner
    // slow to start, or pausing between two blocks, is not cut off while it is still sending.
    qint64 lastByteMs = m_clock.msecs();
    qint64 waitingBefore = 0;
    bool lookedWhileQuiet = false;
    for (;;) {
        // Looked at after the count, which is where a failing port closes itself.
        const qint64 waiting = m_port.bytesWaiting();
        if (!m_port.isOpen()) {
            joinBlock();
            return UploadOutcome::LineLost;
        }
        if (waiting > kBlockThreshold) {
            if (!take()) {
                joinBlock();
                return UploadOutcome::TooLong;
            }
            if (block.size() > kBlockBufferSize) {
                joinBlock();
                block.clear();
            }
            bar.advance();
            lastByteMs = m_clock.msecs();
            waitingBefore = 0;
            lookedWhileQuiet = false;
            bar.serve();
            continue;
        }
        const qint64 quietMs = m_clock.msecs() - lastByteMs;
        if (waiting != waitingBefore) {
            waitingBefore = waiting;
            lastByteMs = m_clock.msecs();
            lookedWhileQuiet = false;
        } else if (quietMs > kSilenceMs) {
            break;
        } else if (quietAfterCompleteMs > 0 && quietMs >= quietAfterCompleteMs && !lookedWhileQuiet) {
            // Taken without counting as a byte that came: the silence runs on from the last one.
            if (!take()) {
                joinBlock();
                return UploadOutcome::TooLong;
            }
            waitingBefore = 0;
            lookedWhileQuiet = true;
            if (tally.verdict().complete())
                break;
        }
        qint64 untilMs = lastByteMs + kSilenceMs + 1;
        if (quietAfterCompleteMs > 0 && !lookedWhileQuiet)
            untilMs = std::min(untilMs, lastByteMs + quietAfterCompleteMs);
        m_clock.waitForBytes(m_port, int(untilMs - m_clock.msecs()));
    }
    const bool within = take();
    joinBlock();
    return within ? UploadOutcome::Received : UploadOutcome::TooLong;
}
