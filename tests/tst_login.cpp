// The login: the exchange on the line, the password box's key filter, and the dialog's outcomes.
#include "appstate.h"
#include "findchild.h"
#include "frames.h"
#include "frmpword.h"
#include "heldport.h"
#include "loginexchange.h"
#include "loginsession.h"
#include "testframes.h"
#include "testseams.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// Qt Test carries table cells as QVariant, so the outcome column in exchange_data and its QFETCH
// need this type registered.
Q_DECLARE_METATYPE(LoginOutcome)

namespace {

// These texts are compared character for character, so the spelling, the blank before the line
// break and the four dots are all part of what is expected.
const QString kCommFailed = QStringLiteral("Communications failed to establish. Check physical connections \r\n"
                                           "and make sure your Orvix scanner is powered up.");
const QString kRefused = QStringLiteral("Orvix Scanner faild to authenticate your password and is exiting ....");
const QString kRefusedFinal = QStringLiteral("Orvix faild to authenticate your password \r\nand is exiting ....");

// The comparison covers the whole message: a right text under another title, icon or set of
// buttons still fails the test.
ShownMessage loginError(const QString &text)
{
    return {text, MsgButtons::Ok, MsgIcon::Warning, QStringLiteral("Login Error")};
}

// STX "P" password CR checksum ETX, with the checksum worked out by hand.
QByteArray loginFrameFor(const QByteArray &filledPassword)
{
    // The sum starts from the command letter and the CR; STX and ETX stay out of it.
    int sum = 'P' + 13;
    for (char c : filledPassword)
        sum += quint8(c);
    // Setting bit 0x20 keeps the checksum out of the control characters, so it cannot be taken for
    // STX, CR or ETX. For eight blanks the sum is 80 + 13 + 256 = 349, masked to 0x5D, and the OR
    // makes it 0x7D. For "secret  " it is 803, masked to 0x23, which already has the bit.
    return "\x02P" + filledPassword + "\r" + char((sum & 0x7F) | 0x20) + "\x03";
}

// Answers each write with the next scripted reply; an empty one, or none left, is silence.
void answerWith(FakeSerialPort &port, QList<QByteArray> replies)
{
    // The lambda is mutable because it uses up its own copy of the list, one reply per write. The
    // port is held by reference and must outlive the hook.
    port.onWrite = [&port, replies](const QByteArray &) mutable {
        if (!replies.isEmpty())
            port.deliver(replies.takeFirst());
    };
}

// A scanner that knows its password: ACK for the right login frame, NAK for any other.
void scannerWithPassword(FakeSerialPort &port, const QByteArray &password)
{
    // The whole frame is compared, so a bad checksum or padding earns a NAK just as another
    // password does. leftJustified pads but does not cut: "right" becomes "right" and three
    // blanks, while a nine-character password stays at nine.
    port.onWrite = [&port, password](const QByteArray &frame) {
        port.deliver(frame == loginFrameFor(password.leftJustified(8, ' ')) ? kAck : kNak);
    };
}

// The seams, and the port that the dialog will own.
struct Fixture : TestSeams
{
    // The base class is built first, so nextPort() can be called here. Tests script this port
    // before or after the dialog exists, but the fixture has to be declared before the Dialog,
    // which works on its state and seams until it is destroyed.
    FakeSerialPort &port = nextPort();
    AppState state;
};

// The dialog as start-up shows it, with handles on its controls.
struct Dialog
{
    explicit Dialog(Fixture &f)
        : dialog(f.state, f.seams)
    {
        // The dialog is shown, not executed, so control comes back to the test, which then drives
        // the controls itself.
        dialog.show();
        portBox = child<QComboBox>(&dialog, QStringLiteral("Combo1"));
        password = child<QLineEdit>(&dialog, QStringLiteral("txtUserName"));
        ok = child<QPushButton>(&dialog, QStringLiteral("cmdOK"));
        cancel = child<QPushButton>(&dialog, QStringLiteral("cmdCancel"));
    }

