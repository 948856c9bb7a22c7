/*
 * Plays the scanner's end of the line: what the PC writes comes in through receive, and the answer
 * goes out through takeDue once its time has come. receive gathers bytes into frames, takeFrame
 * finds the answer and bends it by the faults that are set, and schedule queues it in m_schedule.
 * Times are milliseconds on the line's clock, handed in by the caller; pcNow serves only the
 * scanner's own clock, kept as an offset. An endless upload goes on only while takeDue is called,
 * as that is where its next piece is queued.
 */
#include "scannermodel.h"

#include "simframes.h"

#include <algorithm>
#include <utility>

namespace {

// Longer than any frame the utility sends; a runaway frame is dropped rather than grown.
constexpr int kMaxFrameLength = 300;
constexpr int kCommandLetterIndex = 8; // in the body: eight password characters, then the letter
// Counts from the STX of the whole frame, unlike the letter index above; the "Z" itself stands at
// index 9.
constexpr int kNibbleStart = 10;       // STX, password, "Z"

} // namespace

ScannerModel::ScannerModel()
    : m_password(simframes::filledPassword({}))
    , m_machineId(kDefaultMachineId)
{
    m_schedule.setBytesPerSecond(kLineRateBytesPerSecond);
}

void ScannerModel::setPassword(const QByteArray &password)
{
    m_password = simframes::filledPassword(password);
}

void ScannerModel::setMachineId(const QByteArray &id)
{
    // Exactly 8 characters, because nothing in the upload header separates the id from the count
    // after it.
    m_machineId = id.left(kMachineIdLength).leftJustified(kMachineIdLength, ' ');
}

void ScannerModel::setDocked(bool docked)
{
    m_docked = docked;
    // Password, records, settings and clock offset outlast this. A half-received frame must go, or
    // the first bytes after docking would be added to it.
    if (!docked) {
        m_schedule.clear();
        m_frame.clear();
        m_endlessUpload = false;
    }
}

QByteArray ScannerModel::takeDue(qint64 atMs)
{
    // Taken before the refill, which queues more only on an empty schedule.
    QByteArray due = m_schedule.takeDue(atMs);
    continueEndlessUpload();
    return due;
}

void ScannerModel::continueEndlessUpload()
{
    // Some tens of kilobytes at a time, so that what waits for the line stays small.
    constexpr qsizetype kPiece = 32 * 1024;
    if (!m_endlessUpload || !m_schedule.isEmpty())
        return;
    static const ScannerRecord kFiller{QDateTime(QDate(2024, 5, 17), QTime(12, 0)), 'A', "4006381333931"};
    QByteArray more;
    while (more.size() < kPiece) {
        // The index runs on from piece to piece and is reduced by the list's present size, so it
        // stays valid when the list changes in between: with three records, 4 gives record 1. The
        // filler avoids a division by zero on an empty list.
        const ScannerRecord &record = m_records.isEmpty() ? kFiller : m_records.at(m_endlessNext++ % m_records.size());
        more += simframes::timeChars(record.time);
        more += record.lead;
        more += record.data;
        more += ",\r";
    }
    // Time 0 adds no wait of its own. A piece ends on a whole record, so it may run past kPiece;
    // at 1920 bytes a second 32 KiB last about 17 seconds.
    m_schedule.add(more, 0);
}

void ScannerModel::setFullSpeed(bool fullSpeed)
{
    m_schedule.setBytesPerSecond(fullSpeed ? 0 : kLineRateBytesPerSecond);
}

QByteArray ScannerModel::garbageAnswer()
{
    // At least ten bytes, so that even a read-back wait sees "enough", and no frame at all.
    return QByteArrayLiteral("\x7F\x02\xFE\x0D\x15\x06~~\x80?\x03\x01");
}

QByteArray ScannerModel::uploadStream() const
{
    QByteArray stream;
    // The header is 14 bytes: STX, 8 of id and 5 digits, "00003" for three records. No checksum
    // and no ETX close the stream.
    stream += simframes::STX;
    stream += m_machineId;
    stream += QByteArray::number(qMin<qsizetype>(m_records.size(), kMaxRecords)).rightJustified(5, '0');
    for (const ScannerRecord &record : m_records) {
        stream += simframes::timeChars(record.time);
        stream += record.lead;
        stream += record.data;
        stream += ",\r";
    }
    return stream;
}

void ScannerModel::receive(const QByteArray &bytes, qint64 atMs, const QDateTime &pcNow)
{
    // Out of its cradle, or the line going away: nothing reaches the scanner.
    if (!m_docked || m_hangUpAtMs)
        return;
    for (char c : bytes) {
        // A new STX starts over: an unfinished frame before it is lost, as on the real line.
        if (c == simframes::STX) {
            m_frame = QByteArray(1, c);
            continue;
        }
        // Outside a frame nothing is collected, which also swallows the rest of a frame dropped as
        // too long.
        if (m_frame.isEmpty())
            continue;
        m_frame += c;
        if (c == simframes::ETX) {
            // Emptied first, so that a callback run from takeFrame finds no frame half done.
            const QByteArray frame = std::exchange(m_frame, {});
            takeFrame(frame, atMs, pcNow);
        } else if (m_frame.size() > kMaxFrameLength) {
            m_frame.clear();
        }
    }
}

