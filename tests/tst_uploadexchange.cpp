// The link check and the upload exchange on the fake clock, against scripted ports and the simulated scanner.
#include "fakeclock.h"
#include "fakescannerport.h"
#include "heldport.h"
#include "linkcheck.h"
#include "recordgenerator.h"
#include "scannermodel.h"
#include "testframes.h"
#include "uploadexchange.h"
#include "uploadmessages.h"

#include <QtTest>

Q_DECLARE_METATYPE(LinkCheck::Use)
Q_DECLARE_METATYPE(LinkCheck::Waiting)
Q_DECLARE_METATYPE(LinkCheck::Afterwards)
Q_DECLARE_METATYPE(LinkCheckOutcome)
Q_DECLARE_METATYPE(UploadOutcome)
Q_DECLARE_METATYPE(Completeness)
Q_DECLARE_METATYPE(LinkCheckFor)
Q_DECLARE_METATYPE(MsgIcon)

namespace {

// Blank password: the body's sum is 0, so the checksums are those of "P" and "D" alone.
const QByteArray kLinkCheckFrame("\x02        P\x0D}\x03");
const QByteArray kDataRequestFrame("\x02        D\x0Dq\x03");
const QByteArray kAbcLinkCheckFrame("\x02"
                                    "abc     P\x0D#\x03");
const QByteArray kAbcDataRequestFrame("\x02"
                                      "abc     D\x0D"
                                      "7\x03");

// A scanner that answers the link check and the data request at once, each with its own bytes.
struct ScriptedLine
{
    FakeClock clock;
    FakeSerialPort port;
    HeldLine held = heldLine(port);
    QByteArray linkReply = kAck;
    QByteArray stream;

    ScriptedLine()
    {
        port.onWrite = [this](const QByteArray &frame) {
            if (frame.size() == 13 && frame.at(9) == 'P')
                port.deliver(linkReply);
            else if (frame.size() == 13 && frame.at(9) == 'D')
                port.deliver(stream);
        };
    }
};

// A line that answers every frame with the ACK frame, and takes no frame while refusing is set.
class RefusingPort : public FakeSerialPort
{
public:
    bool refusing = false;
    bool write(const QByteArray &bytes) override
    {
        if (refusing)
            return false;
        FakeSerialPort::write(bytes);
        deliver(kAck);
        return true;
    }
};

// The simulated scanner behind the fake port, on the fake clock.
struct SimLine
{
    FakeClock clock;
    ScannerModel model;
    FakeScannerPort port{model, clock};
    HeldLine held = heldLine(port);

    explicit SimLine(int records) { model.setRecords(recordgenerator::generate(records, clock.now())); }
};

} // namespace

