#include "uploadconversion.h"

#include "barcycle.h"
#include "controlchars.h"
#include "outputbuffer.h"
#include "timechars.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr char kBlank = ' ';
constexpr qsizetype kHeaderLength = 14;
constexpr qsizetype kMachineIdLength = 8;
constexpr qsizetype kStampLength = kTimeCharCount;
constexpr int kCodeOffset = kTimeCharOffset;
// A shorter stream has no room for a record: only the heading is shown.
constexpr qsizetype kShortestWithRecords = 17;
// Fewer characters after a record are a tail, not a record.
constexpr qsizetype kShortestRest = 8;
// A line is at most this much longer than its record in the stream: the date and time (25
// characters at most, with three-digit or negative fields) and its "," less the six timestamp
// characters and the lead character, CR LF for "," CR.
constexpr qsizetype kLongestGrowth = 19;
// Held free in front of the lines for the heading, so the text is never copied to make room.
constexpr qsizetype kHeadingRoom = 80;

const QByteArrayView kTerminator(",\r");
const QByteArrayView kMarkerStart("%\0", 2);
const QByteArrayView kPlaceholder("2000/01/01 00:00:00");
const QByteArrayView kLineBreak("\r\n");
const QByteArrayView kMachineIdLabel("Machine ID: ");
const QByteArrayView kCountSuffix(" record(s) received");
const QByteArrayView kBlankLine(" ");

// Separators in front of year, month, day, hour, minute and second.
const std::array<QByteArrayView, kStampLength> kSeparators{"20", "/", "/", " ", ":", ":"};
// The first timestamp's highest believable month, day, hour, minute and second (the year is
// held against the PC's); a later timestamp's are the same as codes, year unchecked.
constexpr std::array<int, kStampLength> kHighestValues{0, 12, 31, 24, 60, 60};

qsizetype mostUploadLines(QByteArrayView stream);

// A timestamp's text, kept without touching the heap: it is made for every record.
class StampText
{
public:
    void clear()
    {
        m_length = 0;
        m_placeholder = false;
    }
    void assignPlaceholder()
    {
        clear();
        append(kPlaceholder);
        m_placeholder = true;
    }
    void append(QByteArrayView text)
    {
        std::memcpy(m_text.data() + m_length, text.data(), size_t(text.size()));
        m_length += text.size();
    }
    // At least two digits, with a leading zero below 10.
    void appendField(int value)
    {
        if (value < 0) {
            m_text[m_length++] = '-';
            value = -value;
        }
        if (value >= 100)
            m_text[m_length++] = char('0' + value / 100);
        m_text[m_length++] = char('0' + value / 10 % 10);
        m_text[m_length++] = char('0' + value % 10);
    }
    // Six fields of two digits each, as nearly every timestamp has: "20YY/MM/DD HH:MM:SS".
    void assignTwoDigitFields(const std::array<int, kStampLength> &values)
    {
        char *at = m_text.data();
        *at++ = '2';
        *at++ = '0';
        for (qsizetype field = 0; field < kStampLength; ++field) {
            if (field > 0)
                *at++ = kSeparators[field].front();
            *at++ = char('0' + values[field] / 10);
            *at++ = char('0' + values[field] % 10);
        }
        m_length = at - m_text.data();
        m_placeholder = false;
    }
    QByteArrayView view() const { return {m_text.data(), m_length}; }
    bool placeholder() const { return m_placeholder; }

private:
    // "20", then six fields of at most three characters and five separators.
    std::array<char, 32> m_text{};
    qsizetype m_length = 0;
    bool m_placeholder = false;
};

// The year "20" followed by the field's digits stands for.
int yearOf(int value)
{
    return 20 * (value < 100 ? 100 : 1000) + value;
}

int code(char c)
{
    return quint8(c);
}

class Converter
{
public:
    Converter(QByteArrayView stream, const UploadTextOptions &options, const Progress &progress,
              const UploadRecordSink &records, const StreamPassed &passed, bool withText)
        : m_stream(stream)
        , m_options(options)
        , m_bar(progress)
        , m_records(records)
        , m_passed(passed)
        , m_withText(withText)
        , m_withStamps(options.realTimeClock)
    {
    }

