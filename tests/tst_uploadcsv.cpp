// The upload as CSV: the columns, the timestamps, RFC 4180 quoting and the formula guard.
#include "teststreams.h"
#include "uploadcsv.h"

#include <QtTest>

namespace {

// A marker, a record with a comma and a quote, one whose timestamp is out of range, a plain one.
const QByteArray kStream = "\x02"
                           "AB123456"
                           "00004"
                           + stamp(12, 5, 7, 9, 3, 0) + kMarker + kEnd + stamp(12, 5, 7, 9, 3, 5) + "AQTY,5 \"BOX\""
                           + kEnd + stamp(12, 13, 1, 0, 0, 0) + "ABAD-MONTH" + kEnd + stamp(24, 12, 31, 23, 59, 59)
                           + "F4006381333931" + kEnd;

} // namespace

// Runs the kStream above through uploadCsv() for the rows, and single fields through csvField()
// and csvDataField() for the quoting and the guard. The last two tests build streams of their own:
// one with fields that need the guard, one whose first timestamp cannot be read.
class TestUploadCsv : public QObject
{
    Q_OBJECT

private slots:
    void rows_data()
    {
        QTest::addColumn<bool>("clock");
        QTest::addColumn<bool>("machineId");
        QTest::addColumn<QByteArray>("csv");
        // The header counts four records, but the marker gives no row. Month 13 in the third
        // record empties its date and time, and the row stays. The letter in front of each
        // record's data is left out: "F4006381333931" becomes 4006381333931.
        QTest::newRow("dates and times") << true << false
                                         << QByteArray("date,time,data\r\n"
                                                       "2012-05-07,09:03:05,\"QTY,5 \"\"BOX\"\"\"\r\n"
                                                       ",,BAD-MONTH\r\n"
                                                       "2024-12-31,23:59:59,4006381333931\r\n");
        QTest::newRow("machine ID first") << true << true
                                          << QByteArray("machine_id,date,time,data\r\n"
                                                        "AB123456,2012-05-07,09:03:05,\"QTY,5 \"\"BOX\"\"\"\r\n"
                                                        "AB123456,,,BAD-MONTH\r\n"
                                                        "AB123456,2024-12-31,23:59:59,4006381333931\r\n");
        // The two columns stay, empty, so a row has the same number of fields with or without
        // timestamps.
        QTest::newRow("timestamps left out") << false << false
                                             << QByteArray("date,time,data\r\n"
                                                           ",,\"QTY,5 \"\"BOX\"\"\"\r\n"
                                                           ",,BAD-MONTH\r\n"
                                                           ",,4006381333931\r\n");
    }
    void rows()
    {
        QFETCH(bool, clock);
        QFETCH(bool, machineId);
        QFETCH(QByteArray, csv);
        Conversion conversion;
        QCOMPARE(uploadCsv(kStream, {clock, machineId, 2026}, &conversion), csv);
        QCOMPARE(conversion.outcome, ConversionOutcome::Converted);
        // Four records less the marker; the heading line is not counted.
        QCOMPARE(conversion.lineCount, 3);
    }