    // Where a user clicks to go on typing: past the last character.
    void clickAtEnd()
    {
        // Four pixels in from the right edge lies beyond the few characters these tests type, so
        // the click puts the cursor at the end and the next key is appended.
        QTest::mouseClick(password, Qt::LeftButton, {}, QPoint(password->width() - 4, password->height() / 2));
    }

    // One complete attempt as a user makes it. The text goes in as key presses and so passes the
    // key filter, which means that anything beyond eight characters would be refused here;
    // longerPasswordGoesOutWhole types its ninth by hand for that reason.
    void logIn(const QString &text)
    {
        password->setFocus();
        // Some failures leave the old text in the box, and without this the new keys would be
        // added to it.
        password->clear();
        QTest::keyClicks(password, text);
        // Pressing OK takes the focus from the box.
        ok->setFocus();
        // The click runs the exchange and any message box to the end before it returns, so callers
        // can check the results straight after logIn().
        ok->click();
    }

    frmPword dialog;
    QComboBox *portBox = nullptr;
    QLineEdit *password = nullptr;
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
};

} // namespace

// The tests work on two levels. The first ones run LoginExchange directly on a fake port and clock
// and pin down tries, waits and outcomes. The others drive the dialog through Fixture and Dialog,
// scripting the port's replies and then comparing the messages shown, the frames written and what
// was left in AppState. Each test builds its own objects, so no state passes from one to the next.
class TestLogin : public QObject
{
    Q_OBJECT

private slots:
    // Checks the program's frame builder against the one worked out by hand above, including the
    // padding of six characters to eight. Qt Test runs no other test if this one fails, so the
    // later frame comparisons rest on an agreed format.
    void initTestCase() { QCOMPARE(frames::loginFrame("secret"), loginFrameFor("secret  ")); }

    // The exchange alone: what each scanner behaviour gives, how many tries and how long.
    void exchange_data()
    {
        // The cells of each row have to follow the order of these columns, and exchange() fetches
        // them by the same names and types.
        QTest::addColumn<QList<QByteArray>>("replies");
        QTest::addColumn<LoginOutcome>("outcome");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("tries");

        // An ACK ends the exchange at once; each other result below is reached after the third
        // try.
        QTest::newRow("ack at once") << QList<QByteArray>{kAck} << LoginOutcome::Accepted << kAck << 1;
        QTest::newRow("nak then ack") << QList<QByteArray>{kNak, kAck} << LoginOutcome::Accepted << kAck << 2;
        QTest::newRow("three naks") << QList<QByteArray>{kNak, kNak, kNak} << LoginOutcome::Refused << kNak << 3;
        QTest::newRow("silent") << QList<QByteArray>{} << LoginOutcome::NoAnswer << QByteArray() << 3;
        // A single byte counts as no answer, although it is still handed back in the reply's text.
        QTest::newRow("one byte") << QList<QByteArray>{"\x06", "\x06", "\x06"} << LoginOutcome::NoAnswer
                                  << QByteArray("\x06") << 3;
        // The reply must equal the ACK exactly. One that merely begins with it is another answer,
        // and is tried again like a NAK.
        QTest::newRow("ack and one more byte")
            << QList<QByteArray>{kAck + 'x', kAck + 'x', kAck + 'x'} << LoginOutcome::OtherAnswer << kAck + 'x' << 3;
        QTest::newRow("ack split short") << QList<QByteArray>{kAck.left(4), kAck.left(4), kAck.left(4)}
                                         << LoginOutcome::OtherAnswer << kAck.left(4) << 3;
        // Only the last try is judged.
        QTest::newRow("nak then silence")
            << QList<QByteArray>{kNak, kNak} << LoginOutcome::NoAnswer << QByteArray() << 3;
        // The mirror of the row above: two unreadable replies do not matter once the third is a
        // NAK.
        QTest::newRow("garbage then nak") << QList<QByteArray>{"zz", "zz", kNak} << LoginOutcome::Refused << kNak << 3;
    }
    void exchange()
    {
        QFETCH(QList<QByteArray>, replies);
        QFETCH(LoginOutcome, outcome);
        QFETCH(QByteArray, text);
        QFETCH(int, tries);

        FakeClock clock;
        FakeSerialPort port;
        HeldLine held = heldLine(port);
        answerWith(port, replies);
        // A reply left over from before must not count.
        port.bindTo(7);
        // The ACK is delivered to a line that is already open on port 7. If run() let it stand,
        // the silent row would come out as Accepted.
        port.open();
        port.deliver(kAck);

        port.bindTo(3);
        // The caller passes the bare password; the exchange fills it up to eight characters, as
        // the expected frames show.
        const LoginReply reply = LoginExchange(held, clock).run("abc");
        QCOMPARE(reply.outcome, outcome);
        QCOMPARE(reply.text, text);
        // Each try sends the identical frame, so the expected list is one frame repeated: two
        // copies for "nak then ack", three for the silent line.
        QCOMPARE(port.writes, QList<QByteArray>(tries, loginFrameFor("abc     ")));
        QCOMPARE(clock.secondsWaits, tries);
        // Each try costs one full wait of 500 ms, even when the reply is there at once: 500 for an
        // immediate ACK, 1500 after three tries.
        QCOMPARE(clock.msecs(), 500 * tries);
        // The exchange moved from port 7 to port 3 by itself, opening the new one once for all its
        // tries.
        QCOMPARE(port.openedPorts, (QList<int>{7, 3}));
        QVERIFY(!port.isOpen());
    }