    Conversion run();

private:
    bool readHeader();
    bool readFirstStamp();
    bool readRecords();
    void readLaterStamp();
    void addLine(QByteArrayView data);
    qsizetype findTerminator(qsizetype from) const;
    QByteArray heading() const;
    Conversion failed(ConversionOutcome outcome, qsizetype at);

    QByteArrayView m_stream;
    const UploadTextOptions &m_options;
    BarCycle m_bar;
    const UploadRecordSink &m_records;
    const StreamPassed &m_passed;
    Conversion m_result;
    qsizetype m_pos = 0;
    const bool m_withText;
    // Later timestamps are read only for someone who shows them.
    const bool m_withStamps;
    StampText m_stamp;
    OutputBuffer m_text;
};

Conversion Converter::run()
{
    m_bar.full();
    if (!readHeader())
        return failed(ConversionOutcome::HeaderCut, m_pos);
    m_bar.set(0);

    if (m_withText) {
        // No line is longer than its record without the clock; the closing CR LF of a saved text
        // fits behind the last.
        const qsizetype growth = m_options.realTimeClock ? kLongestGrowth * mostUploadLines(m_stream) : 0;
        m_text.start(m_stream.size() + growth + kLineBreak.size(), kHeadingRoom);
    }
    if (m_stream.size() >= kShortestWithRecords) {
        // The header's place is skipped also when the stream did not start with STX.
        m_pos = kHeaderLength;
        if (!readFirstStamp())
            return m_result;
        m_bar.advance();
        m_bar.serve();
        if (!readRecords())
            return m_result;
    }

    if (m_withText)
        m_result.text = m_text.finish(heading());
    m_bar.full();
    m_bar.serve();
    return std::move(m_result);
}

bool Converter::readHeader()
{
    if (m_stream.isEmpty() || m_stream.front() != ascii::STX)
        return true;
    // Blanks around the header's ID and digits are not part of them.
    qsizetype from = 1;
    qsizetype to = std::min(m_stream.size(), kHeaderLength);
    auto trim = [&] {
        while (from < to && m_stream[from] == kBlank)
            ++from;
        while (to > from && m_stream[to - 1] == kBlank)
            --to;
    };
    trim();
    const qsizetype idLength = std::min(kMachineIdLength, to - from);
    m_result.machineId = m_stream.sliced(from, idLength).toByteArray();
    from += idLength;
    int count = 0;
    for (int power = 10000; power > 0; power /= 10) {
        trim();
        if (from >= to) {
            m_pos = from;
            return false;
        }
        count += (code(m_stream[from]) - '0') * power;
        ++from;
    }
    m_result.recordCount = std::max(count, 0);
    return true;
}

bool Converter::readFirstStamp()
{
    const qsizetype start = m_pos;
    m_stamp.clear();
    for (qsizetype field = 0; field < kStampLength; ++field) {
        if (m_pos >= m_stream.size()) {
            m_result = failed(ConversionOutcome::FirstTimestampCut, m_pos);
            return false;
        }
        const int value = code(m_stream[m_pos]) - kCodeOffset;
        if (value < 0) {
            m_result = failed(ConversionOutcome::BadFirstTimestamp, m_pos);
            return false;
        }
        ++m_pos;
        m_stamp.append(kSeparators[field]);
        m_stamp.appendField(value);
        const bool outOfRange = field == 0 ? yearOf(value) > m_options.currentYear : value > kHighestValues[field];
        if (outOfRange) {
            m_pos = std::min(start + kStampLength, m_stream.size());
            // Only leading blanks: trailing ones lie after the last terminator, where they are
            // ignored anyway.
            while (m_pos < m_stream.size() && m_stream[m_pos] == kBlank)
                ++m_pos;
            m_stamp.assignPlaceholder();
            return true;
        }
    }
    return true;
}

