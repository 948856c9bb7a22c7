// Transmitting the settings image: the exchange byte for byte and in time, and the transmit page.
#include "appstate.h"
#include "findchild.h"
#include "frames.h"
#include "frmdownload.h"
#include "frmtransmit.h"
#include "heldport.h"
#include "testframes.h"
#include "testseams.h"
#include "transmitexchange.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

// Runs the settings exchange against a simulated scanner, both through TransmitExchange alone and
// through the buttons of frmTransmit. Scanner hooks the fake port and clock: a write schedules an
// answer and a later wait delivers it, so elapsed milliseconds can be checked exactly without real
// delays. Rig joins the seams, port, scanner and application state for the page tests; a test sets
// answers, delays and state on it, then clicks. What was sent is read back from the port's list of
// writes, what the user was told from the list of shown boxes.
Q_DECLARE_METATYPE(MsgIcon)
Q_DECLARE_METATYPE(MsgAnswer)

namespace {

// Negative, so that it cannot be confused with a delay of 0, which means an immediate answer.
constexpr int kNever = -1;

// Stands in for the scanner: answers the erase frame and the end of the settings frame,
// each after a delay in simulated time (0: at once, kNever: not at all).
struct Scanner
{
    // Installs its handlers on both the port and the clock. They hold this, so the Scanner must
    // stay where it was built for as long as either is used. A test that assigns onWrite anew cuts
    // the scanner off unless it calls the old handler, as lineFails() does.
    Scanner(FakeSerialPort &port, FakeClock &clock)
        : port(port)
        , clock(clock)
    {
        port.onWrite = [this](const QByteArray &bytes) {
            // The erase frame is STX, eight password bytes, E, 0x0D, checksum and ETX: 13 bytes
            // with the E at index 9. The head of the settings frame has 10 bytes, and the
            // characters after it lie between '0' and '?', so of the settings frame only the
            // closing ETX gets an answer.
            if (bytes.size() == 13 && bytes.at(9) == 'E')
                schedule(eraseAnswer, eraseDelay);
            else if (bytes == QByteArray(1, '\x03'))
                schedule(finalAnswer, finalDelay);
        };
        clock.onWait = [this] {
            // The bare names would mean the constructor's parameters here, which the lambda does
            // not capture, hence this->. due is cleared before the delivery, so one scheduled
            // answer arrives once.
            if (due >= 0 && this->clock.msecs() >= due) {
                due = -1;
                this->port.deliver(pending);
            }
            // Runs after the delivery: at the due moment a test's hook sees the page as it was
            // while still waiting, although the answer is already on the port.
            if (afterWait)
                afterWait();
        };
    }

    // Holds one pending answer at a time; scheduling another replaces it. With delay 0 the answer
    // is delivered while the write is still being handled. A delay of 1000 set at clock 2000 makes
    // due 3000.
    void schedule(const QByteArray &answer, int delay)
    {
        if (delay == kNever)
            return;
        if (delay == 0) {
            port.deliver(answer);
            return;
        }
        pending = answer;
        due = clock.msecs() + delay;
    }

    FakeSerialPort &port;
    FakeClock &clock;
    QByteArray eraseAnswer = kAck;
    int eraseDelay = 0;
    QByteArray finalAnswer = kAck;
    int finalDelay = 0;
    std::function<void()> afterWait;

    QByteArray pending;
    // -1 means that nothing is scheduled; 0 would not do, because simulated time starts there.
    qint64 due = -1;
};

// The seams, the port that the page will own, and the scanner behind it.
struct Rig : TestSeams
{
    // The order of the members matters: scanner needs port, and both need the base, which supplies
    // nextPort() and clock and is complete before them.
    FakeSerialPort &port = nextPort();
    Scanner scanner{port, clock};
    AppState state;

