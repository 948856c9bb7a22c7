// Converting the upload stream to the upload text, character for character, against golden files.
#include "recordgenerator.h"
#include "referenceconversion.h"
#include "scannermodel.h"
#include "teststreams.h"
#include "uploadconversion.h"
#include "uploadcsv.h"
#include "uploadmessages.h"

#include <QFile>
#include <QtTest>

// Needed by faults_data, which keeps the expected outcome as a typed column and gets it back
// through QFETCH.
Q_DECLARE_METATYPE(ConversionOutcome)

namespace {

// The PC's year is fixed, so the results do not change with the calendar. A first timestamp with
// year 24 is just within it and one with year 25 is one past it; the rows below use both.
constexpr int kCurrentYear = 2024;

// Gives the 14 characters before the first timestamp: STX, 8 of machine ID, 5 of count. Nothing
// pads or checks the lengths, so the caller must pass exactly 8 and 5, or every offset after them
// shifts.
QByteArray header(const QByteArray &id, const QByteArray &count)
{
    return '\x02' + id + count;
}

// Reads the file without the Text flag, so its CR LF pairs are compared as they stand. A missing
// file aborts the whole run, since an empty text in its place would look like a conversion fault.
QByteArray golden(const QString &name)
{
    QFile file(QStringLiteral(ORVIX_TEST_DATA "/conversion/") + name + QStringLiteral(".txt"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing golden file %s", qPrintable(file.fileName()));
    return file.readAll();
}

// The text alone, with the defaults that textOf is written for: clock on, no machine-ID line. The
// outcome is dropped here; a failed conversion shows up as an empty text.
QByteArray convert(const QByteArray &stream, bool clock = true, bool id = false)
{
    return convertUpload(stream, {clock, id, kCurrentYear}).text;
}

// A record as it stands in the stream, and the line it should give with the clock on.
struct Record
{
    // The characters after the lead; inStream puts an "A" before them, which line leaves out
    // again.
    QByteArray data;
    // Year since 2000, month, day, hour, minute, second, in the order stamp takes them.
    int values[6];

    // Timestamp 6, lead 1, data, terminator 2: a record takes 9 characters more than its data.
    QByteArray inStream() const
    {
        return stamp(values[0], values[1], values[2], values[3], values[4], values[5]) + 'A' + data + kEnd;
    }
    QByteArray line() const
    {
        // recordNumber(1, 5) holds the values 21, 2, 2, 1, 1, 7 and the data "10000", so its line
        // is "2021/02/02 01:01:07,10000" and CR LF.
        return QString::asprintf("20%02d/%02d/%02d %02d:%02d:%02d,", values[0], values[1], values[2], values[3],
                                 values[4], values[5])
                   .toLatin1()
               + data + "\r\n";
    }
};

QByteArray streamOf(const QList<Record> &records)
{
    // The count is padded with zeros on the left, 150 giving "00150". More than 99999 records
    // would make the header longer than 14 characters.
    QByteArray stream = header("ORVIX001", QByteArray::number(records.size()).rightJustified(5, '0'));
    for (const Record &record : records)
        stream += record.inStream();
    return stream;
}

QByteArray textOf(const QList<Record> &records)
{
    // The opening line has the count without its zeros, and a line of a single blank follows
    // before the records.
    QByteArray text = QByteArray::number(records.size()) + " record(s) received\r\n \r\n";
    for (const Record &record : records)
        text += record.line();
    return text;
}

// The same n and length always give the same record. Years run from 20 to 24, so any of these
// records can come first and still be within kCurrentYear, and days stop at 28, so every date
// exists.
Record recordNumber(int n, qsizetype length)
{
    QByteArray data(length, 'x');
    // Writes the number over the first six x's without changing the length: n = 12 and length 8
    // give "100012xx". A shorter record keeps only the front of the number, so records under six
    // characters may share their data.
    data.replace(0, qMin<qsizetype>(length, 6), QByteArray::number(100000 + n).right(6).left(length));
    return {data, {20 + n % 5, 1 + n % 12, 1 + n % 28, n % 24, n % 60, (n * 7) % 60}};
}

// Streams pieced together at random from what streams are made of, odd pieces among them.
QList<QByteArray> randomStreams(int count)
{
    // The terminator is listed twice to be drawn twice as often as any other piece, so that more
    // records get finished. Pieces with a NUL or raw bytes are given with their length. The quote,
    // comma, CR and LF are the characters that CSV quoting turns on.
    const QList<QByteArray> pieces{kEnd,
                                   kEnd,
                                   kMarker,
                                   stamp(24, 5, 7, 9, 3, 0),
                                   stamp(12, 13, 1, 0, 0, 0),
                                   stamp(99, 1, 1, 0, 0, 0),
                                   stamp(100, 1, 1, 0, 0, 0),
                                   QByteArray("\x01\x05\x0f\x10\x20\x30", 6),
                                   QByteArray("\xff\xf0\xe0", 3),
                                   "A",
                                   "F4006381333931",
                                   "=1+2",
                                   "-ABC",
                                   "\"q\"",
                                   ",",
                                   "\r",
                                   "\n",
                                   " ",
                                   "  ",
                                   "@x",
                                   "\t",
                                   QByteArray(1, '\0'),
                                   "%",
                                   "12345"};
    // Whole, blank-ridden, cut and missing headers, and one without STX. The literal before "AB"
    // is split because a hex escape takes in every hex digit after it, and A and B are hex digits.
    const QList<QByteArray> heads{"\x02ORVIX00100003",
                                  "\x02 ID 1  0 0 1 2",
                                  "\x02"
                                  "AB",
                                  "\x02ORVIX001",
                                  "",
                                  "ORVIX00100003"};
    // The fixed seed gives the same streams on every run, so a mismatch can be repeated. A smaller
    // count gives the first streams of a larger one.
    QRandomGenerator random(20);
    QList<QByteArray> streams;
    for (int n = 0; n < count; ++n) {
        QByteArray stream = heads.at(random.bounded(int(heads.size())));
        // The bound is exclusive: 0 to 39 pieces. With the empty head and no pieces the stream is
        // empty, which the conversion must take too.
        const int length = random.bounded(40);
        for (int piece = 0; piece < length; ++piece)
            stream += pieces.at(random.bounded(int(pieces.size())));
        streams << stream;
    }
    return streams;
}

// The simulated scanner's full memory of plausible records.
QByteArray generatedStream()
{
    // The clock given to the generator is a fixed day in kCurrentYear, so the generated records do
    // not depend on when the test runs.
    ScannerModel model;
    model.setRecords(recordgenerator::generate(2000, QDateTime(QDate(2024, 5, 17), QTime(12, 0))));
    return model.uploadStream();
}

} // namespace

// These stand after the namespace because the macro must be used at global scope and needs Record
// to be complete.
Q_DECLARE_METATYPE(QList<Record>)
Q_DECLARE_METATYPE(UploadTextOptions)

class TestConversion : public QObject
{
    Q_OBJECT

private slots:
    // The last column names a golden file, not the text. Two rows that name the same file assert
    // that their streams read alike.
    void uploadText_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<bool>("clock");
        QTest::addColumn<bool>("machineId");
        QTest::addColumn<QString>("expected");

        // One record of data and one marker, both within the header's count of 2. The four rows
        // below cross the two flags over this one stream.
        const QByteArray example = header("AB123456", "00002") + stamp(12, 5, 7, 9, 3, 0) + "AABC-12" + kEnd
                                   + stamp(12, 5, 7, 9, 3, 5) + kMarker + kEnd;
        QTest::newRow("example, both flags") << example << true << true << "example";
        QTest::newRow("example, clock off") << example << false << true << "example-no-clock";
        QTest::newRow("example, no machine-ID line") << example << true << false << "example-no-id";
        QTest::newRow("example, neither") << example << false << false << "example-plain";

        QTest::newRow("markers first and in a row")
            << header("ORVIX001", "00004") + stamp(23, 6, 1, 8, 0, 0) + kMarker + kEnd + stamp(23, 6, 1, 8, 0, 1)
                   + kMarker + kEnd + stamp(24, 1, 2, 3, 4, 5) + "F4006381333931" + kEnd + stamp(24, 12, 31, 23, 59, 59)
                   + "MCODE39-X,5" + kEnd
            << true << true << "markers-first";

        // A record with a believable timestamp, put first where a row is about what comes later in
        // the stream. The first timestamp is judged by rules of its own, so an odd one has to be
        // tried in both places.
        const QByteArray first = stamp(12, 5, 7, 9, 3, 0) + "AFIRST" + kEnd;
        QTest::newRow("first timestamp in month 13")
            << header("ORVIX001", "00001") + stamp(12, 13, 7, 9, 3, 0) + "AFIRST" + kEnd << true << false
            << "first-month-13";
        QTest::newRow("later timestamp in month 13")
            << header("ORVIX001", "00002") + first + stamp(12, 13, 1, 0, 0, 0) + "ASECOND" + kEnd << true << false
            << "later-month-13";
        // Year 24 is kCurrentYear itself, and 12, 31, 24, 60 and 60 stand on the limits. The rows
        // with month 13 and year 25 lie one past them, so together they pin down that the limits
        // are included.
        QTest::newRow("highest values believed")
            << header("ORVIX001", "00002") + stamp(24, 12, 31, 24, 60, 60) + "AFIRST" + kEnd
                   + stamp(20, 12, 31, 24, 60, 60) + "ASECOND" + kEnd
            << true << false << "highest-values";
        // The blanks after an unbelieved first timestamp go, so the record's lead is the "A".
        QTest::newRow("first year after the current one")
            << header("ORVIX001", "00002") + stamp(25, 3, 4, 5, 6, 7) + "  A12345" + kEnd + stamp(25, 3, 4, 5, 6, 7)
                   + "ASECOND" + kEnd
            << true << false << "first-year-ahead";
        // The first record has year 12, so the later ones jump far ahead and then back; years need
        // not rise through the stream.
        QTest::newRow("later years of any value") << header("ORVIX001", "00003") + first + stamp(111, 5, 7, 9, 3, 0)
                                                         + "ASECOND" + kEnd + stamp(5, 5, 7, 9, 3, 0) + "ATHIRD" + kEnd
                                                  << true << false << "later-years";

        // The X stands in the place of the STX, so the ID and the count keep their offsets.
        QTest::newRow("no STX, machine-ID line")
            << "XAB12345600001" + stamp(12, 5, 7, 9, 3, 0) + "AABC-12" + kEnd << true << true << "no-stx-id";
        // Fourteen blanks for a header still convert when there is no STX. Behind an STX a blank
        // in the count ends the conversion instead, as the first row of faults_data shows.
        QTest::newRow("no STX, a marker") << QByteArray(14, ' ') + stamp(12, 5, 7, 9, 3, 0) + kMarker + kEnd
                                                 + stamp(12, 5, 7, 9, 3, 0) + "AABC-12" + kEnd
                                          << false << false << "no-stx-marker";
        // "/" has the code just below "0" and so counts as -1: the header's count is -10000. By
        // the same sum "0019:" further down is 100 + 90 + 10 = 200.
        QTest::newRow("count below zero") << header("ORVIX001", "/0000") + stamp(12, 5, 7, 9, 3, 0) + "AABC-12" + kEnd
                                          << false << false << "negative-count";

        // STX, 8, 5 and "xy" make 16 characters, one short of 17. This is no fault: the outcome
        // must still be Converted.
        QTest::newRow("fewer than 17 characters") << QByteArray("\x02"
                                                                "AB12345600003xy")
                                                  << false << true << "short-header";
        QTest::newRow("fewer than 17, no STX") << QByteArray("short") << false << false << "short-no-stx";
        QTest::newRow("empty stream") << QByteArray() << false << false << "short-no-stx";

        // Two whole records, which the next row ends with a tail of 7 characters: a timestamp of 6
        // and a lead.
        const QByteArray two = header("ORVIX001", "00002") + first + stamp(12, 5, 7, 9, 3, 1) + "ASECOND" + kEnd;
        QTest::newRow("tail of fewer than 8 characters")
            << two + stamp(12, 5, 7, 9, 3, 2) + "A" << true << false << "short-tail";
        QTest::newRow("ends with a bare timestamp") << header("ORVIX001", "00002") + first + stamp(12, 5, 7, 9, 3, 1)
                                                    << true << false << "stamp-without-record";
        // Shares the golden file of the row above: a record without its terminator must give no
        // more than the bare timestamp does.
        QTest::newRow("ends with a record without its terminator")
            << header("ORVIX001", "00002") + first + stamp(12, 5, 7, 9, 3, 1) + "ASECOND" << true << false
            << "stamp-without-record";
        // Only an empty first record is a fault, see faults_data; a later one must let the
        // conversion go on to the third.
        QTest::newRow("empty later record") << header("ORVIX001", "00003") + first + stamp(12, 5, 7, 9, 3, 1) + kEnd
                                                   + stamp(12, 5, 7, 9, 3, 2) + "ATHIRD" + kEnd
                                            << true << false << "empty-record";
        // The header is its first 14 characters: a blank inside the ID is the ID's.
        QTest::newRow("blank inside the machine ID") << "\x02"
                                                        "AB 1234500001"
                                                            + first
                                                     << false << true << "blank-in-id";
        // Each count character's code less that of "0", whatever the character.
        QTest::newRow("count with a 9 and a colon")
            << header("ORVIX001", "0019:") + first << false << false << "count-colon";
        QTest::newRow("first year of three digits")
            << header("ORVIX001", "00002") + stamp(100, 5, 7, 9, 3, 0) + "AFIRST" + kEnd + stamp(12, 5, 7, 9, 3, 1)
                   + "ASECOND" + kEnd
            << true << false << "first-year-three-digits";
        // The length 5 is given because the bytes begin with a NUL, at which a plain literal would
        // end. The CR, the comma and the trailing blank belong to the data as well.
        QTest::newRow("data shown unchanged") << header("ORVIX001", "00001") + stamp(12, 5, 7, 9, 3, 0) + "AX\rY,5 "
                                                     + QByteArray("\0\x80\xe9\xff,", 5) + kEnd
                                              << true << false << "data-unchanged";
    }
    void uploadText()
    {
        QFETCH(QByteArray, stream);
        QFETCH(bool, clock);
        QFETCH(bool, machineId);
        QFETCH(QString, expected);
        const Conversion conversion = convertUpload(stream, {clock, machineId, kCurrentYear});
        // Holds for every row, the short and empty streams included: what is odd in them shows in
        // the text, not in the outcome.
        QCOMPARE(conversion.outcome, ConversionOutcome::Converted);
        QCOMPARE(conversion.text, golden(expected));
        // The reference that the random streams are held to reads the same.
        QCOMPARE(reference::convertUpload(stream, {clock, machineId, kCurrentYear}).text, golden(expected));
    }

    // Before the first record a fault ends the conversion; it is told where it lies.
    void faults_data()
    {
        // The byte named in a message is an offset counted from 0. The header takes 0 to 13, so
        // the year is byte 14, the minute byte 18, and the first record's lead byte 20.
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<ConversionOutcome>("outcome");
        QTest::addColumn<QString>("message");

        const QByteArray record = stamp(12, 5, 7, 9, 3, 0) + "AABC" + kEnd;
        // The blank is byte 11, but the fault is told at byte 14, where the header ends. In the
        // next row the stream itself ends first, so the fault is told at its length, 3.
        QTest::newRow("blank in the count")
            << "\x02"
               "AB12345600 12"
                   + record
            << ConversionOutcome::HeaderCut << "The record count in the header is incomplete (byte 14).";
        QTest::newRow("header cut short")
            << QByteArray("\x02"
                          "AB")
            << ConversionOutcome::HeaderCut << "The record count in the header is incomplete (byte 3).";
        QTest::newRow("blank machine ID") << "\x02        00012" + record << ConversionOutcome::HeaderCut
                                          << "The record count in the header is incomplete (byte 14).";
        // Code 15 takes the place of the year and the rest of the record stays good, so the fault
        // can only come from that one byte.
        QTest::newRow("year below code 16")
            << header("ORVIX001", "00001") + "\x0F" + record.mid(1) << ConversionOutcome::BadFirstTimestamp
            << "The data does not start with a valid timestamp (byte 14).";
        // The first four characters, year to hour, stay good, so the fault is told at 14 + 4 = 18.
        QTest::newRow("minute below code 16")
            << header("ORVIX001", "00001") + record.left(4) + "\x05" + record.mid(5)
            << ConversionOutcome::BadFirstTimestamp << "The data does not start with a valid timestamp (byte 18).";
        // Three of the six timestamp characters are there: 14 + 3 = 17 is the stream's length, the
        // place where the next one was wanted.
        QTest::newRow("ends inside the first timestamp")
            << header("ORVIX001", "00001") + record.left(3) << ConversionOutcome::FirstTimestampCut
            << "The data ends inside its first timestamp (byte 17).";
        // The terminator stands where the lead should be, at 14 + 6 = 20. The whole record after
        // it does not save the conversion.
        QTest::newRow("empty first record")
            << header("ORVIX001", "00001") + record.left(6) + kEnd + record << ConversionOutcome::EmptyFirstRecord
            << "The first record is empty (byte 20).";

        // The characters after an unbelieved field are skipped unread.
        QTest::newRow("bad character after an unbelieved year")
            << header("ORVIX001", "00001") + stamp(30, 1, 1, 1, 1, 1).left(1) + "\x05\x05\x05\x05\x05" + "AABC" + kEnd
            << ConversionOutcome::Converted << QString();
        // From the first record on, an empty record only gives no line.
        QTest::newRow("empty record after a marker")
            << header("ORVIX001", "00002") + record.left(6) + kMarker + kEnd + record.left(6) + kEnd
            << ConversionOutcome::Converted << QString();
    }
    void faults()
    {
        QFETCH(QByteArray, stream);
        QFETCH(ConversionOutcome, outcome);
        QFETCH(QString, message);
        // The machine-ID line is asked for, so that the text of a converted row has a known
        // beginning to check.
        const Conversion conversion = convertUpload(stream, {true, true, kCurrentYear});
        QCOMPARE(conversion.outcome, outcome);
        const Conversion plain = reference::convertUpload(stream, {true, true, kCurrentYear});
        QCOMPARE(plain.outcome, outcome);
        QCOMPARE(plain.errorAt, conversion.errorAt);
        // Asked for converted rows too; their expected message is empty, so a success must give no
        // words.
        const DeviceMessage shown = conversionFailure(conversion);
        QCOMPARE(shown.text, message);
        if (outcome == ConversionOutcome::Converted) {
            QCOMPARE(conversion.errorAt, -1);
            QVERIFY(conversion.text.startsWith("Machine ID: ORVIX001\r\n"));
            return;
        }
        // A failed conversion hands back no partial text, not even the machine-ID line.
        QVERIFY(conversion.text.isEmpty());
        QCOMPARE(shown.icon, MsgIcon::Information);
        QCOMPARE(shown.title, QStringLiteral("Orvix850"));
    }

    // The text, the counts and the CSV are those of the reference, byte for byte.
    void sameAsReference_data()
    {
        QTest::addColumn<UploadTextOptions>("options");
        QTest::newRow("no clock, no machine ID") << UploadTextOptions{false, false, kCurrentYear};
        QTest::newRow("clock") << UploadTextOptions{true, false, kCurrentYear};
        QTest::newRow("clock and machine ID") << UploadTextOptions{true, true, kCurrentYear};
        // With 2099 as the PC's year, the random piece stamped with year 99 no longer lies ahead
        // of it, as it does under kCurrentYear.
        QTest::newRow("machine ID, PC's year 2099") << UploadTextOptions{false, true, 2099};
        // 20500 lies above 20100, so even the piece with the three-digit year 100 is not ahead of
        // the PC's year when it comes first.
        QTest::newRow("clock, PC's year 20500") << UploadTextOptions{true, false, 20500};
        // A first year of three digits is 20100 and on, not 2100 and on.
        QTest::newRow("clock, PC's year 2150") << UploadTextOptions{true, false, 2150};
    }
    void sameAsReference()
    {
        QFETCH(UploadTextOptions, options);
        // The random streams bring the odd cases and the generated one the length. Many random
        // streams may fail to convert; then the outcome and the place of the fault must agree with
        // the reference as well.
        const QList<QByteArray> streams = randomStreams(3000) << generatedStream();
        for (const QByteArray &stream : streams) {
            const Conversion conversion = convertUpload(stream, options);
            const reference::Reading reading = reference::readUpload(stream, options);
            const Conversion &plain = reading.conversion;
            QCOMPARE(conversion.outcome, plain.outcome);
            QCOMPARE(conversion.errorAt, plain.errorAt);
            QCOMPARE(conversion.text, plain.text);
            QCOMPARE(conversion.machineId, plain.machineId);
            QCOMPARE(conversion.recordCount, plain.recordCount);
            QCOMPARE(conversion.markerCount, plain.markerCount);
            QCOMPARE(conversion.lineCount, plain.lineCount);
            // The CSV is compared whatever the outcome was, so both must also give the same for a
            // stream that does not convert.
            QCOMPARE(uploadCsv(stream, options, nullptr), reference::uploadCsv(stream, options, nullptr));
        }
    }

    // A timestamp with a field of three digits or a sign still splits at its blank into the date
    // and the time.
    void csvOfUnusualTimestamps_data()
    {
        // The odd timestamp goes into the second record, because a first one is held to the limits
        // of belief.
        QTest::addColumn<QByteArray>("secondStamp");
        QTest::addColumn<QByteArray>("row");
        QTest::newRow("usual") << stamp(12, 5, 7, 9, 3, 0) << QByteArray("2012-05-07,09:03:00,SECOND\r\n");
        // The usual date has 10 characters, and "20111-05-07" has 11. A cut at a fixed column
        // would push the last digit of the day into the time.
        QTest::newRow("three-digit year")
            << stamp(111, 5, 7, 9, 3, 0) << QByteArray("20111-05-07,09:03:00,SECOND\r\n");
        // The sign is kept inside the padded field, so -1 gives "-01" after the dash. This date
        // too has 11 characters.
        QTest::newRow("month below zero")
            << stamp(12, -1, 7, 9, 3, 0) << QByteArray("2012--01-07,09:03:00,SECOND\r\n");
        QTest::newRow("hour below zero") << stamp(12, 5, 7, -9, 3, 0) << QByteArray("2012-05-07,-09:03:00,SECOND\r\n");
    }
    void csvOfUnusualTimestamps()
    {
        QFETCH(QByteArray, secondStamp);
        QFETCH(QByteArray, row);
        const QByteArray stream =
            header("ORVIX001", "00002") + stamp(12, 5, 7, 9, 3, 0) + "AFIRST" + kEnd + secondStamp + "ASECOND" + kEnd;
        const UploadTextOptions options{true, false, kCurrentYear};
        const QByteArray expected = "date,time,data\r\n2012-05-07,09:03:00,FIRST\r\n" + row;
        // The reference is checked first, so a wrong expectation shows there before the conversion
        // is blamed.
        QCOMPARE(reference::uploadCsv(stream, options, nullptr), expected);
        QCOMPARE(uploadCsv(stream, options, nullptr), expected);
    }

    // What the conversion says it has passed it never reads again: spoilt at once, the text and
    // the CSV still come out as from the whole stream.
    void passedStreamIsNotReadAgain()
    {
        const UploadTextOptions options{true, true, kCurrentYear};
        const QList<QByteArray> streams = randomStreams(1000) << generatedStream();
        for (const QByteArray &stream : streams) {
            for (bool csv : {false, true}) {
                QByteArray spoilt = stream;
                // The copy still shares its buffer with the stream. Without this, the first write
                // in spoil would move the copy to a new buffer, the view would go on showing the
                // unspoilt bytes, and the test would prove nothing.
                spoilt.detach();
                qsizetype spoiltTo = 0;
                bool backwards = false;
                const StreamPassed spoil = [&](qsizetype upTo) {
                    // Kept in a flag because a QVERIFY in here would only leave the lambda. The
                    // same offset may be told twice, but never a smaller one or one past the end.
                    backwards = backwards || upTo < spoiltTo || upTo > spoilt.size();
                    // Only the stretch passed since the last call is overwritten: after 14 and
                    // then 40, bytes 14 to 39.
                    std::fill(spoilt.data() + spoiltTo, spoilt.data() + upTo, '\xAA');
                    spoiltTo = upTo;
                };
                // Taken after the detach, so the conversion reads the very buffer that spoil
                // writes to. The results to compare with come from the untouched stream.
                const QByteArrayView view(spoilt);
                if (csv)
                    QCOMPARE(uploadCsv(view, options, nullptr, spoil), uploadCsv(stream, options, nullptr));
                else
                    QCOMPARE(convertUpload(view, options, {}, {}, spoil).text,
                             reference::convertUpload(stream, options).text);
                QVERIFY(!backwards);
            }
        }
    }

    // Records that span offsets 17000 and 34000, where a conversion in pieces of 17000 would cut them.
    void longStreamRecordForRecord()
    {
        QList<Record> records;
        QByteArray stream;
        // Lengths go round from 1 to 50, so terminators fall at irregular offsets. The stream is
        // built anew each time because the header's count changes, and it ends well past 34000.
        for (int n = 0; stream.size() < 45000; ++n) {
            records << recordNumber(n, 1 + n % 50);
            stream = streamOf(records);
        }
        for (qsizetype boundary : {17000, 34000}) {
            // The data of one record lies across each boundary.
            const qsizetype before = stream.lastIndexOf(kEnd, boundary - 1);
            const qsizetype after = stream.indexOf(kEnd, boundary);
            // The data starts 9 characters after the previous terminator does: 2 of terminator, 6
            // of timestamp, 1 of lead. If a change to recordNumber moved a boundary out of a
            // record's data, this would fail instead of the test quietly losing its point.
            QVERIFY(before + 2 + 6 + 1 < boundary);
            // Fails when no terminator follows, as the search then gives -1.
            QVERIFY(after >= boundary);
        }
        QCOMPARE(convert(stream), textOf(records));
    }

    void longRecords_data()
    {
        QTest::addColumn<QList<Record>>("records");
        // Header 14, timestamp 6, lead 1, data, terminator 2.
        QTest::newRow("one record fills the first 17000 characters")
            << QList<Record>{recordNumber(1, 17000 - 23), recordNumber(2, 10), recordNumber(3, 12)};
        // The first terminator stands at 14 + 6 + 1 + 20000 = 20021, so the first 17000 characters
        // hold no record's end at all.
        QTest::newRow("first record longer than 17000 characters")
            << QList<Record>{recordNumber(1, 20000), recordNumber(2, 10), recordNumber(3, 12)};
        // The whole stream is 2062 characters, far below 17000: this row is about long records as
        // such, not about the boundary.
        QTest::newRow("a record of 1000 characters between short ones")
            << QList<Record>{recordNumber(1, 10), recordNumber(2, 1000), recordNumber(3, 12), recordNumber(4, 990)};
    }
    void longRecords()
    {
        QFETCH(QList<Record>, records);
        QCOMPARE(convert(streamOf(records)), textOf(records));
    }

    // The bar: full, 0 after the header, then a step and a serve for the first timestamp and for
    // every record, round from 100 back to 0; full again at the end.
    void progress()
    {
        QList<qint64> steps;
        int serves = 0;
        Progress progress;
        // A failed QCOMPARE here leaves only the lambda, before the step is added, so the list
        // compared below comes out short as well.
        progress.onStep = [&](qint64 done, qint64 total) {
            QCOMPARE(total, 100);
            steps << done;
        };
        progress.onServe = [&] { ++serves; };

        QList<Record> records{recordNumber(1, 5), recordNumber(2, 6), recordNumber(3, 7)};
        Conversion conversion = convertUpload(streamOf(records), {false, false, kCurrentYear}, progress);
        QCOMPARE(steps, (QList<qint64>{100, 0, 1, 2, 3, 4, 100}));
        // One more than the four steps for the first timestamp and the three records.
        QCOMPARE(serves, 5);
        QCOMPARE(conversion.machineId, QByteArray("ORVIX001"));
        QCOMPARE(conversion.recordCount, 3);
        QCOMPARE(conversion.lineCount, 3);

        for (int n = 4; n <= 150; ++n)
            records << recordNumber(n, 8);
        // Only the steps are cleared; serves goes on counting and is not compared again.
        steps.clear();
        conversion = convertUpload(streamOf(records), {false, false, kCurrentYear}, progress);
        QCOMPARE(conversion.lineCount, 150);
        // The search starts at 1 to pass over the 100 that opens the list. The 0 stands at index
        // 1, so the bar first fills at index 101.
        const qsizetype top = steps.indexOf(100, 1);
        QCOMPARE(steps.mid(top - 1, 3), (QList<qint64>{99, 100, 0}));
        // The opening 100 and 0, then one step for the first timestamp and 150 for the records,
        // then the closing 100: 154 in all.
        QCOMPARE(steps.size(), 2 + 151 + 1);
    }
};

// No test here needs a window, so the run gets a core application and works without a display.
QTEST_GUILESS_MAIN(TestConversion)
#include "tst_conversion.moc"
