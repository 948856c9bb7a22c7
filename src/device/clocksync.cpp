#include "clocksync.h"

#include "clock.h"
#include "frames.h"
#include "serialport.h"

namespace {

constexpr int kLatestHour = 24;
constexpr int kLatestMinute = 60;
constexpr int kLatestSecond = 60;

} // namespace

ClockSync::ClockSync(SerialPort &port, Clock &clock)
    : m_port(port)
    , m_clock(clock)
{
}

ClockSyncResult ClockSync::run(int portNumber, const QByteArray &password, const QDateTime &time)
{
    const ClockSyncResult result = exchange(portNumber, password, time);
    m_port.close();
    return result;
}

ClockSyncResult ClockSync::exchange(int portNumber, const QByteArray &password, const QDateTime &time)
{
    const QByteArray timeChars = frames::timeChars(time);
    const QByteArray timeSetFrame = frames::timeSetFrame(password, timeChars);
    QByteArray answer;
    if (!sendTimeSet(portNumber, timeSetFrame, answer))
        return {ClockSyncOutcome::PortError, {}};
    if (answer.size() < kShortestReply)
        return {ClockSyncOutcome::NoAnswer, answer};
    if (!frames::isAck(answer))
        return {ClockSyncOutcome::NotConfirmed, answer};

    m_clock.waitSeconds(kReadBackPauseSeconds);
    m_port.write(frames::timeReadBackFrame(password, timeChars));
    if (!awaitReadBack())
        return {ClockSyncOutcome::NoReadBack, m_port.readAll()};
    QByteArray readBack = m_port.readAll();
    if (readBackConfirms(readBack, time.date()))
        return {ClockSyncOutcome::Confirmed, readBack};

    // The scanner's clock is not what was sent: send it once more and leave it at that.
    m_port.close();
    if (!sendTimeSet(portNumber, timeSetFrame, readBack))
        return {ClockSyncOutcome::PortError, readBack};
    return {ClockSyncOutcome::NotConfirmed, readBack};
}

bool ClockSync::sendTimeSet(int portNumber, const QByteArray &frame, QByteArray &answer)
{
    if (m_port.isOpen())
        m_port.close();
    if (!m_port.open(portNumber))
        return false;
    m_port.write(frame);
    for (int listen = 0; listen < kListens; ++listen) {
        answer += m_port.readAll();
        m_clock.waitMs(kListenMs);
    }
    return true;
}

bool ClockSync::awaitReadBack()
{
    const qint64 start = m_clock.msecs();
    while (m_port.bytesWaiting() < kReadBackLength) {
        if (!m_port.isOpen() || m_clock.msecs() - start >= kReadBackTimeoutMs)
            return false;
        m_clock.pollStep();
    }
    return true;
}

bool readBackConfirms(const QByteArray &answer, const QDate &dateSent)
{
    constexpr int kFirst = 1; // after the STX
    constexpr int kFields = 6;
    if (answer.size() < kFirst + kFields)
        return false;
    int value[kFields];
    for (int n = 0; n < kFields; ++n)
        value[n] = quint8(answer.at(kFirst + n)) - 16;
    const bool sameDate =
        value[0] + 2000 == dateSent.year() && value[1] == dateSent.month() && value[2] == dateSent.day();
    return sameDate && value[3] <= kLatestHour && value[4] <= kLatestMinute && value[5] <= kLatestSecond;
}
