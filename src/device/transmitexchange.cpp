/*
 * Sends the settings in two stages: an erase frame with its answer and a settling pause, then the
 * settings frame piece by piece and a final answer. exchange returns early at the first failure,
 * and run closes the port behind it on each path. Both stages share awaitAnswer, which judges by
 * the number of waiting bytes, so old input must be drained between them.
 */
#include "transmitexchange.h"

#include "clock.h"
#include "frames.h"
#include "heldline.h"
#include "portopen.h"
#include "serialport.h"
#include "settingsimage.h"

TransmitExchange::TransmitExchange(HeldLine &line, Clock &clock)
    : m_line(line)
    , m_port(line.port())
    , m_clock(clock)
{
}

TransmitOutcome TransmitExchange::run(const QByteArray &password, SettingsImage &image)
{
    const TransmitOutcome outcome = exchange(password, image);
    m_port.close();
    return outcome;
}

TransmitOutcome TransmitExchange::exchange(const QByteArray &password, SettingsImage &image)
{
    const QByteArray eraseFrame = frames::eraseFrame(password);
    if (!openPort(m_line))
        return TransmitOutcome::PortError;

    if (!send(eraseFrame))
        return TransmitOutcome::LineFailed;
    eraseAnswerAwaited(true);
    const Wait erased = awaitAnswer(kEraseAnswerTimeoutMs);
    // Called before the result is looked at, so the listener hears the wait end on failure and
    // timeout too.
    eraseAnswerAwaited(false);
    if (erased == Wait::LineFailed)
        return TransmitOutcome::LineFailed;
    if (erased == Wait::TimedOut)
        return TransmitOutcome::NoEraseAnswer;

    // The scanner is busy erasing; its answer is not looked at, only waited out.
    m_clock.waitMs(kSettleMs);
    // Drops the erase answer; left in the buffer, it would count towards the final one.
    m_port.readAll();

    // Must come before settingsFrame, which builds the frame from the image.
    frames::fillTrailer(password, image);
    if (onSending)
        onSending();
    // Drained again for bytes that came during the callback, since the final check reads all that
    // is waiting.
    m_port.readAll();

    const QByteArray frame = frames::settingsFrame(password, image);
    const qsizetype headLength = frames::settingsFrameHead(password).size();
    if (!send(frame.first(headLength)))
        return TransmitOutcome::LineFailed;
    // The scanner takes the cells one character at a time: two for each cell, then the end marker.
    for (int n = 0; n <= SettingsImage::kChecksumCell; ++n) {
        progress.step(n, kProgressMaximum);
        // Cell n starts 2n characters after the head: cell 5 is at headLength + 10 and + 11.
        const qsizetype at = headLength + 2 * n;
        if (!send(frame.sliced(at, 1)) || !send(frame.sliced(at + 1, 1)))
            return TransmitOutcome::LineFailed;
    }
    progress.step(SettingsImage::kEndMarkerCell, kProgressMaximum);
    if (!send(frame.last(1)))
        return TransmitOutcome::LineFailed;
    progress.step(kProgressMaximum, kProgressMaximum);

    switch (awaitAnswer(kFinalAnswerTimeoutMs)) {
    case Wait::LineFailed:
        return TransmitOutcome::LineFailed;
    case Wait::TimedOut:
        return TransmitOutcome::NoFinalAnswer;
    case Wait::Answered:
        break;
    }
    return frames::isAck(m_port.readAll()) ? TransmitOutcome::Accepted : TransmitOutcome::NotAccepted;
}

TransmitExchange::Wait TransmitExchange::awaitAnswer(int timeoutMs)
{
    const qint64 start = m_clock.msecs();
    for (;;) {
        // Checked on each pass, as the port can close during a wait.
        if (!m_port.isOpen())
            return Wait::LineFailed;
        // With a threshold of 4, the fifth byte makes an answer.
        if (m_port.bytesWaiting() > kAnswerThreshold)
            return Wait::Answered;
        if (m_clock.msecs() - start >= timeoutMs)
            return Wait::TimedOut;
        // Waits only for the time left: start 1000, timeout 6000 and clock 3000 leave 4000 ms.
        m_clock.waitMsForBytes(m_port, int(start + timeoutMs - m_clock.msecs()));
    }
}

bool TransmitExchange::send(const QByteArray &bytes)
{
    return m_port.isOpen() && m_port.write(bytes);
}

void TransmitExchange::eraseAnswerAwaited(bool awaiting)
{
    if (onEraseAnswerAwaited)
        onEraseAnswerAwaited(awaiting);
}
