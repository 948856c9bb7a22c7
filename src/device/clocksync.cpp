/*
 * Sets the scanner's clock and reads it back over a single port. The set path sends a time-set
 * frame, requires an ACK, pauses, then sends a read-back frame and judges the answer; the outer
 * call closes the port on every way out of it. Reading the clock alone sends just the read-back
 * frame. Both paths share the timed wait for an answer and the decoding of its six fields, but a
 * confirmation is judged more loosely than a conversion to a date and time.
 */
#include "clocksync.h"

#include "clock.h"
#include "frames.h"
#include "heldline.h"
#include "portopen.h"
#include "serialport.h"

#include <array>

namespace {

// These bounds are inclusive and serve the confirmation only; the conversion to a time leaves the
// ranges to QTime.
constexpr int kLatestHour = 24;
constexpr int kLatestMinute = 60;
constexpr int kLatestSecond = 60;
constexpr int kFirstField = 1; // after the STX
constexpr int kFieldCount = 6;
constexpr int kCodeOffset = 16;
constexpr int kCentury = 2000;
constexpr int kLatestYearInCentury = 99;

using Fields = std::array<int, kFieldCount>;

// Year in the century, month, day, hour, minute and second; nothing when the answer is too short.
std::optional<Fields> readBackFields(const QByteArray &answer)
{
    // Indexes 1 to 6 are read, so seven bytes are the least that keeps at() in range.
    if (answer.size() < kFirstField + kFieldCount)
        return std::nullopt;
    Fields value{};
    // The cast keeps bytes above 127 positive. A byte of 41 gives 25; one below 16 gives a
    // negative value, which the callers have to judge.
    for (int n = 0; n < kFieldCount; ++n)
        value[n] = quint8(answer.at(kFirstField + n)) - kCodeOffset;
    return value;
}

} // namespace

ClockSync::ClockSync(HeldLine &line, Clock &clock)
    : m_line(line)
    , m_port(line.port())
    , m_clock(clock)
{
}

ClockSyncResult ClockSync::run(const QByteArray &password, const QDateTime &time)
{
    const ClockSyncResult result = exchange(password, time);
    m_port.close();
    return result;
}

ClockSyncResult ClockSync::exchange(const QByteArray &password, const QDateTime &time)
{
    const QByteArray timeChars = frames::timeChars(time);
    const QByteArray timeSetFrame = frames::timeSetFrame(password, timeChars);
    QByteArray answer;
    if (!sendTimeSet(timeSetFrame, answer))
        return {ClockSyncOutcome::PortError, {}};
    if (answer.size() < kShortestReply)
        return {ClockSyncOutcome::NoAnswer, answer};
    // The whole answer must equal the ACK frame, so an ACK with extra bytes around it ends here
    // too.
    if (!frames::isAck(answer))
        return {ClockSyncOutcome::NotAcknowledged, answer};

    m_clock.waitSeconds(kReadBackPauseSeconds);
    // The frame repeats the time characters of the time-set frame, although more than a second has
    // passed.
    m_port.write(frames::timeReadBackFrame(password, timeChars));
    if (!awaitReadBack())
        return {ClockSyncOutcome::NoReadBack, m_port.readAll()};
    QByteArray readBack = m_port.readAll();
    if (readBackConfirms(readBack, time.date()))
        return {ClockSyncOutcome::Confirmed, readBack};

    // The scanner's clock is not what was sent: send it once more and leave it at that.
    m_port.close();
    // The second answer is appended to the read-back bytes and not judged; the outcome is
    // NotConfirmed whatever it says.
    if (!sendTimeSet(timeSetFrame, readBack))
        return {ClockSyncOutcome::PortError, readBack};
    return {ClockSyncOutcome::NotConfirmed, readBack};
}

ClockReading ClockSync::readClock(const QByteArray &password, const QDateTime &pcTime)
{
    if (!openPort(m_line))
        return {ClockReadOutcome::PortError, {}, {}};
    m_port.write(frames::timeReadBackFrame(password, frames::timeChars(pcTime)));
    const bool answered = awaitReadBack();
    // Read before the close and before the timeout is judged, so that a partial answer still
    // reaches the caller.
    const QByteArray answer = m_port.readAll();
    m_port.close();
    if (!answered)
        return {ClockReadOutcome::NoReadBack, {}, answer};
    const std::optional<QDateTime> time = readBackTime(answer);
    if (!time)
        return {ClockReadOutcome::NotATime, {}, answer};
    return {ClockReadOutcome::Read, *time, answer};
}

bool ClockSync::sendTimeSet(const QByteArray &frame, QByteArray &answer)
{
    if (!reopenLine(m_line))
        return false;
    m_port.write(frame);
    // Looking comes before waiting: the looks fall at about 0, 50 and so on to 450 ms, and the
    // last wait ends the listen.
    for (int listen = 0; listen < kListens; ++listen) {
        answer += m_port.readAll();
        m_clock.waitMs(kListenMs);
    }
    return true;
}

bool ClockSync::awaitReadBack()
{
    // One start time serves the whole wait, so bytes trickling in do not extend it: with 1200 ms
    // gone, the next wait is given 1800.
    const qint64 start = m_clock.msecs();
    while (m_port.bytesWaiting() < kReadBackLength) {
        if (!m_port.isOpen() || m_clock.msecs() - start >= kReadBackTimeoutMs)
            return false;
        m_clock.waitForBytes(m_port, int(start + kReadBackTimeoutMs - m_clock.msecs()));
    }
    return true;
}

bool readBackConfirms(const QByteArray &answer, const QDate &dateSent)
{
    const std::optional<Fields> fields = readBackFields(answer);
    if (!fields)
        return false;
    const Fields &value = *fields;
    // For 7 March 2025 the bytes must be 41, 19 and 23, which decode to 25, 3 and 7.
    const bool sameDate =
        value[0] + kCentury == dateSent.year() && value[1] == dateSent.month() && value[2] == dateSent.day();
    return sameDate && value[3] <= kLatestHour && value[4] <= kLatestMinute && value[5] <= kLatestSecond;
}

std::optional<QDateTime> readBackTime(const QByteArray &answer)
{
    const std::optional<Fields> fields = readBackFields(answer);
    if (!fields)
        return std::nullopt;
    const Fields &value = *fields;
    // QDate would accept 1999 or 2100, so a year outside the century has to be refused here.
    if (value[0] < 0 || value[0] > kLatestYearInCentury)
        return std::nullopt;
    const QDate date(kCentury + value[0], value[1], value[2]);
    const QTime time(value[3], value[4], value[5]);
    // Hour 24 or second 60 is refused here, though readBackConfirms lets it pass.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}