class TestUploadExchange : public QObject
{
    Q_OBJECT

private slots:
    void linkCheck_data()
    {
        QTest::addColumn<QByteArray>("waitingBefore");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<LinkCheck::Waiting>("waiting");
        QTest::addColumn<LinkCheck::Afterwards>("afterwards");
        QTest::addColumn<LinkCheckOutcome>("outcome");

        using W = LinkCheck::Waiting;
        using A = LinkCheck::Afterwards;
        QTest::newRow("ACK") << QByteArray() << kAck << W::Discard << A::Close << LinkCheckOutcome::Passed;
        QTest::newRow("NAK passes too") << QByteArray() << kNak << W::Discard << A::Close << LinkCheckOutcome::Passed;
        QTest::newRow("two characters") << QByteArray() << QByteArray("xy") << W::Keep << A::Close
                                        << LinkCheckOutcome::Passed;
        QTest::newRow("one character") << QByteArray() << QByteArray("x") << W::Discard << A::Close
                                       << LinkCheckOutcome::NoReply;
        QTest::newRow("silence") << QByteArray() << QByteArray() << W::Discard << A::KeepOpen
                                 << LinkCheckOutcome::NoReply;
        QTest::newRow("waiting bytes thrown away")
            << QByteArray("old") << QByteArray() << W::Discard << A::Close << LinkCheckOutcome::NoReply;
        QTest::newRow("waiting bytes kept")
            << QByteArray("old") << QByteArray() << W::Keep << A::KeepOpen << LinkCheckOutcome::Passed;
    }
    void linkCheck()
    {
        QFETCH(QByteArray, waitingBefore);
        QFETCH(QByteArray, reply);
        QFETCH(LinkCheck::Waiting, waiting);
        QFETCH(LinkCheck::Afterwards, afterwards);
        QFETCH(LinkCheckOutcome, outcome);

        ScriptedLine line;
        line.linkReply = reply;
        line.port.deliver(waitingBefore);
        line.port.bindTo(3);
        const LinkCheckResult result = LinkCheck(line.held, line.clock).run("abc", waiting, afterwards);

        QCOMPARE(result.outcome, outcome);
        QCOMPARE(result.reply, (waiting == LinkCheck::Waiting::Keep ? waitingBefore : QByteArray()) + reply);
        QCOMPARE(line.port.openedPorts, QList<int>{3});
        QCOMPARE(line.port.writes, QList<QByteArray>{kAbcLinkCheckFrame});
        // Five listens of 50 ms, each serving the event loop.
        QCOMPARE(line.clock.msWaits, 5);
        QCOMPARE(line.clock.msecs(), 250);
        QCOMPARE(line.port.isOpen(), afterwards == LinkCheck::Afterwards::KeepOpen);
    }

    // A reply that trickles in over the five listens is gathered whole.
    void linkCheckGathersTheListens()
    {
        ScriptedLine line;
        line.linkReply.clear();
        line.clock.onWait = [&] { line.port.deliver("\x06"); };
        const LinkCheckResult result =
            LinkCheck(line.held, line.clock).run({}, LinkCheck::Waiting::Discard, LinkCheck::Afterwards::Close);
        // The byte after the fifth listen comes too late.
        QCOMPARE(result.reply, QByteArray(4, '\x06'));
        QCOMPARE(result.outcome, LinkCheckOutcome::Passed);
    }

    // The watch sleeps through the listen instead of looking five times, and the same bytes count:
    // those that have come by the fifth look, 200 ms after the frame, for a listen of 250 ms.
    void linkCheckCountsTheSameBytesEitherWay_data()
    {
        QTest::addColumn<LinkCheck::Use>("use");
        QTest::addColumn<int>("arrivalMs"); // after the frame; -1 with it
        QTest::addColumn<bool>("counted");
        for (const LinkCheck::Use use : {LinkCheck::Use::Interactive, LinkCheck::Use::Unattended}) {
            const char *kind = use == LinkCheck::Use::Interactive ? "utility" : "watch";
            QTest::addRow("%s: with the frame", kind) << use << -1 << true;
            QTest::addRow("%s: within the first look", kind) << use << 30 << true;
            QTest::addRow("%s: at the fifth look", kind) << use << 200 << true;
            QTest::addRow("%s: after the fifth look", kind) << use << 201 << false;
        }
    }
    void linkCheckCountsTheSameBytesEitherWay()
    {
        QFETCH(LinkCheck::Use, use);
        QFETCH(int, arrivalMs);
        QFETCH(bool, counted);

        ScriptedLine line;
        line.linkReply = arrivalMs < 0 ? kAck : QByteArray();
        bool delivered = false;
        line.clock.onWait = [&] {
            if (!delivered && arrivalMs >= 0 && line.clock.msecs() >= arrivalMs) {
                delivered = true;
                line.port.deliver(kAck);
            }
        };
        line.port.bindTo(3);
        const LinkCheckResult result =
            LinkCheck(line.held, line.clock, use).run("abc", LinkCheck::Waiting::Discard, LinkCheck::Afterwards::Close);

        QCOMPARE(result.reply, counted ? kAck : QByteArray());
        QCOMPARE(result.outcome, counted ? LinkCheckOutcome::Passed : LinkCheckOutcome::NoReply);
        QCOMPARE(line.port.writes, QList<QByteArray>{kAbcLinkCheckFrame});
        QCOMPARE(line.clock.msecs(), 250);
        QVERIFY(!line.port.isOpen());
        QCOMPARE(line.clock.msWaits, use == LinkCheck::Use::Interactive ? 5 : 2);
    }

