#include "scannermodel.h"

#include "frames.h"

#include <utility>

namespace {

// Longer than any frame the utility sends; a runaway frame is dropped rather than grown.
constexpr int kMaxFrameLength = 300;
constexpr int kCommandLetterIndex = 8; // in the body: eight password characters, then the letter
constexpr int kTimeFieldCount = 6;
constexpr int kNibbleStart = 10; // STX, password, "Z"

QByteArray ack()
{
    return frames::ackFrame();
}

QByteArray nak()
{
    return frames::nakFrame();
}

int nibbleValue(char c)
{
    return c >= 0x30 && c <= 0x3F ? c - 0x30 : -1;
}

std::optional<QDateTime> decodeTime(const QByteArray &chars)
{
    int v[kTimeFieldCount];
    for (int n = 0; n < kTimeFieldCount; ++n)
        v[n] = quint8(chars.at(n)) - 16;
    const QDate date(2000 + v[0], v[1], v[2]);
    const QTime time(v[3], v[4], v[5]);
    if (v[0] < 0 || !date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}

// A frame with CR, checksum and ETX after its body; the settings frame has none of that.
bool hasCommandShape(const QByteArray &frame)
{
    return frame.size() >= 5 && frame.at(frame.size() - 3) == frames::CR;
}

} // namespace

ScannerModel::ScannerModel()
    : m_password(frames::filledPassword({}))
    , m_machineId(kDefaultMachineId)
{
    m_schedule.setBytesPerSecond(kLineRateBytesPerSecond);
}

void ScannerModel::setPassword(const QByteArray &password)
{
    m_password = frames::filledPassword(password);
}

void ScannerModel::setMachineId(const QByteArray &id)
{
    m_machineId = id.left(kMachineIdLength).leftJustified(kMachineIdLength, ' ');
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
    stream += frames::STX;
    stream += m_machineId;
    stream += QByteArray::number(qMin<qsizetype>(m_records.size(), kMaxRecords)).rightJustified(5, '0');
    for (const ScannerRecord &record : m_records) {
        stream += frames::timeChars(record.time);
        stream += record.lead;
        stream += record.data;
        stream += ",\r";
    }
    return stream;
}

void ScannerModel::receive(const QByteArray &bytes, qint64 atMs, const QDateTime &pcNow)
{
    for (char c : bytes) {
        // A new STX starts over: an unfinished frame before it is lost, as on the real line.
        if (c == frames::STX) {
            m_frame = QByteArray(1, c);
            continue;
        }
        if (m_frame.isEmpty())
            continue;
        m_frame += c;
        if (c == frames::ETX) {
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
    if (m_faults.silent) {
        answer.note = QStringLiteral("silent");
    } else if (m_faults.nak) {
        answer = {nak(), QStringLiteral("refusing everything")};
    } else if (m_faults.garbage) {
        answer = {garbageAnswer(), QStringLiteral("answering garbage")};
    } else {
        answer = answerTo(frame, pcNow);
        if (m_faults.extraByte)
            answer.bytes += kExtraByte;
    }
    if (answer.upload) {
        if (m_faults.cutAfterBytes >= 0)
            answer.bytes.truncate(m_faults.cutAfterBytes);
        answer.delayMs = m_faults.slowFirstByteMs;
    }
    schedule(answer, atMs);
    if (onExchange)
        onExchange(masked(frame), answer.bytes, answer.note);
}

void ScannerModel::schedule(const Answer &answer, qint64 atMs)
{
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
    if (hasCommandShape(frame)) {
        const QByteArray body = frame.mid(1, frame.size() - 4);
        if (frames::checksum(body) != frame.at(frame.size() - 2))
            return {nak(), QStringLiteral("wrong checksum")};
        return answerCommand(body, pcNow);
    }
    if (frame.size() > kNibbleStart && frame.at(kNibbleStart - 1) == 'Z')
        return answerSettings(frame);
    return {nak(), QStringLiteral("not a frame")};
}

ScannerModel::Answer ScannerModel::answerCommand(const QByteArray &body, const QDateTime &pcNow)
{
    // "P" first is the login; a link check has its "P" last.
    if (body.size() == kCommandLetterIndex + 1 && body.startsWith('P') && body.mid(1) == m_password)
        return {ack(), QStringLiteral("login")};
    if (body.size() <= kCommandLetterIndex)
        return {nak(), QStringLiteral("too short")};

    const char letter = body.at(kCommandLetterIndex);
    const QByteArray params = body.mid(kCommandLetterIndex + 1);
    const bool passwordOk = body.left(kCommandLetterIndex) == m_password;
    int paramLength = 0;
    switch (letter) {
    case 'P':
    case 'E':
    case 'D':
        paramLength = 0;
        break;
    case 'T':
    case 'R':
        paramLength = kTimeFieldCount;
        break;
    case 'C':
        paramLength = frames::kPasswordLength;
        break;
    default:
        return {nak(), QStringLiteral("unknown command")};
    }
    const QString name = QString(QChar(letter));
    if (params.size() != paramLength)
        return {nak(), name + QStringLiteral(": wrong length")};
    if (!passwordOk)
        return {nak(), name + QStringLiteral(": wrong password")};

    switch (letter) {
    case 'E':
        m_records.clear();
        return {ack(), QStringLiteral("erase"), m_eraseDelayMs};
    case 'D':
        return {uploadStream(), QStringLiteral("upload of %1 records").arg(m_records.size()), 0, true};
    case 'T': {
        const std::optional<QDateTime> time = decodeTime(params);
        if (!time)
            return {nak(), QStringLiteral("time set: no such time")};
        m_clockOffsetSecs = pcNow.secsTo(*time);
        return {ack(), QStringLiteral("time set to ") + time->toString(Qt::ISODate)};
    }
    case 'R':
        // Exactly ten bytes: a wait for ten leaves nothing behind.
        return {frames::build(frames::timeChars(scannerTime(pcNow))), QStringLiteral("time read back")};
    case 'C':
        m_password = params;
        return {ack(), QStringLiteral("password changed")};
    default:
        return {ack(), QStringLiteral("link check")};
    }
}

ScannerModel::Answer ScannerModel::answerSettings(const QByteArray &frame)
{
    if (frame.size() != frames::kSettingsFrameLength)
        return {nak(), QStringLiteral("settings: wrong length")};
    if (frame.mid(1, frames::kPasswordLength) != m_password)
        return {nak(), QStringLiteral("settings: wrong password")};
    SettingsImage image;
    for (int n = 0; n <= SettingsImage::kChecksumCell; ++n) {
        const int high = nibbleValue(frame.at(kNibbleStart + 2 * n));
        const int low = nibbleValue(frame.at(kNibbleStart + 2 * n + 1));
        if (high < 0 || low < 0)
            return {nak(), QStringLiteral("settings: not a nibble character")};
        image.setCell(n, quint8(high << 4 | low));
    }
    image.setCell(SettingsImage::kEndMarkerCell, frames::ETX);
    if (image.cell(SettingsImage::kChecksumCell) != frames::imageChecksum(m_password, image))
        return {nak(), QStringLiteral("settings: wrong image checksum")};
    m_settings = image;
    ++m_settingsAccepted;
    if (onSettingsAccepted)
        onSettingsAccepted(m_settings);
    return {ack(), QStringLiteral("settings accepted")};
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
        hide(size - 2, 1);
        break;
    case 19: // time set, read back
        hide(1, frames::kPasswordLength);
        hide(size - 2, 1);
        break;
    case 21: // password change
        hide(1, frames::kPasswordLength);
        hide(10, frames::kPasswordLength);
        hide(size - 2, 1);
        break;
    case frames::kSettingsFrameLength:
        hide(1, frames::kPasswordLength);
        break;
    default:
        hide(1, size - 2);
        break;
    }
    return copy;
}