    // Without the login the page would close itself when shown. The single Ok answers the erase
    // question; a test with more to answer replaces the list.
    Rig()
    {
        state.loginSucceeded = true;
        boxes.answers = {MsgAnswer::Ok};
    }
};

// The box asked before the port is opened or anything is sent. It is compared whole, down to the
// blank at the end of the text.
ShownMessage question()
{
    return {QStringLiteral("All data store in scanner will be erased. Are you sure ? "), MsgButtons::OkCancel,
            MsgIcon::Information, QStringLiteral("New")};
}

QPushButton *transmitButton(frmTransmit &page)
{
    return child<QPushButton>(&page, QStringLiteral("Command2"));
}

} // namespace

class TestTransmit : public QObject
{
    Q_OBJECT

private slots:
    void settingsFrame_data()
    {
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("last");
        QTest::addColumn<QByteArray>("eraseFrame");
        QTest::addColumn<QByteArray>("frame");

        // 128 data bytes at two characters each. A nibble is sent as '0' plus its value, so 0xA to
        // 0xF become ':' to '?' and not letters.
        const QByteArray zeros = QByteArray("00").repeated(128);
        // The expected checksums fit this rule: add the bytes after STX, taking data bytes by
        // value and not as characters, keep the low byte and set bit 0x20. Eight blanks give
        // 0x100; E and 0x0D make it 0x152, and 0x52 becomes 0x72, 'r'. With Z it is 0x15A, and
        // 0x5A becomes 0x7A, sent as "7:".
        QTest::newRow("all zero, blank password")
            << kBlanks << QByteArray(1, 0) << QByteArray(1, 0) << QByteArray("\x02        E\x0Dr\x03")
            << QByteArray("\x02        Z") + zeros + "7:\x03";
        QTest::newRow("0xAB first, 0xFF last")
            << kBlanks << QByteArray("\xAB") << QByteArray("\xFF") << QByteArray("\x02        E\x0Dr\x03")
            << QByteArray("\x02        Z:;") + QByteArray("00").repeated(126) + "??24\x03";
        // "SECRET" and two blanks add up to 0x206. The erase frame reaches 0x258, so 0x58 becomes
        // 0x78, 'x'; the settings frame reaches 0x260, and 0x60 already has bit 0x20, so it stays
        // "60".
        QTest::newRow("password in head and checksum")
            << QByteArray("SECRET  ") << QByteArray(1, 0) << QByteArray(1, 0) << QByteArray("\x02SECRET  E\x0Dx\x03")
            << QByteArray("\x02SECRET  Z") + zeros + "60\x03";
    }
    void settingsFrame()
    {
        QFETCH(QByteArray, password);
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, last);
        QFETCH(QByteArray, eraseFrame);
        QFETCH(QByteArray, frame);

        FakeClock clock;
        FakeSerialPort port;
        HeldLine held = heldLine(port);
        Scanner scanner(port, clock);
        SettingsImage image;
        image.setByte(0, quint8(first.at(0)));
        image.setByte(127, quint8(last.at(0)));
        // run() writes its trailer into the image it is given, so a copy is needed to show that
        // the data bytes did not change.
        const SettingsImage before = image;

        QList<int> progress;
        QList<bool> awaiting;
        TransmitExchange exchange(held, clock);
        exchange.onEraseAnswerAwaited = [&](bool on) { awaiting << on; };
        // At step n the erase frame, the head and 2 * n characters are out: 2 writes at step 0 and
        // 260 at step 129, when only the ETX is left. A failing QCOMPARE leaves just this lambda,
        // but the test is still marked as failed.
        exchange.progress.onStep = [&](qint64 value, qint64 total) {
            // Each cell's value is announced before its two characters go out.
            if (value <= 129)
                QCOMPARE(port.writes.size(), 2 + 2 * value);
            QCOMPARE(total, 130);
            progress << int(value);
        };

        port.bindTo(4);
        QCOMPARE(exchange.run(password, image), TransmitOutcome::Accepted);