    // The watch goes on over the line it left open while that line is good; a line that went away
    // or could not take the frame is opened afresh, and one that cannot be opened is told.
    void watchKeepsAGoodLineOpen()
    {
        ScriptedLine line;
        line.linkReply.clear();
        line.port.bindTo(2);
        auto check = [&] {
            return LinkCheck(line.held, line.clock, LinkCheck::Use::Unattended)
                .run({}, LinkCheck::Waiting::Discard, LinkCheck::Afterwards::KeepOpen);
        };
        QCOMPARE(check().outcome, LinkCheckOutcome::NoReply);
        line.port.deliver("stale");
        QCOMPARE(check().outcome, LinkCheckOutcome::NoReply);
        QCOMPARE(line.port.openedPorts, QList<int>{2});
        QVERIFY(line.port.isOpen());

        // Unplugged: the line closed itself, and the device is not there to be opened.
        line.port.fail();
        line.port.unopenablePorts = {2};
        QCOMPARE(check().outcome, LinkCheckOutcome::PortError);
        QVERIFY(!line.port.errorString().isEmpty());
        // Back at the same path.
        line.port.unopenablePorts.clear();
        line.linkReply = kAck;
        QCOMPARE(check().outcome, LinkCheckOutcome::Passed);
        QCOMPARE(line.port.openedPorts, (QList<int>{2, 2}));
    }

    // A line open but taking no frame (a write that fails) is opened afresh at the next check.
    void watchReopensALineThatTookNoFrame()
    {
        FakeClock clock;
        RefusingPort port;
        HeldLine held = heldLine(port);
        auto check = [&] {
            return LinkCheck(held, clock, LinkCheck::Use::Unattended)
                .run({}, LinkCheck::Waiting::Discard, LinkCheck::Afterwards::KeepOpen);
        };
        port.refusing = true;
        QCOMPARE(check().outcome, LinkCheckOutcome::NoReply);
        QVERIFY(!port.isOpen());
        QCOMPARE(clock.msecs(), 250);
        port.refusing = false;
        QCOMPARE(check().outcome, LinkCheckOutcome::Passed);
        QCOMPARE(port.openedPorts, (QList<int>{1, 1}));
    }

    void unopenablePort()
    {
        ScriptedLine line;
        line.port.unopenablePorts = {2};
        UploadExchange exchange(line.held, line.clock);
        line.port.bindTo(2);
        const UploadResult result = exchange.run({});
        QCOMPARE(result.outcome, UploadOutcome::PortError);
        QVERIFY(line.port.writes.isEmpty());
        QVERIFY(!line.port.errorString().isEmpty());
    }

    // The data request follows the link check on a reopened port; what waited before is thrown away.
    void frames()
    {
        ScriptedLine line;
        line.stream = "\x02"
                      "ORVIX00100000";
        line.port.deliver("stale");
        bool receiving = false;
        UploadExchange exchange(line.held, line.clock);
        exchange.onReceiving = [&] { receiving = true; };
        line.port.bindTo(5);
        const UploadResult result = exchange.run("abc");
        QCOMPARE(result.outcome, UploadOutcome::Received);
        QCOMPARE(result.stream, line.stream);
        QVERIFY(receiving);
        QCOMPARE(line.port.writes, (QList<QByteArray>{kAbcLinkCheckFrame, kAbcDataRequestFrame}));
        QCOMPARE(line.port.openedPorts, (QList<int>{5, 5}));
        QVERIFY(!line.port.isOpen());
    }