    void quoting_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("plain") << QByteArray("ABC-12") << QByteArray("ABC-12");
        QTest::newRow("empty") << QByteArray() << QByteArray();
        QTest::newRow("comma") << QByteArray("a,b") << QByteArray("\"a,b\"");
        // A quote inside is doubled and the field itself is quoted, so the two quotes of this text
        // become six.
        QTest::newRow("quote") << QByteArray("say \"hi\"") << QByteArray("\"say \"\"hi\"\"\"");
        QTest::newRow("line feed") << QByteArray("a\nb") << QByteArray("\"a\nb\"");
        QTest::newRow("carriage return") << QByteArray("a\rb") << QByteArray("\"a\rb\"");
        QTest::newRow("8-bit kept") << QByteArray("caf\xE9") << QByteArray("caf\xE9");
    }
    void quoting()
    {
        QFETCH(QByteArray, field);
        QFETCH(QByteArray, written);
        QCOMPARE(csvField(field), written);
    }

    void formulaGuard_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QByteArray>("written");
        // An apostrophe goes in front when the first byte is =, +, -, @, tab or carriage return,
        // so that a spreadsheet takes the field as text.
        QTest::newRow("equals") << QByteArray("=1+1") << QByteArray("'=1+1");
        QTest::newRow("plus") << QByteArray("+49301234") << QByteArray("'+49301234");
        QTest::newRow("minus") << QByteArray("-5") << QByteArray("'-5");
        QTest::newRow("at") << QByteArray("@SUM(A1)") << QByteArray("'@SUM(A1)");
        QTest::newRow("tab") << QByteArray("\tx") << QByteArray("'\tx");
        // The guard comes before the quoting, so the apostrophe stands inside the quotes.
        QTest::newRow("carriage return, quoted") << QByteArray("\rx") << QByteArray("\"'\rx\"");
        QTest::newRow("formula with a comma, quoted")
            << QByteArray("=HYPERLINK(\"h\",1)") << QByteArray("\"'=HYPERLINK(\"\"h\"\",1)\"");
        // Only the first byte counts: a = after other characters, even after a single blank, gets
        // no apostrophe.
        QTest::newRow("sign inside") << QByteArray("ABC-12=3") << QByteArray("ABC-12=3");
        QTest::newRow("blank first") << QByteArray(" =1") << QByteArray(" =1");
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }
    void formulaGuard()
    {
        QFETCH(QByteArray, field);
        QFETCH(QByteArray, written);
        QCOMPARE(csvDataField(field), written);
    }

    // The guard is the CSV's alone: the upload text keeps the data as scanned.
    void formulaGuardInTheCsvOnly()
    {
        const QByteArray stream = "\x02"
                                  "-B123456"
                                  "00002"
                                  + stamp(12, 5, 7, 9, 3, 0) + "A=1+2" + kEnd + stamp(12, 5, 7, 9, 3, 5) + "A@cmd"
                                  + kEnd;
        // The machine ID is guarded like the data, on every row. The null pointer is for a caller
        // that does not want the Conversion.
        QCOMPARE(uploadCsv(stream, {true, true, 2026}, nullptr), QByteArray("machine_id,date,time,data\r\n"
                                                                            "'-B123456,2012-05-07,09:03:00,'=1+2\r\n"
                                                                            "'-B123456,2012-05-07,09:03:05,'@cmd\r\n"));
        // With the same stream and options, the ID and both records come out here without the
        // apostrophe.
        const Conversion text = convertUpload(stream, {true, true, 2026});
        QCOMPARE(text.outcome, ConversionOutcome::Converted);
        QVERIFY(text.text.contains("Machine ID: -B123456\r\n"));
        QVERIFY(text.text.contains("2012/05/07 09:03:00,=1+2\r\n"));
        QVERIFY(text.text.contains("2012/05/07 09:03:05,@cmd\r\n"));
    }

    void unconvertibleStreamGivesNoCsv()
    {
        Conversion conversion;
        // The byte 0x05 is built apart from the letters, as a hex escape would take the following
        // A's as further digits. These six bytes stand where the first record's timestamp belongs.
        const QByteArray stream = "\x02"
                                  "AB123456"
                                  "00001"
                                  + QByteArray(1, '\x05') + "AAAAA" + "AX" + kEnd;
        // An unreadable first timestamp gives up the whole upload, whereas the later record with
        // month 13 in rows() loses only its date and time. Not even the heading line is returned,
        // and the reason is in the Conversion.
        QCOMPARE(uploadCsv(stream, {true, false, 2026}, &conversion), QByteArray());
        QCOMPARE(conversion.outcome, ConversionOutcome::BadFirstTimestamp);
    }
};

QTEST_GUILESS_MAIN(TestUploadCsv)
#include "tst_uploadcsv.moc"