void ScannerModel::takeFrame(const QByteArray &frame, qint64 atMs, const QDateTime &pcNow)
{
    Answer answer;
    // The first fault set wins. Under these three the command is not carried out: an erase keeps
    // the records, a settings frame is not stored.
    if (m_faults.silent) {
        answer.note = QStringLiteral("silent");
    } else if (m_faults.nak) {
        answer = {simframes::nak(), QStringLiteral("refusing everything")};
    } else if (m_faults.garbage) {
        answer = {garbageAnswer(), QStringLiteral("answering garbage")};
    } else {
        answer = answerTo(frame, pcNow);
        if (m_faults.extraByte)
            answer.bytes += kExtraByte;
    }
    // The faults must change the answer before it is queued; the hang-up time can be worked out
    // only after, from when the line is free again.
    const bool hangUp = answer.upload && applyUploadFaults(answer);
    schedule(answer, atMs);
    if (answer.upload && m_faults.endless) {
        m_endlessUpload = true;
        m_endlessNext = 0;
    }
    // The answer's own start is the lower bound, for a hang-up after 0 bytes queues nothing. Once
    // this is set, receive ignores all input, even before the line is gone.
    if (hangUp)
        m_hangUpAtMs = std::max(m_schedule.lineFreeMs(), atMs + answer.delayMs) + kHangUpDelayMs;
    // Reports the bytes as the faults left them; of an endless upload only the first stream is
    // told.
    if (onExchange)
        onExchange(masked(frame), answer.bytes, answer.note);
}

bool ScannerModel::applyUploadFaults(Answer &answer)
{
    const qsizetype whole = answer.bytes.size();
    if (m_faults.cutAfterBytes >= 0)
        answer.bytes.truncate(m_faults.cutAfterBytes);
    // The flag is spent only while this fault is set. With both cuts set the shorter wins: 400
    // always and 100 once leave 100 bytes, then 400 on later uploads.
    if (m_faults.cutOnceAfterBytes >= 0 && !std::exchange(m_cutOnceSpent, true))
        answer.bytes.truncate(m_faults.cutOnceAfterBytes);
    if (answer.bytes.size() < whole)
        answer.note += QStringLiteral(", cut after %1 of %2 bytes").arg(answer.bytes.size()).arg(whole);
    answer.delayMs = m_faults.slowFirstByteMs;
    // Compared after the cuts: an upload cut to 400 bytes never reaches a hang-up at 500, while
    // one of exactly 500 does.
    if (m_faults.hangUpAfterBytes < 0 || answer.bytes.size() < m_faults.hangUpAfterBytes)
        return false;
    answer.bytes.truncate(m_faults.hangUpAfterBytes);
    answer.note += QStringLiteral(", the line goes away after %1 bytes").arg(answer.bytes.size());
    return true;
}

void ScannerModel::schedule(const Answer &answer, qint64 atMs)
{
    // At least two bytes are needed for two halves; 101 bytes split into 50 and 51. The second
    // half is timed from the line's free time, so the first must be queued before that is read.
    if (answer.upload && m_faults.stallMs > 0 && answer.bytes.size() > 1) {
        const qsizetype half = answer.bytes.size() / 2;
        m_schedule.add(answer.bytes.left(half), atMs + answer.delayMs);
        m_schedule.add(answer.bytes.mid(half), m_schedule.lineFreeMs() + m_faults.stallMs);
        return;
    }
    m_schedule.add(answer.bytes, atMs + answer.delayMs);
}

ScannerModel::Answer ScannerModel::answerTo(const QByteArray &frame, const QDateTime &pcNow)
{
    QByteArray body;
    switch (simframes::checkCommand(frame, &body)) {
    case simframes::CommandCheck::Good:
        return answerCommand(body, pcNow);
    case simframes::CommandCheck::BadChecksum:
        return {simframes::nak(), QStringLiteral("wrong checksum")};
    // A whole settings frame lands here: where CR would stand it has a nibble character of its
    // checksum.
    case simframes::CommandCheck::NoLayout:
        break;
    }
    // The settings frame carries its checksum inside the data, and no CR.
    if (frame.size() > kNibbleStart && frame.at(kNibbleStart - 1) == 'Z')
        return answerSettings(frame);
    return {simframes::nak(), QStringLiteral("not a frame")};
}