    void firstByte_data()
    {
        QTest::addColumn<QByteArray>("linkReply");
        QTest::addColumn<int>("firstByteMs"); // -1: never
        QTest::addColumn<UploadOutcome>("outcome");
        QTest::addColumn<int>("elapsed");
        QTest::addColumn<int>("writes");
        QTest::newRow("one character to the link check")
            << QByteArray("\x06") << 0 << UploadOutcome::NoLink << 250 << 1;
        QTest::newRow("no first byte") << kAck << -1 << UploadOutcome::NoFirstByte << 250 + 5001 << 2;
        QTest::newRow("first byte just too late") << kAck << 5002 << UploadOutcome::NoFirstByte << 250 + 5001 << 2;
        QTest::newRow("first byte just in time") << kAck << 5001 << UploadOutcome::Received << 250 + 5001 + 3501 << 2;
    }
    void firstByte()
    {
        QFETCH(QByteArray, linkReply);
        QFETCH(int, firstByteMs);
        QFETCH(UploadOutcome, outcome);
        QFETCH(int, elapsed);
        QFETCH(int, writes);

        ScriptedLine line;
        line.linkReply = linkReply;
        qint64 requestedAt = -1;
        line.port.onWrite = [&, scripted = line.port.onWrite](const QByteArray &frame) {
            if (frame.at(9) == 'D')
                requestedAt = line.clock.msecs();
            else
                scripted(frame);
        };
        line.clock.onWait = [&] {
            if (requestedAt >= 0 && firstByteMs >= 0 && line.clock.msecs() - requestedAt == firstByteMs)
                line.port.deliver("\x02");
        };
        bool receiving = false;
        UploadExchange exchange(line.held, line.clock);
        exchange.onReceiving = [&] { receiving = true; };
        const UploadResult result = exchange.run({});

        const bool received = outcome == UploadOutcome::Received;
        QCOMPARE(result.outcome, outcome);
        QCOMPARE(result.stream, received ? QByteArray("\x02") : QByteArray());
        QCOMPARE(receiving, received);
        QCOMPARE(line.clock.msecs(), qint64(elapsed));
        QCOMPARE(line.port.writes.size(), writes);
        QVERIFY(!line.port.isOpen());
        // The wait for the first byte does not serve the event loop.
        QCOMPARE(line.clock.msWaits, 5);
    }

    // The simulated scanner's stream arrives byte for byte, however it is paced.
    void streamFromTheScanner_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<bool>("fullSpeed");
        QTest::addColumn<int>("slowFirstByteMs");
        QTest::addColumn<int>("stallMs");
        QTest::addColumn<int>("cutAfterBytes");
        QTest::addColumn<UploadOutcome>("outcome");
        QTest::addColumn<QString>("expected"); // "whole", "first half" or "cut"
        QTest::addColumn<Completeness>("completeness");
        using C = Completeness;