    // A port that will not open and a line that fails later give the same outcome. They differ in
    // what happened before it, which the writes and the clock show.
    void exchangePortFailures()
    {
        FakeClock clock;
        FakeSerialPort port;
        HeldLine held = heldLine(port);
        port.unopenablePorts = {4};
        port.bindTo(4);
        LoginReply reply = LoginExchange(held, clock).run("abc");
        QCOMPARE(reply.outcome, LoginOutcome::PortError);
        QVERIFY(port.writes.isEmpty());
        // With no open port there is nothing to wait for, so the failure is reported without using
        // up the three tries.
        QCOMPARE(clock.msecs(), 0);

        // The line drops after the first try: no further writes reach it.
        port.onWrite = [&port](const QByteArray &) { port.fail(); };
        port.bindTo(2);
        reply = LoginExchange(held, clock).run("abc");
        QCOMPARE(reply.outcome, LoginOutcome::PortError);
        // One write instead of three: a port error ends the exchange, where mere silence would be
        // tried again.
        QCOMPARE(port.writes.size(), 1);
        QVERIFY(!port.isOpen());
    }

    // Sequences of keys and clicks on the password box: '|' is a click, '<' Backspace.
    void keyFilter_data()
    {
        // The beeps column counts refused keys, so each row checks both what got in and that each
        // refusal was heard.
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("beeps");

        QTest::newRow("letters and digits") << "aZ09bY18"
                                            << "aZ09bY18" << 0;
        // Six refusals: the hyphen, the blank, the exclamation mark, the underscore, the full stop
        // and the accented letter. Being a letter is not enough; it has to be an ASCII one.
        QTest::newRow("others refused") << "a-b c!d_e.é"
                                        << "abcde" << 6;
        QTest::newRow("limit of eight") << "abcdefghij"
                                        << "abcdefgh" << 2;
        // The click on a full box allows a single further character: the i gets in as the ninth,
        // then j and k beep.
        QTest::newRow("one more after a click") << "abcdefgh|ijk"
                                                << "abcdefghi" << 2;
        // The click comes at seven characters and earns nothing. The h is the ordinary eighth, and
        // the i is refused.
        QTest::newRow("click in a short box gives nothing") << "abcdefg|hi"
                                                            << "abcdefgh" << 1;
        QTest::newRow("click then a refused key keeps the allowance") << "abcdefgh|-i"
                                                                      << "abcdefghi" << 1;
        QTest::newRow("each click one more") << "abcdefgh|i|j"
                                             << "abcdefghij" << 0;
        // The i is refused with the one beep. The two Backspaces then take off h and g without a
        // sound, which makes room for the x.
        QTest::newRow("backspace") << "abcdefghi<<x"
                                   << "abcdefx" << 1;
    }
    void keyFilter()
    {
        QFETCH(QString, keys);
        QFETCH(QString, box);
        QFETCH(int, beeps);

        Fixture f;
        Dialog d(f);
        d.password->setFocus();
        for (QChar key : keys) {
            // The accented letter is sent as a raw key event with its text given outright. Its key
            // code is that of the capital, 0xC9 for the 0xE9 typed, because Qt numbers its Latin-1
            // letter keys by the capitals.
            if (key == u'|')
                d.clickAtEnd();
            else if (key == u'<')
                QTest::keyClick(d.password, Qt::Key_Backspace);
            else if (key.unicode() > 0x7F)
                QTest::sendKeyEvent(QTest::Click, d.password, Qt::Key(key.toUpper().unicode()), QString(key),
                                    Qt::NoModifier);
            else
                QTest::keyClicks(d.password, QString(key));
        }
        QCOMPARE(d.password->text(), box);
        QCOMPARE(f.boxes.beeps, beeps);
    }