bool Converter::readRecords()
{
    bool first = true;
    for (qsizetype end = findTerminator(m_pos); end >= 0; end = findTerminator(m_pos)) {
        const QByteArrayView record = m_stream.sliced(m_pos, end - m_pos);
        if (record.isEmpty()) {
            if (first) {
                m_result = failed(ConversionOutcome::EmptyFirstRecord, m_pos);
                return false;
            }
        } else if (record.size() >= kMarkerStart.size() && record[0] == kMarkerStart[0]
                   && record[1] == kMarkerStart[1]) {
            ++m_result.markerCount;
        } else {
            // The lead character only tells the scanner's own kind of record.
            addLine(record.sliced(1));
        }
        first = false;
        m_pos = end + kTerminator.size();
        if (m_passed)
            m_passed(m_pos);
        m_bar.advance();
        m_bar.serve();
        if (m_stream.size() - m_pos < kShortestRest)
            break;
        if (m_withStamps)
            readLaterStamp();
        m_pos += kStampLength;
    }
    return true;
}

void Converter::readLaterStamp()
{
    const QByteArrayView chars = m_stream.sliced(m_pos, kStampLength);
    std::array<int, kStampLength> values{};
    bool twoDigits = true;
    for (qsizetype field = 0; field < kStampLength; ++field) {
        values[field] = code(chars[field]) - kCodeOffset;
        if (field > 0 && values[field] > kHighestValues[field]) {
            m_stamp.assignPlaceholder();
            return;
        }
        twoDigits = twoDigits && values[field] >= 0 && values[field] < 100;
    }
    if (twoDigits) {
        m_stamp.assignTwoDigitFields(values);
        return;
    }
    m_stamp.clear();
    for (qsizetype field = 0; field < kStampLength; ++field) {
        m_stamp.append(kSeparators[field]);
        m_stamp.appendField(code(chars[field]) - kCodeOffset);
    }
}

void Converter::addLine(QByteArrayView data)
{
    if (m_withText) {
        const qsizetype stampLength = m_options.realTimeClock ? m_stamp.view().size() + 1 : 0;
        m_text.reserve(stampLength + data.size() + kLineBreak.size());
        if (stampLength > 0) {
            m_text.put(m_stamp.view());
            m_text.put(',');
        }
        m_text.put(data);
        m_text.put(kLineBreak);
    }
    ++m_result.lineCount;
    if (m_records)
        m_records({m_stamp.view(), m_stamp.placeholder(), data, m_result.machineId});
}

// CR is rare inside records, so look for it and then at the character before it.
qsizetype findTerminatorIn(QByteArrayView stream, qsizetype from)
{
    const char *data = stream.data();
    const qsizetype size = stream.size();
    for (qsizetype at = from + 1; at < size; ++at) {
        const void *cr = std::memchr(data + at, kTerminator[1], size_t(size - at));
        if (!cr)
            return -1;
        at = static_cast<const char *>(cr) - data;
        if (data[at - 1] == kTerminator[0])
            return at - 1;
    }
    return -1;
}

// The most lines a stream can give: one for each terminator in it.
qsizetype mostUploadLines(QByteArrayView stream)
{
    qsizetype count = 0;
    for (qsizetype at = findTerminatorIn(stream, 0); at >= 0; at = findTerminatorIn(stream, at + kTerminator.size()))
        ++count;
    return count;
}

qsizetype Converter::findTerminator(qsizetype from) const
{
    return findTerminatorIn(m_stream, from);
}

QByteArray Converter::heading() const
{
    QByteArray head;
    if (m_options.machineIdLine)
        head.append(kMachineIdLabel).append(m_result.machineId).append(kLineBreak).append(kLineBreak);
    head.append(QByteArray::number(m_result.recordCount - m_result.markerCount))
        .append(kCountSuffix)
        .append(kLineBreak);
    head.append(kBlankLine).append(kLineBreak);
    return head;
}

Conversion Converter::failed(ConversionOutcome outcome, qsizetype at)
{
    Conversion result;
    result.outcome = outcome;
    result.errorAt = at;
    result.machineId = m_result.machineId;
    result.recordCount = m_result.recordCount;
    return result;
}

} // namespace

Conversion convertUpload(QByteArrayView stream, const UploadTextOptions &options, const Progress &progress,
                         const UploadRecordSink &records, const StreamPassed &passed)
{
    return Converter(stream, options, progress, records, passed, true).run();
}

Conversion convertUploadRecords(QByteArrayView stream, const UploadTextOptions &options,
                                const UploadRecordSink &records, const StreamPassed &passed)
{
    return Converter(stream, options, {}, records, passed, false).run();
}
