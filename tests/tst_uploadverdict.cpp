// Whether a held upload stream is all there by its header's record count.
#include "uploadverdict.h"

#include <QtTest>

namespace {

// STX, the machine ID and the five count characters.
QByteArray header(const QByteArray &count)
{
    // The count is taken as text and not checked, so rows can also pass a malformed one. A good
    // header is 14 bytes: STX, eight ID characters and five digits.
    return "\x02"
           "ORVIX001"
           + count;
}

// A record: six time characters, the lead character, data, and the terminator.
QByteArray record(const QByteArray &data)
{
    // Starting from a QByteArray makes + append; on a bare literal, + 'A' would move the pointer.
    // Adding 'A' separately also keeps it out of the \x10 escape, since A is a hex digit.
    return QByteArray("\x1C\x15\x17\x19\x13\x10") + 'A' + data + ",\r";
}

// A marker record (the clock switched off or on), counted by the header like any other.
const QByteArray kMarker = QByteArray("%\0", 2) + "OFF,\r";

} // namespace

class TestUploadVerdict : public QObject
{
    Q_OBJECT

private slots:
    void verdict_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<Completeness>("completeness");
        QTest::addColumn<int>("headerCount");
        QTest::addColumn<int>("terminators");

        const QByteArray two = record("123") + record("4,5");
        // A comma alone ends nothing: "4,5" is followed by one comma and CR, so the two records
        // give two terminators.
        QTest::newRow("complete") << header("00002") + two << Completeness::Complete << 2 << 2;
        QTest::newRow("one short") << header("00003") + two << Completeness::Incomplete << 3 << 2;
        // The two bytes of the second record have no terminator yet, so 1 of 2 is reached.
        QTest::newRow("cut inside a record")
            << header("00002") + record("123") + "\x1C\x15" << Completeness::Incomplete << 2 << 1;
        // One marker and two records make three terminators, matching the header's 3.
        QTest::newRow("markers counted") << header("00003") + kMarker + two << Completeness::Complete << 3 << 3;
        QTest::newRow("a tail after the last record")
            << header("00002") + two + "\x1C\x15\x17" << Completeness::Complete << 2 << 2;
        // Complete means at least as many terminators as the header says, not exactly as many: 2
        // against 1 passes.
        QTest::newRow("more than counted") << header("00001") + two << Completeness::Complete << 1 << 2;
        QTest::newRow("empty scanner") << header("00000") << Completeness::Complete << 0 << 0;
        QTest::newRow("header only, records due") << header("00005") << Completeness::Incomplete << 5 << 0;
        // The eight ID characters are "AB,\rCDEF", so their comma and CR must not count towards
        // the 1 record due. The literal is split because A and B would otherwise be read as part
        // of the \x02 escape.
        QTest::newRow("a terminator in the machine ID is none") << QByteArray("\x02"
                                                                              "AB,\rCDEF00001")
                                                                << Completeness::Incomplete << 1 << 0;
        // Without a valid header both numbers stay 0, even though two terminated records follow.
        QTest::newRow("no STX") << header("00002").mid(1) + two << Completeness::NotAnUpload << 0 << 0;
        QTest::newRow("a NAK frame") << QByteArray("\x02\x15\x15\x03") << Completeness::NotAnUpload << 0 << 0;
        QTest::newRow("an ACK frame") << QByteArray("\x02\x06\x06\x03") << Completeness::NotAnUpload << 0 << 0;
        QTest::newRow("a count with a blank") << header("00 02") + two << Completeness::NotAnUpload << 0 << 0;
        QTest::newRow("a short count") << header("0000") << Completeness::NotAnUpload << 0 << 0;
        QTest::newRow("nothing") << QByteArray() << Completeness::NotAnUpload << 0 << 0;
    }
    void verdict()
    {
        QFETCH(QByteArray, stream);
        QFETCH(Completeness, completeness);
        QFETCH(int, headerCount);
        QFETCH(int, terminators);
        const UploadVerdict whole = judgeUpload(stream);
        QCOMPARE(whole.completeness, completeness);
        QCOMPARE(whole.headerCount, headerCount);
        QCOMPARE(whole.terminators, qsizetype(terminators));

        // Fed in pieces, cut at every place, the tally comes to the same.
        for (qsizetype cut = 0; cut <= stream.size(); ++cut) {
            // Each cut needs a fresh tally, as add() accumulates. The cuts fall inside the header
            // and between a comma and its CR too, and at both ends one piece is empty.
            UploadTally tally;
            tally.add(QByteArrayView(stream).first(cut));
            tally.add(QByteArrayView(stream).sliced(cut));
            QCOMPARE(tally.verdict().completeness, completeness);
            QCOMPARE(tally.verdict().terminators, qsizetype(terminators));
            QCOMPARE(tally.size(), stream.size());
        }
    }

    void aLostLineIsNeverComplete()
    {
        const UploadVerdict whole = judgeUpload(header("00001") + record("1"));
        QVERIFY(whole.complete());
        // Complete is lowered to Incomplete while the terminator count is kept. The default
        // verdict below shows that NotAnUpload is not raised to Incomplete.
        const UploadVerdict lost = atBestIncomplete(whole);
        QCOMPARE(lost.completeness, Completeness::Incomplete);
        QCOMPARE(lost.terminators, qsizetype(1));
        QCOMPARE(atBestIncomplete(UploadVerdict{}).completeness, Completeness::NotAnUpload);
    }
};

QTEST_GUILESS_MAIN(TestUploadVerdict)
#include "tst_uploadverdict.moc"