        QTest::newRow("full speed") << 2000 << true << 0 << 0 << -1 << UploadOutcome::Received << "whole"
                                    << C::Complete;
        QTest::newRow("fewer than 1025 bytes")
            << 30 << false << 0 << 0 << -1 << UploadOutcome::Received << "whole" << C::Complete;
        QTest::newRow("first byte after 4 s, small")
            << 30 << false << 4000 << 0 << -1 << UploadOutcome::Received << "whole" << C::Complete;
        QTest::newRow("first byte after 4 s")
            << 500 << false << 4000 << 0 << -1 << UploadOutcome::Received << "whole" << C::Complete;
        QTest::newRow("first byte after 6 s")
            << 500 << false << 6000 << 0 << -1 << UploadOutcome::NoFirstByte << "none" << C::NotAnUpload;
        QTest::newRow("stall of 3 s") << 500 << false << 0 << 3000 << -1 << UploadOutcome::Received << "whole"
                                      << C::Complete;
        QTest::newRow("stall of 4 s ends the upload")
            << 500 << false << 0 << 4000 << -1 << UploadOutcome::Received << "first half" << C::Incomplete;
        QTest::newRow("cut after 5000 bytes")
            << 500 << false << 0 << 0 << 5000 << UploadOutcome::Received << "cut" << C::Incomplete;
    }
    void streamFromTheScanner()
    {
        QFETCH(int, records);
        QFETCH(bool, fullSpeed);
        QFETCH(int, slowFirstByteMs);
        QFETCH(int, stallMs);
        QFETCH(int, cutAfterBytes);
        QFETCH(UploadOutcome, outcome);
        QFETCH(QString, expected);
        QFETCH(Completeness, completeness);

        SimLine line(records);
        line.model.setFullSpeed(fullSpeed);
        line.model.faults().slowFirstByteMs = slowFirstByteMs;
        line.model.faults().stallMs = stallMs;
        line.model.faults().cutAfterBytes = cutAfterBytes;
        const QByteArray stream = line.model.uploadStream();
        const UploadResult result = UploadExchange(line.held, line.clock).run({});

        QCOMPARE(result.outcome, outcome);
        if (expected == "whole")
            QCOMPARE(result.stream, stream);
        else if (expected == "first half")
            QCOMPARE(result.stream, stream.left(stream.size() / 2));
        else if (expected == "cut")
            QCOMPARE(result.stream, stream.left(cutAfterBytes));
        else
            QVERIFY(result.stream.isEmpty());
        QCOMPARE(result.verdict.completeness, completeness);
        if (completeness != Completeness::NotAnUpload)
            QCOMPARE(result.verdict.headerCount, records);
    }

    // With quietAfterCompleteMs a complete stream ends after that much quiet, tail and all; one
    // that is short of its count still waits out the whole silence.
    void earlyEndOnceComplete_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<int>("endsAfterMs");
        const QByteArray header("\x02"
                                "ORVIX00100002");
        const QByteArray records =
            QByteArray("\x1C\x15\x17\x19\x13\x10") + "A1,\r" + "\x1C\x15\x17\x19\x13\x10" + "A2,\r";
        QTest::newRow("complete") << header + records << 300;
        QTest::newRow("complete with a tail") << header + records + "\x1C\x15" << 300;
        QTest::newRow("one short") << header + records.left(11) << 3501;
    }
    void earlyEndOnceComplete()
    {
        QFETCH(QByteArray, stream);
        QFETCH(int, endsAfterMs);
        ScriptedLine line;
        line.stream = stream;
        UploadExchange exchange(line.held, line.clock);
        exchange.quietAfterCompleteMs = 300;
        const qint64 start = line.clock.msecs();
        const UploadResult result = exchange.run({});
        QCOMPARE(result.outcome, UploadOutcome::Received);
        QCOMPARE(result.stream, stream);
        // The link check's 250 ms, then the quiet after the stream that came at once.
        QCOMPARE(line.clock.msecs() - start, 250 + endsAfterMs);
    }

    // At the line rate the early end comes only once the last record is in.
    void earlyEndAtTheLineRate()
    {
        SimLine line(500);
        const QByteArray stream = line.model.uploadStream();
        UploadExchange exchange(line.held, line.clock);
        exchange.quietAfterCompleteMs = 300;
        const UploadResult result = exchange.run({});
        QCOMPARE(result.stream, stream);
        QVERIFY(result.verdict.complete());
        const qint64 lineTimeMs = stream.size() * 1000 / ScannerModel::kLineRateBytesPerSecond;
        QVERIFY2(line.clock.msecs() <= 250 + lineTimeMs + 300 + 5, qPrintable(QString::number(line.clock.msecs())));
    }

    // A full memory at 19200 baud: in the line time and the silence after it, nothing lost.
    void fullMemoryAtTheLineRate()
    {
        SimLine line(10300);
        const QByteArray stream = line.model.uploadStream();
        QVERIFY(stream.size() >= 224 * 1024);
        int blocks = 0;
        UploadExchange exchange(line.held, line.clock);
        exchange.progress.onServe = [&] { ++blocks; };
        const UploadResult result = exchange.run({});

        QCOMPARE(result.outcome, UploadOutcome::Received);
        QCOMPARE(result.stream, stream);
        const qint64 lineTimeMs = stream.size() * 1000 / ScannerModel::kLineRateBytesPerSecond;
        QVERIFY2(line.clock.msecs() <= 250 + lineTimeMs + 3500 + 5, qPrintable(QString::number(line.clock.msecs())));
        // Blocks of more than 1024 bytes, so no more than one a 1025 bytes.
        QVERIFY(blocks > 0);
        QVERIFY(blocks <= stream.size() / 1025);
    }

    // The end is 3.5 s of silence after the last byte; a slow start is not an early end.
    void silenceAfterTheLastByte()
    {
        SimLine line(30);
        line.model.faults().slowFirstByteMs = 4000;
        const QByteArray stream = line.model.uploadStream();
        QVERIFY(stream.size() < 1025);
        QList<qint64> steps;
        UploadExchange exchange(line.held, line.clock);
        exchange.progress.onStep = [&](qint64 done, qint64) { steps << done; };
        const UploadResult result = exchange.run({});
        QCOMPARE(result.stream, stream);
        // Taken in one read once the silence was over: no block before it.
        QCOMPARE(steps, QList<qint64>{0});
        // The last byte arrives its line time after the first one's start at 250 + 4000 ms.
        const qint64 lastByteMs = 250 + 4000 + (stream.size() * 1000 + 1919) / 1920;
        QCOMPARE(line.clock.msecs(), lastByteMs + 3501);
    }

    // A port that fails in mid-upload ends it at once, with what came.
    void lineLostKeepsWhatCame()
    {
        SimLine line(2000);
        const QByteArray stream = line.model.uploadStream();
        int blocks = 0;
        qint64 failedAt = -1;
        UploadExchange exchange(line.held, line.clock);
        exchange.progress.onServe = [&] {
            if (++blocks == 3) {
                line.port.fail();
                failedAt = line.clock.msecs();
            }
        };
        const UploadResult result = exchange.run({});

        QCOMPARE(result.outcome, UploadOutcome::LineLost);
        QCOMPARE(result.verdict.completeness, Completeness::Incomplete);
        QVERIFY(result.stream.size() > 3 * 1024);
        QCOMPARE(result.stream, stream.left(result.stream.size()));
        QCOMPARE(line.clock.msecs(), failedAt);
    }

    // An upload takes no byte beyond the limit: a stream of just the limit is whole, one byte more
    // ends it there, and a line that sends without end ends it at once, not at a silence that
    // never comes. Under the limit the silence still ends it.
    void byteLimit_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<bool>("endless");
        QTest::addColumn<int>("overLimit"); // bytes of the stream beyond the limit
        QTest::addColumn<UploadOutcome>("outcome");
        QTest::newRow("under the limit") << 200 << false << -1 << UploadOutcome::Received;
        QTest::newRow("just the limit") << 200 << false << 0 << UploadOutcome::Received;
        QTest::newRow("one byte more") << 200 << false << 1 << UploadOutcome::TooLong;
        QTest::newRow("without end") << 200 << true << 0 << UploadOutcome::TooLong;
    }
    void byteLimit()
    {
        QFETCH(int, records);
        QFETCH(bool, endless);
        QFETCH(int, overLimit);
        QFETCH(UploadOutcome, outcome);
        SimLine line(records);
        line.model.setFullSpeed(false);
        line.model.faults().endless = endless;
        const QByteArray stream = line.model.uploadStream();
        UploadExchange exchange(line.held, line.clock);
        exchange.byteLimit = endless ? 3 * stream.size() : stream.size() - overLimit;
        QByteArray blocks;
        exchange.onBlock = [&](QByteArrayView bytes) { blocks += bytes; };
        const UploadResult result = exchange.run({});
        QCOMPARE(result.outcome, outcome);
        QCOMPARE(result.stream.size(), outcome == UploadOutcome::TooLong ? exchange.byteLimit : stream.size());
        QVERIFY(result.stream.startsWith(stream.left(exchange.byteLimit)));
        // The blocks handed on are the stream's, nothing beyond.
        QCOMPARE(blocks, result.stream);
        // Never complete past the limit, however many records came.
        QCOMPARE(result.verdict.complete(), outcome == UploadOutcome::Received);
        QVERIFY(!line.port.isOpen());
        if (endless) {
            // Ended as the limit was passed: the line never falls silent.
            const qint64 limitMs = 250 + (exchange.byteLimit * 1000 + 1919) / 1920;
            QVERIFY2(line.clock.msecs() < limitMs + 1000, qPrintable(QString::number(line.clock.msecs())));
        } else {
            const qint64 lastByteMs = 250 + (stream.size() * 1000 + 1919) / 1920;
            QCOMPARE(line.clock.msecs(), lastByteMs + 3501);
        }
    }

    // The bar goes round: 0 when the stream starts, one step a block, from 100 back to 0.
    void progressGoesRound()
    {
        SimLine line(6000);
        line.model.setFullSpeed(false);
        QList<qint64> steps;
        int serves = 0;
        bool receivingFirst = false;
        UploadExchange exchange(line.held, line.clock);
        exchange.onReceiving = [&] { receivingFirst = steps.isEmpty(); };
        exchange.progress.onStep = [&](qint64 done, qint64 total) {
            QCOMPARE(total, 100);
            steps << done;
        };
        exchange.progress.onServe = [&] { ++serves; };
        exchange.run({});
        QVERIFY(receivingFirst);
        QVERIFY(steps.size() > 102);
        QCOMPARE(steps.mid(0, 3), (QList<qint64>{0, 1, 2}));
        QCOMPARE(steps.mid(100, 3), (QList<qint64>{100, 0, 1}));
        QCOMPARE(serves, steps.size() - 1);
    }

    void messages_data()
    {
        QTest::addColumn<UploadOutcome>("outcome");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");

        const QString upload = QStringLiteral("Upload Data From Orvix");
        QTest::newRow("received") << UploadOutcome::Received << QString() << QString();
        QTest::newRow("no link") << UploadOutcome::NoLink
                                 << "Communications failed to establish.   \r\n"
                                    "Check physical connections and  \r\n"
                                    "make sure reader is powered up."
                                 << upload;
        QTest::newRow("no first byte") << UploadOutcome::NoFirstByte
                                       << "Communications failed to establish.   \r\n"
                                          "Check physical connections and  \r\n"
                                          "try again."
                                       << upload;
        QTest::newRow("line lost") << UploadOutcome::LineLost << QString() << QString();
        QTest::newRow("beyond the limit") << UploadOutcome::TooLong << QString() << QString();
        QTest::newRow("port error") << UploadOutcome::PortError << "COM7 could not be opened: no such device."
                                    << "Orvix850";
    }
    void messages()
    {
        QFETCH(UploadOutcome, outcome);
        QFETCH(QString, text);
        QFETCH(QString, title);
        const DeviceMessage message = uploadMessage(outcome, 7, QStringLiteral("no such device"));
        QCOMPARE(message.text, text);
        QCOMPARE(message.title, title);
        QCOMPARE(message.icon, MsgIcon::Information);
    }

    void linkCheckFailures_data()
    {
        QTest::addColumn<LinkCheckFor>("action");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        const QString usual = QStringLiteral("Communications failed to establish.   \r\n"
                                             "Check physical connections and  \r\n"
                                             "make sure reader is powered up.");
        QTest::newRow("upload") << LinkCheckFor::Upload << usual << "Upload Data From Orvix";
        QTest::newRow("password") << LinkCheckFor::ChangePassword
                                  << " Communications failed to establish. \r\n"
                                     "Check physical connections and\r\n"
                                     "make sure reader is powered up."
                                  << "Change Password";
        QTest::newRow("clock") << LinkCheckFor::RealTimeClock << usual << "Enable/Disable Real Time Clock";
    }
    void linkCheckFailures()
    {
        QFETCH(LinkCheckFor, action);
        QFETCH(QString, text);
        QFETCH(QString, title);
        const DeviceMessage message = linkCheckFailure(action);
        QCOMPARE(message.text, text);
        QCOMPARE(message.title, title);
        QCOMPARE(message.icon, MsgIcon::Information);
    }
};

QTEST_GUILESS_MAIN(TestUploadExchange)
#include "tst_uploadexchange.moc"
