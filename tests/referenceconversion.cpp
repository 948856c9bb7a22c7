// The upload stream read the slow, obvious way: what is left of it is a copy taken from the front,
// one rule at a time, in the order the rules give. Nothing here is shared with src/records.
#include "referenceconversion.h"

namespace reference {
namespace {

const QByteArray kTerminator(",\r");
const QByteArray kMarker("%\0", 2);
const QByteArray kPlaceholder("2000/01/01 00:00:00");
const QByteArray kCrLf("\r\n");

// What is left of the stream; it knows how much has been taken, so a fault can say where it lies.
class Rest
{
public:
    Rest(QByteArrayView bytes, qsizetype taken)
        : m_bytes(bytes.toByteArray())
        , m_taken(taken)
    {
    }

    qsizetype size() const { return m_bytes.size(); }
    bool isEmpty() const { return m_bytes.isEmpty(); }
    qsizetype taken() const { return m_taken; }
    qsizetype find(const QByteArray &what) const { return m_bytes.indexOf(what); }
    QByteArray first(qsizetype count) const { return m_bytes.left(count); }

    QByteArray take(qsizetype count)
    {
        const QByteArray taken = m_bytes.left(count);
        m_bytes.remove(0, taken.size());
        m_taken += taken.size();
        return taken;
    }
    int takeCode() { return quint8(take(1).at(0)); }