    void opening()
    {
        Fixture f;
        // Port 14 is not among the twelve entries of the list, so this also shows that the
        // editable box takes a number from the state that it does not offer.
        f.state.portNumber = 14;
        // Set beforehand to show that opening the dialog clears the result of an earlier login.
        f.state.loginSucceeded = true;
        Dialog d(f);
        QCOMPARE(d.portBox->currentText(), QStringLiteral("14"));
        QVERIFY(!f.state.loginSucceeded);
        QVERIFY(f.state.rs232View);
        QCOMPARE(d.dialog.windowTitle(), QStringLiteral("Orvix850 Utility: Login"));
        QCOMPARE(d.dialog.size(), QSize(312, 157));
        // Equal minimum and maximum sizes mean that the user cannot resize the window.
        QCOMPARE(d.dialog.minimumSize(), d.dialog.maximumSize());
        QVERIFY(!(d.dialog.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(d.portBox->count(), 12);
        QCOMPARE(d.portBox->itemText(0), QStringLiteral("1"));
        QCOMPARE(d.portBox->itemText(11), QStringLiteral("12"));
        QVERIFY(d.portBox->isEditable());
        QCOMPARE(d.portBox->toolTip(), QStringLiteral("Type or select a COM port # from the list."));
        QCOMPARE(d.password->echoMode(), QLineEdit::Password);
        // The hint is asked for this very widget, since the mask character may come from a style
        // set on the box alone.
        QCOMPARE(d.password->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, d.password), int('*'));
        QVERIFY(d.ok->isDefault());
        const QList<std::pair<QString, QString>> labels{
            {"Label1", "Comm Port :"}, {"lbEYP", "Enter Your Password:"}, {"Label2", "Ver. 1.00"}};
        for (const auto &[name, text] : labels)
            QCOMPARE(d.dialog.findChild<QLabel *>(name)->text(), text);
        QCOMPARE(d.ok->text(), QStringLiteral("OK"));
        QCOMPARE(d.cancel->text(), QStringLiteral("Cancel"));
    }

    void emptyPortBoxDoesNothing()
    {
        Fixture f;
        // An ACK stands ready, so if OK did start an exchange, the login would succeed and the
        // checks below would fail.
        answerWith(f.port, {kAck});
        Dialog d(f);
        d.portBox->setCurrentText(QString());
        d.logIn("abc");
        QVERIFY(f.port.openedPorts.isEmpty());
        QVERIFY(f.boxes.shown.isEmpty());
        QCOMPARE(d.password->text(), QStringLiteral("abc"));
        QVERIFY(d.dialog.isVisible());
    }

    // An untouched box is a valid password, not an error: it is padded like any other, and the
    // padded form is also what the state keeps.
    void emptyPasswordSendsEightBlanks()
    {
        Fixture f;
        answerWith(f.port, {kAck});
        Dialog d(f);
        d.ok->click();
        QCOMPARE(f.port.writes, QList<QByteArray>{loginFrameFor("        ")});
        QCOMPARE(f.state.loginPassword, QByteArray("        "));
        QVERIFY(f.state.loginSucceeded);
    }

    // A NAK followed by an ACK within one press is a plain success; the user hears nothing of the
    // first refusal.
    void nakThenAckSucceeds()
    {
        Fixture f;
        answerWith(f.port, {kNak, kAck});
        Dialog d(f);
        d.portBox->setCurrentText(QStringLiteral("5"));
        d.logIn("abc1");
        QVERIFY(f.boxes.shown.isEmpty());
        QCOMPARE(f.port.openedPorts, QList<int>{5});
        QVERIFY(!f.port.isOpen());
        QVERIFY(!d.dialog.isVisible());
        QCOMPARE(d.dialog.result(), int(QDialog::Accepted));
        QVERIFY(f.state.loginSucceeded);
        QCOMPARE(f.state.loginPassword, QByteArray("abc1    "));
        // The port typed into the box replaces the one in the state once the login has succeeded.
        QCOMPARE(f.state.portNumber, 5);
    }

    // Eight is the length to pad to, not a limit on what is sent. The click lets the ninth
    // character in, and all nine reach both the scanner and the state.
    void longerPasswordGoesOutWhole()
    {
        Fixture f;
        scannerWithPassword(f.port, "abcdefghi");
        Dialog d(f);
        d.password->setFocus();
        QTest::keyClicks(d.password, "abcdefgh");
        d.clickAtEnd();
        QTest::keyClicks(d.password, "i");
        d.ok->click();
        QVERIFY(f.state.loginSucceeded);
        QCOMPARE(f.state.loginPassword, QByteArray("abcdefghi"));
    }

    // Refusals are counted over presses of OK, not over tries. The first three leave the dialog
    // open for another go; the fourth shows the final text and closes it for good.
    void fourRefusalsEndTheDialog()
    {
        Fixture f;
        f.state.portNumber = 2;
        scannerWithPassword(f.port, "right");
        Dialog d(f);
        QList<ShownMessage> expected;
        for (int n = 1; n <= 3; ++n) {
            // The box is already empty when the message comes up.
            f.boxes.onShow = [&](const ShownMessage &) { QVERIFY(d.password->text().isEmpty()); };
            d.logIn("wrong");
            expected << loginError(kRefused);
            QCOMPARE(f.boxes.shown, expected);
            QVERIFY(d.dialog.isVisible());
            QCOMPARE(d.dialog.focusWidget(), d.password);
            QVERIFY(!d.dialog.refusedForGood());
        }
        // Three presses with three NAKs each make nine frames.
        QCOMPARE(f.port.writes.size(), 9);
        // The hook above is dropped here, so the fourth message is compared by its text alone and
        // not by the state of the box behind it.
        f.boxes.onShow = {};
        d.logIn("wrong");
        expected << loginError(kRefusedFinal);
        QCOMPARE(f.boxes.shown, expected);
        QVERIFY(!d.dialog.isVisible());
        QCOMPARE(d.dialog.result(), int(QDialog::Rejected));
        QVERIFY(d.dialog.refusedForGood());
        QVERIFY(!f.state.loginSucceeded);
        // The refused password does not remain in the state, which holds eight blanks.
        QCOMPARE(f.state.loginPassword, QByteArray("        "));
    }

    void threeRefusalsThenTheRightOne()
    {
        Fixture f;
        scannerWithPassword(f.port, "right");
        Dialog d(f);
        for (int n = 0; n < 3; ++n)
            d.logIn("wrong");
        // Silence and garbage in between are not refusals.
        f.port.onWrite = {};
        d.logIn("wrong");
        // Three refusals and one communications message. Had the silent press counted as a
        // refusal, this would have been the final text and the dialog would be gone.
        QCOMPARE(f.boxes.shown.size(), 4);
        QCOMPARE(f.boxes.shown.last(), loginError(kCommFailed));
        scannerWithPassword(f.port, "right");
        d.logIn("right");
        QCOMPARE(f.boxes.shown.size(), 4);
        QVERIFY(f.state.loginSucceeded);
        QCOMPARE(f.state.loginPassword, QByteArray("right   "));
        QCOMPARE(f.state.portNumber, 1);
    }

    // Failures that leave the dialog open with the communications message.
    void communicationFailures_data()
    {
        QTest::addColumn<QString>("portText");
        QTest::addColumn<QList<QByteArray>>("replies");
        QTest::addColumn<bool>("boxCleared");
        QTest::addColumn<int>("tries");

        // The rows fall into two groups. Where the port opened, three tries were made and the box
        // is cleared; where it did not, nothing was written and the password stays for the next
        // attempt.
        QTest::newRow("silent line") << "1" << QList<QByteArray>{} << true << 3;
        QTest::newRow("one byte") << "1" << QList<QByteArray>{"\x06", "\x06", "\x06"} << true << 3;
        QTest::newRow("ack with one extra byte")
            << "1" << QList<QByteArray>{kAck + '\r', kAck + '\r', kAck + '\r'} << true << 3;
        QTest::newRow("port cannot be opened") << "9" << QList<QByteArray>{kAck} << false << 0;
        // Text that is no number and numbers out of range end like a port that cannot be opened:
        // the same message, no write and no wait.
        QTest::newRow("not a number") << "COM1" << QList<QByteArray>{kAck} << false << 0;
        QTest::newRow("port 0") << "0" << QList<QByteArray>{kAck} << false << 0;
        QTest::newRow("port 17") << "17" << QList<QByteArray>{kAck} << false << 0;
    }
    void communicationFailures()
    {
        QFETCH(QString, portText);
        QFETCH(QList<QByteArray>, replies);
        QFETCH(bool, boxCleared);
        QFETCH(int, tries);

        Fixture f;
        f.port.unopenablePorts = {9};
        answerWith(f.port, replies);
        Dialog d(f);
        d.portBox->setCurrentText(portText);
        // The password is still in the box while this message shows and is cleared afterwards, if
        // at all. A refusal does it the other way round.
        f.boxes.onShow = [&](const ShownMessage &) { QCOMPARE(d.password->text(), QStringLiteral("abc")); };
        d.logIn("abc");

        QCOMPARE(f.boxes.shown, QList<ShownMessage>{loginError(kCommFailed)});
        QCOMPARE(f.port.writes.size(), tries);
        QCOMPARE(f.clock.msecs(), 500 * tries);
        QCOMPARE(d.password->text().isEmpty(), boxCleared);
        if (boxCleared)
            QCOMPARE(d.dialog.focusWidget(), d.password);
        QVERIFY(!f.port.isOpen());
        QVERIFY(d.dialog.isVisible());
        QVERIFY(!f.state.loginSucceeded);
        // The port tried here is not stored: after the row with port 9 the state still says 1.
        QCOMPARE(f.state.portNumber, 1);
    }

    void closingWithoutLogin_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("Cancel") << 0;
        QTest::newRow("Esc") << 1;
        QTest::newRow("close box") << 2;
    }
    void closingWithoutLogin()
    {
        QFETCH(int, how);
        Fixture f;
        Dialog d(f);
        // Opening the dialog has already cleared the flag, so it is set again to prove that
        // closing clears it too.
        f.state.loginSucceeded = true;
        if (how == 0)
            d.cancel->click();
        else if (how == 1)
            QTest::keyClick(d.password, Qt::Key_Escape);
        else
            d.dialog.close();
        QVERIFY(!d.dialog.isVisible());
        QVERIFY(!f.state.loginSucceeded);
        QVERIFY(!d.dialog.refusedForGood());
        QVERIFY(f.port.openedPorts.isEmpty());
    }

    void enterLogsIn()
    {
        Fixture f;
        answerWith(f.port, {kAck});
        Dialog d(f);
        d.password->setFocus();
        QTest::keyClicks(d.password, "pw");
        // The focus is still in the password box; Return gets to OK because that is the dialog's
        // default button.
        QTest::keyClick(d.password, Qt::Key_Return);
        QVERIFY(f.state.loginSucceeded);
        QCOMPARE(f.state.loginPassword, QByteArray("pw      "));
    }
};

// Supplies main() with a QApplication, which the widgets need. The include after it brings in the
// moc output, needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestLogin)
#include "tst_login.moc"