ScannerModel::Answer ScannerModel::answerCommand(const QByteArray &body, const QDateTime &pcNow)
{
    // "P" first is the login; a link check has its "P" last.
    if (body.size() == kCommandLetterIndex + 1 && body.startsWith('P') && body.mid(1) == m_password)
        return {simframes::ack(), QStringLiteral("login")};
    if (body.size() <= kCommandLetterIndex)
        return {simframes::nak(), QStringLiteral("too short")};

    const char letter = body.at(kCommandLetterIndex);
    const QByteArray params = body.mid(kCommandLetterIndex + 1);
    const bool passwordOk = body.left(kCommandLetterIndex) == m_password;
    int paramLength = 0;
    // This pass only fixes the parameters' length. Nothing is changed until length and password
    // have passed, so a command refused for either leaves the scanner as it was.
    switch (letter) {
    case 'P':
    case 'E':
    case 'D':
        paramLength = 0;
        break;
    case 'T':
    case 'R':
        paramLength = simframes::kTimeCharCount;
        break;
    case 'C':
        paramLength = simframes::kPasswordLength;
        break;
    default:
        return {simframes::nak(), QStringLiteral("unknown command")};
    }
    const QString name = QString(QChar(letter));
    if (params.size() != paramLength)
        return {simframes::nak(), name + QStringLiteral(": wrong length")};
    if (!passwordOk)
        return {simframes::nak(), name + QStringLiteral(": wrong password")};

    switch (letter) {
    case 'E':
        // The records are gone at once; only the acknowledgement waits.
        m_records.clear();
        return {simframes::ack(), QStringLiteral("erase"), m_eraseDelayMs};
    case 'D':
        return {uploadStream(), QStringLiteral("upload of %1 records").arg(m_records.size()), 0, true};
    case 'T': {
        const std::optional<QDateTime> time = simframes::fromTimeChars(params);
        if (!time)
            return {simframes::nak(), QStringLiteral("time set: no such time")};
        // With the PC at 12:00:00, setting 12:05:00 stores 300, and later readings run 300 seconds
        // ahead of the PC.
        m_clockOffsetSecs = pcNow.secsTo(*time);
        return {simframes::ack(), QStringLiteral("time set to ") + time->toString(Qt::ISODate)};
    }
    case 'R':
        // Exactly ten bytes: a wait for ten leaves nothing behind.
        return {simframes::frame(simframes::timeChars(scannerTime(pcNow))), QStringLiteral("time read back")};
    case 'C':
        // The length check has made this exactly 8 characters, so no filling is needed. The next
        // frame must already carry the new password.
        m_password = params;
        return {simframes::ack(), QStringLiteral("password changed")};
    default:
        return {simframes::ack(), QStringLiteral("link check")};
    }
}

ScannerModel::Answer ScannerModel::answerSettings(const QByteArray &frame)
{
    if (frame.size() != simframes::kSettingsFrameLength)
        return {simframes::nak(), QStringLiteral("settings: wrong length")};
    if (frame.mid(1, simframes::kPasswordLength) != m_password)
        return {simframes::nak(), QStringLiteral("settings: wrong password")};
    const std::optional<QByteArray> cells = simframes::settingsCells(frame);
    if (!cells)
        return {simframes::nak(), QStringLiteral("settings: not a nibble character")};
    if (quint8(cells->at(simframes::kImageBytes)) != simframes::imageChecksum(m_password, *cells))
        return {simframes::nak(), QStringLiteral("settings: wrong image checksum")};
    // 129 cells and the end marker make the 130 of kSettingsCells. The callback below runs before
    // the acknowledgement is queued.
    m_settings = *cells + simframes::ETX;
    ++m_settingsAccepted;
    if (onSettingsAccepted)
        onSettingsAccepted(m_settings);
    return {simframes::ack(), QStringLiteral("settings accepted")};
}

QByteArray ScannerModel::masked(const QByteArray &frame) const
{
    // Passwords stay out of any log. The frames the utility sends are told apart by their length;
    // of anything else only STX and ETX are shown.
    QByteArray copy = frame;
    auto hide = [&copy](int from, int length) {
        for (int n = from; n < from + length && n < copy.size(); ++n)
            copy[n] = '*';
    };
    const int size = int(frame.size());
    switch (size) {
    case 13: // login, link check, erase, data request: the letter may stand first or last
        hide(1, 9);
        // The checksum is summed over the password, so it is hidden as well.
        hide(size - 2, 1);
        break;
    case 19: // time set, read back
        hide(1, simframes::kPasswordLength);
        hide(size - 2, 1);
        break;
    case 21: // password change
        hide(1, simframes::kPasswordLength);
        // The new password starts after the letter at index 9, which stays readable.
        hide(10, simframes::kPasswordLength);
        hide(size - 2, 1);
        break;
    case simframes::kSettingsFrameLength:
        hide(1, simframes::kPasswordLength);
        break;
    default:
        hide(1, size - 2);
        break;
    }
    return copy;
}