    // Blanks only, at both ends.
    void removeBlanks()
    {
        while (m_bytes.startsWith(' '))
            take(1);
        while (m_bytes.endsWith(' '))
            m_bytes.chop(1);
    }

private:
    QByteArray m_bytes;
    qsizetype m_taken;
};

// At least two digits: a "0" in front of 0 to 9, after the sign of a negative value.
QByteArray twoDigits(int value)
{
    const QByteArray digits = QByteArray::number(qAbs(value)).rightJustified(2, '0');
    return value < 0 ? '-' + digits : digits;
}

// "20" + year + "/" + month + "/" + day + " " + hour + ":" + minute + ":" + second.
const QByteArray kFieldLeads[6] = {"20", "/", "/", " ", ":", ":"};

Conversion failure(ConversionOutcome outcome, qsizetype at, const Conversion &sofar)
{
    Conversion failed;
    failed.outcome = outcome;
    failed.errorAt = at;
    failed.machineId = sofar.machineId;
    failed.recordCount = sofar.recordCount;
    return failed;
}

} // namespace

Reading readUpload(QByteArrayView stream, const UploadTextOptions &options)
{
    Reading reading;
    Conversion &result = reading.conversion;

    // The header: STX, the machine ID, five count digits, blanks around them left out.
    if (!stream.isEmpty() && stream.front() == '\x02') {
        Rest header(stream.first(qMin<qsizetype>(14, stream.size())), 0);
        header.take(1);
        header.removeBlanks();
        result.machineId = header.take(8);
        int count = 0;
        for (int power : {10000, 1000, 100, 10, 1}) {
            header.removeBlanks();
            if (header.isEmpty())
                return {failure(ConversionOutcome::HeaderCut, header.taken(), result), {}};
            count += (header.takeCode() - 48) * power;
        }
        result.recordCount = qMax(count, 0);
    }

    QList<Line> lines;
    if (stream.size() >= 17) {
        Rest rest(stream.sliced(14), 14);

        // The first record's timestamp, field by field; the year is held against the PC's.
        Line stamp;
        const int highest[6] = {0, 12, 31, 24, 60, 60};
        for (int field = 0; field < 6; ++field) {
            if (rest.isEmpty())
                return {failure(ConversionOutcome::FirstTimestampCut, rest.taken(), result), {}};
            const qsizetype at = rest.taken();
            const int value = rest.takeCode() - 16;
            if (value < 0)
                return {failure(ConversionOutcome::BadFirstTimestamp, at, result), {}};
            stamp.timestamp += kFieldLeads[field] + twoDigits(value);
            const bool outOfRange =
                field == 0 ? stamp.timestamp.toLongLong() > options.currentYear : value > highest[field];
            if (outOfRange) {
                rest.take(5 - field);
                rest.removeBlanks();
                stamp = {kPlaceholder, true, {}};
                break;
            }
        }

        bool firstRecord = true;
        for (qsizetype end = rest.find(kTerminator); end >= 0; end = rest.find(kTerminator)) {
            const qsizetype at = rest.taken();
            const QByteArray record = rest.take(end);
            rest.take(kTerminator.size());
            if (record.isEmpty() && firstRecord)
                return {failure(ConversionOutcome::EmptyFirstRecord, at, result), {}};
            if (record.startsWith(kMarker))
                ++result.markerCount;
            else if (!record.isEmpty())
                lines << Line{stamp.timestamp, stamp.placeholder, record.mid(1)};
            firstRecord = false;

            if (rest.size() < 8)
                break;
            // A later timestamp: month, day, hour, minute and second checked as codes, the year not.
            const QByteArray chars = rest.take(6);
            auto code = [&](int index) { return int(quint8(chars.at(index))); };
            if (code(1) > 28 || code(2) > 47 || code(3) > 40 || code(4) > 76 || code(5) > 76) {
                stamp = {kPlaceholder, true, {}};
            } else {
                stamp = {};
                for (int field = 0; field < 6; ++field)
                    stamp.timestamp += kFieldLeads[field] + twoDigits(code(field) - 16);
            }
        }
    }

    QByteArray text;
    if (options.machineIdLine)
        text += "Machine ID: " + result.machineId + kCrLf + kCrLf;
    text += QByteArray::number(result.recordCount - result.markerCount) + " record(s) received" + kCrLf;
    text += " " + kCrLf;
    for (const Line &line : lines) {
        if (options.realTimeClock)
            text += line.timestamp + ',';
        text += line.data + kCrLf;
    }
    result.text = text;
    result.lineCount = int(lines.size());
    reading.lines = lines;
    return reading;
}

Conversion convertUpload(QByteArrayView stream, const UploadTextOptions &options)
{
    return readUpload(stream, options).conversion;
}

namespace {

// Quoted, its quotes doubled, when it holds a comma, a quote, a CR or an LF.
QByteArray csvCell(const QByteArray &cell)
{
    if (!cell.contains(',') && !cell.contains('"') && !cell.contains('\r') && !cell.contains('\n'))
        return cell;
    QByteArray quoted = cell;
    quoted.replace("\"", "\"\"");
    return '"' + quoted + '"';
}

// A cell from the scanner that a spreadsheet would run as a formula gets a "'" in front.
QByteArray scannerCell(const QByteArray &cell)
{
    const bool formula = !cell.isEmpty() && QByteArray("=+-@\t\r").contains(cell.front());
    return csvCell(formula ? '\'' + cell : cell);
}

} // namespace

QByteArray uploadCsv(QByteArrayView stream, const UploadTextOptions &options, Conversion *conversion)
{
    const Reading reading = readUpload(stream, options);
    if (conversion)
        *conversion = reading.conversion;
    if (reading.conversion.outcome != ConversionOutcome::Converted)
        return {};

    const bool withId = options.machineIdLine;
    QByteArray csv = withId ? "machine_id,date,time,data\r\n" : "date,time,data\r\n";
    for (const Line &line : reading.lines) {
        QByteArray date;
        QByteArray time;
        if (options.realTimeClock && !line.placeholder) {
            // The date before the blank with "-" for "/", the time after it.
            const qsizetype blank = line.timestamp.indexOf(' ');
            date = line.timestamp.left(blank).replace('/', '-');
            time = line.timestamp.mid(blank + 1);
        }
        if (withId)
            csv += scannerCell(reading.conversion.machineId) + ',';
        csv += csvCell(date) + ',' + csvCell(time) + ',' + scannerCell(line.data) + kCrLf;
    }
    return csv;
}

} // namespace reference