        QCOMPARE(port.openedPorts, QList<int>{4});
        QVERIFY(!port.isOpen());
        QCOMPARE(port.writes.first(), eraseFrame);
        // The head in one write, then one character per write, the ETX last.
        QCOMPARE(port.writes.size(), 1 + 1 + 258 + 1);
        QCOMPARE(port.writes.at(1).size(), 10);
        for (int i = 2; i < port.writes.size(); ++i)
            QCOMPARE(port.writes.at(i).size(), 1);
        // Leaves out the erase frame. The rest is 10 bytes of head, 256 of data, 2 of checksum and
        // the ETX, 269 in all.
        const QByteArray sent = port.writes.mid(1).join();
        QCOMPARE(sent.size(), 269);
        QCOMPARE(sent, frame);

        QList<int> expected;
        for (int n = 0; n <= 130; ++n)
            expected << n;
        QCOMPARE(progress, expected);
        QCOMPARE(awaiting, (QList<bool>{true, false}));
        // The trailer is filled in the image itself; the data bytes stay as they were.
        QVERIFY(image.sameData(before));
        // The checksum follows 10 + 256 bytes, so it stands at 266 and 267. Taking '0' from each
        // character gives the nibbles back: "7:" is 7 and 10, which makes 0x7A.
        QCOMPARE(int(image.cell(128)), (frame.at(266) - '0') << 4 | (frame.at(267) - '0'));
        QCOMPARE(image.cell(129), quint8(3));
    }

    // Whatever follows the erase answer is thrown away; only the final answer counts.
    void eraseAnswerIsNotExamined()
    {
        FakeClock clock;
        FakeSerialPort port;
        HeldLine held = heldLine(port);
        Scanner scanner(port, clock);
        scanner.eraseAnswer = kNak;
        // Puts stray bytes on the line after each wait, the settle included.
        scanner.afterWait = [&] { port.deliver("settling"); };
        SettingsImage image;
        TransmitExchange exchange(held, clock);
        // The stray bytes must stop here, or they would also mix with the final answer. "more"
        // comes after the settle; if it were kept, the answer would be longer than an ACK, which
        // counts as a communication error in outcomes().
        exchange.onSending = [&] {
            scanner.afterWait = nullptr;
            port.deliver("more");
        };
        QCOMPARE(exchange.run(kBlanks, image), TransmitOutcome::Accepted);
        // The erase answer came at once, so the settle accounts for all the time spent.
        QCOMPARE(clock.msecs(), 2000);
    }

    // elapsed adds up the waits: at most 10000 ms for the erase answer, 2000 ms of settling, at
    // most 6000 ms for the final answer. frameWrites is 260 for the head, 258 characters and the
    // ETX, or 0 where the erase went unanswered and the settings frame was never begun.
    void outcomes_data()
    {
        QTest::addColumn<QByteArray>("eraseAnswer");
        QTest::addColumn<int>("eraseDelay");
        QTest::addColumn<QByteArray>("finalAnswer");
        QTest::addColumn<int>("finalDelay");
        QTest::addColumn<int>("frameWrites");
        QTest::addColumn<QString>("text");
        QTest::addColumn<MsgIcon>("icon");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("elapsed");

        const QString ok = QStringLiteral("Transmit O.K. ");
        const QString okTitle = QStringLiteral("Transmit Setting to Orvix Scanner");
        const QString commError = QStringLiteral("Communication Error ! (2)");
        const QString timeOut = QStringLiteral("Device time out !(2) ");
        const QString transmit = QStringLiteral("Transmit");
        const QString noErase = QStringLiteral("Communications failed to establish.   \r\n"
                                               "Check physical connections and  \r\n"
                                               "make sure reader is powered up.");

        QTest::newRow("accepted") << kAck << 0 << kAck << 0 << 260 << ok << MsgIcon::None << okTitle << 2000;
        // Each answer comes 10 ms before its limit, and the waits add up to 17980 ms.
        QTest::newRow("answers just in time")
            << kAck << 9990 << kAck << 5990 << 260 << ok << MsgIcon::None << okTitle << 9990 + 2000 + 5990;
        QTest::newRow("NAK") << kAck << 0 << kNak << 0 << 260 << commError << MsgIcon::Error << transmit << 2000;
        QTest::newRow("ACK and one byte more")
            << kAck << 0 << kAck + 'x' << 0 << 260 << commError << MsgIcon::Error << transmit << 2000;
        // An incomplete answer is not judged: the wait runs to its limit, 2000 + 6000 ms, and the
        // user is told of a time-out, not of a communication error.
        QTest::newRow("four bytes are no answer")
            << kAck << 0 << kAck.left(4) << 0 << 260 << timeOut << MsgIcon::Error << transmit << 8000;
        QTest::newRow("final silence") << kAck << 0 << kAck << kNever << 260 << timeOut << MsgIcon::Error << transmit
                                       << 8000;
        QTest::newRow("erase silence") << kAck << kNever << kAck << 0 << 0 << noErase << MsgIcon::Information
                                       << QStringLiteral("Erase Data in Orvix") << 10000;
        // The answer is due at 10010, but the waiting ends at 10000.
        QTest::newRow("erase answer too late") << kAck << 10010 << kAck << 0 << 0 << noErase << MsgIcon::Information
                                               << QStringLiteral("Erase Data in Orvix") << 10000;
    }
    void outcomes()
    {
        QFETCH(QByteArray, eraseAnswer);
        QFETCH(int, eraseDelay);
        QFETCH(QByteArray, finalAnswer);
        QFETCH(int, finalDelay);
        QFETCH(int, frameWrites);
        QFETCH(QString, text);
        QFETCH(MsgIcon, icon);
        QFETCH(QString, title);
        QFETCH(int, elapsed);

        Rig rig;
        rig.scanner.eraseAnswer = eraseAnswer;
        rig.scanner.eraseDelay = eraseDelay;
        rig.scanner.finalAnswer = finalAnswer;
        rig.scanner.finalDelay = finalDelay;
        // Must be set before the page is shown, because the page copies the number into its port
        // box on load and transmits with the box.
        rig.state.portNumber = 2;
        frmTransmit page(rig.state, rig.seams);
        page.show();
        transmitButton(page)->click();

        QCOMPARE(rig.boxes.shown, (QList<ShownMessage>{question(), {text, MsgButtons::Ok, icon, title}}));
        QCOMPARE(rig.clock.msecs(), qint64(elapsed));
        // The 1 is the erase frame, which goes out even when no answer follows.
        QCOMPARE(rig.port.writes.size(), 1 + frameWrites);
        QCOMPARE(rig.port.openedPorts, QList<int>{2});
        QVERIFY(!rig.port.isOpen());
        QVERIFY(child<QLabel>(&page, QStringLiteral("Label3"))->isHidden());
        QVERIFY(child<QProgressBar>(&page, QStringLiteral("ProgressBar1"))->isHidden());
        QVERIFY(transmitButton(page)->isEnabled());
        // Transmitting is not saving.
        QVERIFY(!rig.state.settingsChanged);
    }

    void cancelAndPortErrorTouchNothing_data()
    {
        QTest::addColumn<MsgAnswer>("answer");
        QTest::addColumn<bool>("portOpens");
        QTest::newRow("cancel") << MsgAnswer::Cancel << true;
        QTest::newRow("port error") << MsgAnswer::Ok << false;
    }
    void cancelAndPortErrorTouchNothing()
    {
        QFETCH(MsgAnswer, answer);
        QFETCH(bool, portOpens);
        Rig rig;
        rig.boxes.answers = {answer};
        // The test leaves the port number alone, so this row relies on 1 being the state's
        // default.
        if (!portOpens)
            rig.port.unopenablePorts = {1};
        frmTransmit page(rig.state, rig.seams);
        page.show();
        transmitButton(page)->click();

        QList<ShownMessage> expected{question()};
        if (answer == MsgAnswer::Ok)
            expected << ShownMessage{QStringLiteral("Comm Port Error ! "), MsgButtons::Ok, MsgIcon::Error,
                                     QStringLiteral("Orvix850")};
        QCOMPARE(rig.boxes.shown, expected);
        QVERIFY(rig.port.writes.isEmpty());
        QVERIFY(rig.port.openedPorts.isEmpty());
        QVERIFY(!rig.port.isOpen());
        QCOMPARE(rig.clock.msecs(), 0);
        // A settings frame that was sent would have left its checksum in cell 128 and 3, the ETX,
        // in cell 129.
        QCOMPARE(rig.state.image.cell(128), quint8(0));
        QCOMPARE(rig.state.image.cell(129), quint8(0));
        QVERIFY(transmitButton(page)->isEnabled());
    }

    // What the page shows while the exchange waits, and that a second click starts nothing.
    void pageDuringTheExchange()
    {
        Rig rig;
        rig.scanner.eraseDelay = 500;
        rig.scanner.finalDelay = 1000;
        frmTransmit page(rig.state, rig.seams);
        page.show();
        auto *label = child<QLabel>(&page, QStringLiteral("Label3"));
        auto *bar = child<QProgressBar>(&page, QStringLiteral("ProgressBar1"));
        auto *button = transmitButton(page);

        bool buttonEverEnabled = false;
        QList<bool> labelDuringErase;
        QList<bool> labelDuringSettle;
        QList<int> barDuringFinal;
        rig.scanner.afterWait = [&] {
            buttonEverEnabled |= button->isEnabled();
            // click() does nothing on a disabled button. Were the button enabled, another question
            // would appear and the count of two boxes below would fail.
            button->click();
            const bool frameSent = rig.port.writes.size() > 1;
            // 500 itself belongs to the erase phase: the answer is delivered in the wait that
            // reaches it, before the exchange can react and hide the label.
            if (!frameSent && rig.clock.msecs() <= 500)
                labelDuringErase << label->isVisible();
            else if (!frameSent)
                labelDuringSettle << label->isVisible();
            else if (bar->isVisible())
                barDuringFinal << bar->value() << bar->maximum();
        };
        button->click();

        QVERIFY(!buttonEverEnabled);
        QCOMPARE(rig.boxes.shown.size(), 2);
        QCOMPARE(rig.boxes.shown.last().text, QStringLiteral("Transmit O.K. "));
        QCOMPARE(rig.port.openedPorts.size(), 1);
        QCOMPARE(rig.port.writes.size(), 261);
        QVERIFY(!labelDuringErase.isEmpty());
        QVERIFY(!labelDuringErase.contains(false));
        // One entry only, because the settle is a single wait of 2000 ms and the hook runs once
        // after it.
        QCOMPARE(labelDuringSettle, QList<bool>{false});
        // Each millisecond of the 1 s final wait sees 130 of 130.
        QCOMPARE(barDuringFinal, QList<int>(2 * 1000, 130));
        QVERIFY(button->isEnabled());
    }

    // Two pages at once: while the transmit waits for its answer, serving the event loop, the
    // upload page's OK sends nothing and says that the scanner is busy; the transmit goes on.
    void secondExchangeFromAnotherPage()
    {
        Rig rig;
        rig.scanner.finalDelay = 1000;
        // Taken before the pages are built. The test counts on rig.port serving the transmit page,
        // built first, and on this one serving the upload page.
        FakeSerialPort &uploadPort = rig.nextPort();
        frmTransmit transmitPage(rig.state, rig.seams);
        frmDownLoad uploadPage(rig.state, rig.seams);
        transmitPage.show();
        uploadPage.show();
        uploadPage.activate();
        // One answer for each box: the erase question, the busy notice and the result.
        rig.boxes.answers = {MsgAnswer::Ok, MsgAnswer::Ok, MsgAnswer::Ok};

        bool pressed = false;
        rig.scanner.afterWait = [&] {
            // 261 writes mean that the ETX is out and the transmit is waiting for its final
            // answer.
            if (pressed || rig.port.writes.size() < 261)
                return;
            // Set before the click, so that further waits do not press OK again.
            pressed = true;
            child<QPushButton>(&uploadPage, QStringLiteral("cmdOK"))->click();
        };
        transmitButton(transmitPage)->click();

        QVERIFY(pressed);
        const ShownMessage busy{
            QStringLiteral("The scanner is busy with another command; try again when it has finished."), MsgButtons::Ok,
            MsgIcon::Information, QStringLiteral("Orvix850")};
        // The last box is compared with itself, so this line checks the first two boxes and the
        // count of three; the next one checks the last box's text.
        QCOMPARE(rig.boxes.shown, (QList<ShownMessage>{question(), busy, rig.boxes.shown.last()}));
        QCOMPARE(rig.boxes.shown.last().text, QStringLiteral("Transmit O.K. "));
        QVERIFY(uploadPort.writes.isEmpty());
        QVERIFY(uploadPort.openedPorts.isEmpty());
        QCOMPARE(rig.port.writes.size(), 261);
        // Free again once the transmit is over.
        QVERIFY(!LineLease::anyHeld());
    }

    // A line that drops after opening ends at once, the port closed, told as a communication error.
    void lineFails_data()
    {
        // Counts the erase frame as write 1 and the head as write 2; the line fails during the
        // write that reaches the number.
        QTest::addColumn<int>("afterWrites");
        QTest::addColumn<int>("elapsed");
        QTest::newRow("awaiting the erase answer") << 1 << 0;
        QTest::newRow("after the head") << 2 << 2000;
        // 121 characters are 60 whole cells and the first half of the next.
        QTest::newRow("mid-frame") << 2 + 121 << 2000;
        QTest::newRow("awaiting the final answer") << 261 << 2000;
    }
    void lineFails()
    {
        QFETCH(int, afterWrites);
        QFETCH(int, elapsed);
        Rig rig;
        // In the first row the scanner must stay silent, or its answer would be on the port before
        // the line fails. In the other rows it answers at once, so only the 2000 ms settle passes.
        rig.scanner.eraseDelay = afterWrites == 1 ? kNever : 0;
        rig.scanner.finalDelay = kNever;
        // Keeps the scanner's own handler, which the assignment below replaces. It is called
        // first, so the erase answer still arrives as scripted.
        auto scripted = rig.port.onWrite;
        rig.port.onWrite = [&](const QByteArray &bytes) {
            scripted(bytes);
            if (rig.port.writes.size() == afterWrites)
                rig.port.fail();
        };
        frmTransmit page(rig.state, rig.seams);
        page.show();
        transmitButton(page)->click();

        QCOMPARE(rig.boxes.shown.last(), (ShownMessage{QStringLiteral("Communication Error ! (2)"), MsgButtons::Ok,
                                                       MsgIcon::Error, QStringLiteral("Transmit")}));
        QCOMPARE(rig.port.writes.size(), afterWrites);
        QVERIFY(!rig.port.isOpen());
        // Noticed at the next look at the line, not after a time-out.
        QCOMPARE(rig.clock.msecs(), qint64(elapsed));
        QVERIFY(child<QLabel>(&page, QStringLiteral("Label3"))->isHidden());
        QVERIFY(child<QProgressBar>(&page, QStringLiteral("ProgressBar1"))->isHidden());
    }

    void controls()
    {
        Rig rig;
        frmTransmit page(rig.state, rig.seams);
        QCOMPARE(page.objectName(), QStringLiteral("frmTransmit"));
        QCOMPARE(child<QLabel>(&page, QStringLiteral("Label1"))->text(), QStringLiteral("Transmit :"));
        QCOMPARE(child<QLabel>(&page, QStringLiteral("Label2"))->text(), QStringLiteral("Comm Port :"));
        QCOMPARE(child<QLabel>(&page, QStringLiteral("Label3"))->text(), QStringLiteral("Processing ......"));
        QCOMPARE(child<QProgressBar>(&page, QStringLiteral("ProgressBar1"))->maximum(), 130);
        auto *tabs = child<QTabWidget>(&page, QStringLiteral("SSTab1"));
        QCOMPARE(tabs->count(), 1);
        QCOMPARE(tabs->tabText(0), QStringLiteral("Tab 0"));
        QVERIFY(tabs->isAncestorOf(transmitButton(page)));
        QCOMPARE(transmitButton(page)->text(), QStringLiteral("Transmit"));

        auto *ports = child<QComboBox>(&page, QStringLiteral("SPort"));
        QVERIFY(!ports->isEnabled());
        QCOMPARE(ports->count(), 16);
        QCOMPARE(ports->itemText(0), QStringLiteral("1"));
        QCOMPARE(ports->itemText(15), QStringLiteral("16"));

        // The options in their order on the page; titles and selected below go by the same index.
        const QList<std::pair<QString, QStringList>> frameOptions{
            {QStringLiteral("Frame1"), {"38400", "19200", "9600", "4800", "2400", "1200", "600"}},
            {QStringLiteral("Frame2"), {"8"}},
            {QStringLiteral("Frame4"), {"None", "Even", "Odd"}},
        };
        const QStringList titles{"Baud Rate", "Data", "Parity"};
        const QStringList selected{"19200", "8", "None"};
        for (int f = 0; f < frameOptions.size(); ++f) {
            auto *frame = child<QGroupBox>(&page, frameOptions.at(f).first);
            QVERIFY(frame);
            QVERIFY(!frame->isEnabled());
            QCOMPARE(frame->title(), titles.at(f));
            QStringList texts;
            for (auto *option : frame->findChildren<QRadioButton *>()) {
                texts << option->text();
                QVERIFY(!option->isEnabled());
                // Holds for each option, so exactly the one named in selected is checked.
                QCOMPARE(option->isChecked(), option->text() == selected.at(f));
            }
            QCOMPARE(texts, frameOptions.at(f).second);
        }
    }

    void loadClosesWithoutLogin()
    {
        Rig rig;
        rig.state.loginSucceeded = false;
        frmTransmit page(rig.state, rig.seams);
        page.show();
        // The page closed itself while being shown.
        QVERIFY(!page.isVisible());
    }

    // The box shows the port number from load and from a tab click; transmit uses the box.
    void portBoxAndTabStrip()
    {
        Rig rig;
        rig.state.portNumber = 3;
        frmTransmit page(rig.state, rig.seams);
        page.show();
        auto *ports = child<QComboBox>(&page, QStringLiteral("SPort"));
        auto *tabs = child<QTabWidget>(&page, QStringLiteral("SSTab1"));
        QCOMPARE(ports->currentText(), QStringLiteral("3"));
        QCOMPARE(tabs->tabText(0), QStringLiteral("Tab 0"));

        // Changed behind the page's back: the box still shows 3, so the transmit opens port 3 and
        // writes 3 back into the state.
        rig.state.portNumber = 5;
        transmitButton(page)->click();
        QCOMPARE(rig.port.openedPorts, QList<int>{3});
        QCOMPARE(rig.state.portNumber, 3);

        rig.state.portNumber = 9;
        // Emitted by hand in place of a mouse click; the page answers by reading the state's port
        // number into the box again.
        emit tabs->tabBarClicked(0);
        QCOMPARE(ports->currentText(), QStringLiteral("9"));
        QCOMPARE(tabs->currentIndex(), 0);

        // Under the RS-232 view flag an activation empties the caption.
        rig.state.rs232View = true;
        page.activate();
        QCOMPARE(tabs->tabText(0), QString());
    }

    // Unlike portBoxAndTabStrip(), the flag is set before the page is built, so load and first
    // activation both run under it.
    void activationUnderTheViewFlag()
    {
        Rig rig;
        rig.state.rs232View = true;
        frmTransmit page(rig.state, rig.seams);
        page.show();
        auto *tabs = child<QTabWidget>(&page, QStringLiteral("SSTab1"));
        tabs->setCurrentIndex(0);
        page.activate();
        QCOMPARE(tabs->tabText(0), QString());
        QCOMPARE(tabs->currentIndex(), 0);
    }
};

QTEST_MAIN(TestTransmit)
#include "tst_transmit.moc"
