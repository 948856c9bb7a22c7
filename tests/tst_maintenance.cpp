// The maintenance commands in their windows, on the fake port and clock: the upload page's erase,
// the change-password dialog, the real-time clock dialog and the machine-ID dialog.
#include "frmchangepwd.h"
#include "frmenadismid.h"
#include "frmenadisrtc.h"
#include "heldport.h"
#include "privatedatahome.h"
#include "simframes.h"
#include "uploadpage.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QtTest>

namespace {

const QString kApp = QStringLiteral("Orvix850");
// The question below carries its own title with a capital "In", so it cannot share this one.
const QString kEraseTitle = QStringLiteral("Erase Data in Orvix");
const ShownMessage kEraseQuestion{QStringLiteral("All data in Orvix will be erased!!   \r\nAre you sure? "),
                                  MsgButtons::YesNo, MsgIcon::Information, QStringLiteral("Erase Data In Orvix")};
// Shared by the erase and clock messages. The password dialog's text breaks its lines and sets its
// blanks differently, and the comparison is exact, so it has a constant of its own.
const QString kCommFailedText = QStringLiteral("Communications failed to establish.   \r\n"
                                               "Check physical connections and  \r\n"
                                               "make sure reader is powered up.");
const ShownMessage kEraseFailed{kCommFailedText, MsgButtons::Ok, MsgIcon::Information, kEraseTitle};
const ShownMessage kErased{QStringLiteral(" No more data stored in reader. "), MsgButtons::Ok, MsgIcon::Information,
                           kEraseTitle};
const ShownMessage kInvalid{QStringLiteral("Invalid password.  Try again. "), MsgButtons::Ok, MsgIcon::Information,
                            kApp};
const ShownMessage kChanged{QStringLiteral("Your password has been changed. "), MsgButtons::Ok, MsgIcon::Information,
                            QStringLiteral("Change  Password Confirmation")};
const ShownMessage kPasswordCommFailed{QStringLiteral(" Communications failed to establish. \r\n"
                                                      "Check physical connections and\r\n"
                                                      "make sure reader is powered up."),
                                       MsgButtons::Ok, MsgIcon::Information, kApp};
const ShownMessage kTimestamped{QStringLiteral("Record to be timestamped  "), MsgButtons::Ok, MsgIcon::Information,
                                QStringLiteral(" Enable RTC Confirmation")};
const ShownMessage kNotTimestamped{QStringLiteral("Record not to be timestamped. "), MsgButtons::Ok,
                                   MsgIcon::Information, QStringLiteral(" Enable RTC Confirmation")};
const ShownMessage kClockCommFailed{kCommFailedText, MsgButtons::Ok, MsgIcon::Information, kApp};

// The login password in its padded form, as the state and the frames hold it. Tests type just
// "ab12" into the boxes.
const QByteArray kLogin = "ab12    ";

// The default type serves calls that any widget has, such as setFocus() or isEnabled(); name the
// class where more is needed.
template <class T = QWidget>
T *in(QWidget *dialog, const QString &name)
{
    return child<T>(dialog, name);
}

void makeActive(QWidget &window)
{
    window.show();
    window.activateWindow();
    // Focus events reach the boxes only in an active window, and the password checks hang on them.
    // A failing QVERIFY leaves just this helper, so the calling test records the failure and runs
    // on.
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

// A dialog's run: the login behind it and the seams it takes its port from.
struct DialogEnv : TestSeams
{
    AppState state;

    DialogEnv()
    {
        // What a successful login would have left behind, so that the dialogs can be opened
        // without going through one.
        state.loginSucceeded = true;
        state.loginPassword = kLogin;
        state.portNumber = 2;
    }
};

// The simulated scanner on the dialog's port, with the login password.
struct SimLine : DialogEnv
{
    ScannerModel model;
    // The order of the members matters: the port is given the model, which must therefore be
    // declared before it. The clock comes from the base class and already exists.
    FakeScannerPort &port = nextPort<FakeScannerPort>(model, clock);

    SimLine() { model.setPassword(kLogin); }
};

// A scanner played by the test on the dialog's port.
struct ScriptedLine : DialogEnv
{
    // Until a test sets onWrite, no write is answered, which makes silence the starting point.
    FakeSerialPort &port = nextPort();
};

// The change-password dialog, open and active, its boxes at hand.
struct PasswordDialog : SimLine
{
    // The base class has queued its port by now, so the dialog finds the simulated scanner's line
    // when it takes one from the seams.
    frmChangePwd dialog{state, seams};
    QLineEdit *current = in<QLineEdit>(&dialog, "txtCurrentPwd");
    QLineEdit *fresh = in<QLineEdit>(&dialog, "txtNewPwd");
    QLineEdit *confirmation = in<QLineEdit>(&dialog, "txtConfirmNewPwd");

    PasswordDialog() { makeActive(dialog); }

    // Types into the three boxes as the user would, each entered with the focus.
    void type(const QString &currentText, const QString &freshText, const QString &confirmationText)
    {
        // The order is essential. Moving the focus on to the new box sets off the check of the
        // current password, and the confirmation box is disabled until that has passed, so the
        // current password has to be a right one for all the text to arrive.
        current->setFocus();
        QTest::keyClicks(current, currentText);
        fresh->setFocus();
        QTest::keyClicks(fresh, freshText);
        confirmation->setFocus();
        QTest::keyClicks(confirmation, confirmationText);
    }
    void ok() { in<QPushButton>(&dialog, "cmdOK")->click(); }
    bool boxesEmpty() const
    {
        return current->text().isEmpty() && fresh->text().isEmpty() && confirmation->text().isEmpty();
    }
};

// The parameter chooses who answers: the simulated scanner by default, or the test itself with
// ScriptedLine. Because the base depends on it, its members have to be reached through "this->".
template <class Line = SimLine>
struct ClockDialog : Line
{
    // Declared in the derived class, so the dialog is destroyed before the state and seams it
    // works on.
    std::unique_ptr<frmEnaDisRTC> dialog;

    // Every opening takes the next port; the first is the line's.
    frmEnaDisRTC &open()
    {
        // The new dialog is built before the assignment destroys the previous one. Tests that open
        // it twice look at the port's writes before the second opening.
        dialog = std::make_unique<frmEnaDisRTC>(this->state, this->seams);
        dialog->show();
        return *dialog;
    }
    template <class T = QWidget>
    T *control(const QString &name)
    {
        // Needs an earlier open(); before that there is no dialog to search.
        return in<T>(dialog.get(), name);
    }
    void choose(bool enable, bool sync)
    {
        // The radio button comes first, as the sync box is enabled by choosing "optEnable".
        control<QRadioButton>(enable ? "optEnable" : "optDisable")->setChecked(true);
        control<QCheckBox>("chkSyncUpHostTime")->setChecked(sync);
        control<QPushButton>("cmdOK")->click();
    }
};

} // namespace

// Tests of the upload page run on SimEnv, where press() picks an option and the inDialog hook
// plays the user inside a dialog that the page opens. The other tests open a dialog directly on a
// simulated or scripted line. Both kinds then compare the messages, the frames written, the fake
// clock and the stored settings. As time is the clock's own count, waits are checked to the
// millisecond.
class TestMaintenance : public QObject
{
    Q_OBJECT

    PrivateDataHome m_dataHome;

private slots:
    // No answer is scripted for the question, and that counts as No: nothing goes out and the four
    // records are still there.
    void eraseAnsweredNo()
    {
        SimEnv env;
        env.open();
        env.press("optEDiR");
        QCOMPARE(env.boxes.shown, QList<ShownMessage>{kEraseQuestion});
        QVERIFY(env.port.writes.isEmpty());
        QCOMPARE(env.model.records().size(), 4);
        QVERIFY(env.idle());
    }

    void erase_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QList<ShownMessage>>("told");
        QTest::newRow("ACK") << QString() << QList<ShownMessage>{kEraseQuestion, kErased};
        // A NAK, like an ACK with a byte too many, ends the erase without a further message. The
        // failure text is kept for silence.
        QTest::newRow("NAK") << "nak" << QList<ShownMessage>{kEraseQuestion};
        QTest::newRow("ACK and one more") << "extra" << QList<ShownMessage>{kEraseQuestion};
        QTest::newRow("silent") << "silent" << QList<ShownMessage>{kEraseQuestion, kEraseFailed};
    }
    // Yes: whatever comes back, the bar is empty and the page idle at the end.
    void erase()
    {
        QFETCH(QString, fault);
        QFETCH(QList<ShownMessage>, told);
        SimEnv env;
        env.model.faults().nak = fault == "nak";
        env.model.faults().extraByte = fault == "extra";
        env.model.faults().silent = fault == "silent";
        env.boxes.answers = {MsgAnswer::Yes};
        // Each message overwrites this, so in the end it holds the bar's value at the last one,
        // the result and not the question.
        int barAtMessage = -1;
        env.boxes.onShow = [&](const ShownMessage &) { barAtMessage = env.bar(); };
        env.open();
        env.press("optEDiR");
        QCOMPARE(env.boxes.shown, told);
        // The link is checked before the erase command goes out. A silent scanner already fails
        // that check, so the second frame is not sent.
        QCOMPARE(env.port.writes.size(), fault == "silent" ? 1 : 2);
        QVERIFY(!env.port.isOpen());
        QCOMPARE(env.bar(), 0);
        QVERIFY(env.idle());
        if (fault.isEmpty()) {
            // The answer came after a second; the message only after the full ten.
            QCOMPARE(barAtMessage, 100);
            // Ten seconds of progress plus 250 ms, 10250 in all, although the answer arrived early
            // on.
            QCOMPARE(env.clock.msecs(), 250 + 10000);
        }
    }

    void linkCheckBeforeTheScannerDialogs_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<ShownMessage>("failure");
        QTest::newRow("password") << "optCP"
                                  << "frmChangePwd"
                                  << ShownMessage{kPasswordCommFailed.text, MsgButtons::Ok, MsgIcon::Information,
                                                  QStringLiteral("Change Password")};
        // Both dialogs have the same link check in front of them, but each failure carries its own
        // title, and the password one its own text.
        QTest::newRow("clock") << "optEDRTC"
                               << "frmEnaDisRTC"
                               << ShownMessage{kCommFailedText, MsgButtons::Ok, MsgIcon::Information,
                                               QStringLiteral("Enable/Disable Real Time Clock")};
    }
    void linkCheckBeforeTheScannerDialogs()
    {
        QFETCH(QString, option);
        QFETCH(QString, dialog);
        QFETCH(ShownMessage, failure);
        {
            SimEnv env;
            env.open();
            env.press(option);
            QCOMPARE(env.page->dialogsShown, QStringList{dialog});
            // A single frame, made of the password and the letter P. The page's environment is
            // logged in with eight blanks.
            QCOMPARE(env.port.writes, QList<QByteArray>{simframes::frame(kBlanks + 'P')});
            QVERIFY(env.idle());
        }
        SimEnv silent;
        // The fault is set before the page opens, so the very first frame already goes unanswered.
        silent.model.faults().silent = true;
        silent.open();
        silent.press(option);
        // The failed check keeps the dialog from opening at all; the user sees just the message.
        QVERIFY(silent.page->dialogsShown.isEmpty());
        QCOMPARE(silent.boxes.shown, QList<ShownMessage>{failure});
        QVERIFY(silent.idle());
    }

    // The new password is the login password from then on: the next erase sends it.
    void changedPasswordUsedByTheNextErase()
    {
        SimEnv env;
        // The dialog's own port, on the same scanner; the dialog takes it away when it closes.
        env.nextPort<FakeScannerPort>(env.model, env.clock);
        env.open();
        // The hook does the user's part once the page has opened the dialog. It activates the
        // window first, since the password check depends on focus events.
        env.page->inDialog = [](QDialog &dialog) {
            makeActive(dialog);
            // Nothing is typed here: the current password is eight blanks, and an empty box is
            // padded to just that. The focus still has to pass through, so that leaving for the
            // new box runs the check.
            in(&dialog, "txtCurrentPwd")->setFocus();
            in(&dialog, "txtNewPwd")->setFocus();
            QTest::keyClicks(in(&dialog, "txtNewPwd"), "Ok7");
            in(&dialog, "txtConfirmNewPwd")->setFocus();
            QTest::keyClicks(in(&dialog, "txtConfirmNewPwd"), "Ok7");
            in<QPushButton>(&dialog, "cmdOK")->click();
        };
        env.press("optCP");
        const QByteArray fresh = "Ok7     ";
        QCOMPARE(env.model.password(), fresh);
        QCOMPARE(env.boxes.shown, QList<ShownMessage>{kChanged});
        QCOMPARE(env.state.loginPassword, fresh);
        QVERIFY(env.idle());

        // The answer is scripted at this point because the erase asks the first question that
        // needs a Yes.
        env.boxes.answers = {MsgAnswer::Yes};
        env.press("optEDiR");
        // The first frame is the link check made before the dialog, still with the old password,
        // so it is skipped. The check and the erase that follow both carry "Ok7" with five blanks.
        QCOMPARE(env.port.writes.mid(1),
                 (QList<QByteArray>{simframes::frame(fresh + 'P'), simframes::frame(fresh + 'E')}));
        QCOMPARE(env.boxes.shown.last(), kErased);
    }

    void passwordDialogControls()
    {
        PasswordDialog p;
        QCOMPARE(p.dialog.windowTitle(), QStringLiteral("Change  Password"));
        for (QLineEdit *box : {p.current, p.fresh, p.confirmation})
            QCOMPARE(box->echoMode(), QLineEdit::Password);
        // The new box has to be enabled from the start, because entering it is what triggers the
        // check of the current password and, through that, opens the confirmation box.
        QVERIFY(p.fresh->isEnabled());
        QVERIFY(!p.confirmation->isEnabled());
        QVERIFY(in<QPushButton>(&p.dialog, "cmdOK")->isDefault());
        QCOMPARE(p.dialog.size(), QSize(324, 159));
    }

    // Letters and digits up to eight; a ninth or any other key beeps; Backspace always works.
    void passwordKeyFilter()
    {
        PasswordDialog p;
        p.current->setFocus();
        QTest::keyClicks(p.current, "abcd1234x");
        QCOMPARE(p.current->text(), QStringLiteral("abcd1234"));
        // The ninth character gives the first beep and the hyphen the second. Backspace on the
        // full box takes off the 4 and adds none.
        QCOMPARE(p.boxes.beeps, 1);
        QTest::keyClicks(p.current, "-");
        QTest::keyClick(p.current, Qt::Key_Backspace);
        QCOMPARE(p.current->text(), QStringLiteral("abcd123"));
        QCOMPARE(p.boxes.beeps, 2);
    }

    void currentCheckedAsTheFocusEntersTheNewBox()
    {
        PasswordDialog p;
        p.current->setFocus();
        // The same characters in capitals are refused: the password is case-sensitive.
        QTest::keyClicks(p.current, "AB12");
        p.fresh->setFocus();
        QCOMPARE(p.boxes.shown, QList<ShownMessage>{kInvalid});
        // A refusal at the focus check takes 300 ms; one at OK takes longer, as the tests below
        // show.
        QCOMPARE(p.clock.msecs(), 300);
        QVERIFY(p.current->text().isEmpty());
        QVERIFY(p.current->hasFocus());
        QVERIFY(!p.confirmation->isEnabled());
        // The current password is compared with the one from the login, so no frame is needed to
        // refuse it.
        QVERIFY(p.port.writes.isEmpty());

        // The right one opens both lower boxes.
        QTest::keyClicks(p.current, "ab12");
        p.fresh->setFocus();
        QVERIFY(p.fresh->hasFocus());
        QVERIFY(p.confirmation->isEnabled());
        // Still the one message from the refusal; the passing check says nothing.
        QCOMPARE(p.boxes.shown.size(), 1);
    }

    void passwordRefusedWithoutTraffic_data()
    {
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<int>("waitMs");
        // An empty confirmation is treated as any other mismatch, with the same wait, message and
        // clearing.
        QTest::newRow("confirmation differs in case") << "Secret"
                                                      << "secret" << 500;
        QTest::newRow("confirmation missing") << "Secret" << QString() << 500;
    }
    void passwordRefusedWithoutTraffic()
    {
        QFETCH(QString, fresh);
        QFETCH(QString, confirmation);
        QFETCH(int, waitMs);
        PasswordDialog p;
        p.type("ab12", fresh, confirmation);
        // Measured from here, so the 500 ms belong to the press of OK alone.
        const qint64 before = p.clock.msecs();
        p.ok();
        QCOMPARE(p.clock.msecs() - before, waitMs);
        QCOMPARE(p.boxes.shown, QList<ShownMessage>{kInvalid});
        QVERIFY(p.port.writes.isEmpty());
        QVERIFY(p.boxesEmpty());
        QVERIFY(p.current->hasFocus());
        QVERIFY(p.dialog.isVisible());
    }

    // A current password changed after the focus check is still refused at OK, after 400 ms.
    void currentCheckedAgainAtOk()
    {
        PasswordDialog p;
        p.type("ab12", "x", "x");
        // setText() changes the box without a key press or a move of the focus, so the earlier
        // check does not see it and the one at OK has to.
        p.current->setText("AB12");
        p.ok();
        // The clock has run from the start of the test, so these 400 ms also show that the focus
        // check that passed took no time.
        QCOMPARE(p.clock.msecs(), 400);
        QCOMPARE(p.boxes.shown, QList<ShownMessage>{kInvalid});
        QVERIFY(p.port.writes.isEmpty());
        QVERIFY(p.boxesEmpty());
    }

    void passwordAnswers_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QList<ShownMessage>>("told");
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("boxesEmptied");
        QTest::addColumn<qint64>("ms");
        // The boxesEmptied cell means something just for rows that leave the dialog open; for the
        // others it is not looked at.
        QTest::newRow("ACK") << QString() << QList<ShownMessage>{kChanged} << false << false << qint64(1000);
        // A NAK takes 1300 ms, 300 more than the other answers, and empties the boxes for a new
        // start.
        QTest::newRow("NAK") << "nak" << QList<ShownMessage>{kInvalid} << true << true << qint64(1300);
        // An ACK with a byte too many is neither success nor refusal: no message, the dialog stays
        // open and the boxes keep their text.
        QTest::newRow("ACK and one more") << "extra" << QList<ShownMessage>{} << true << false << qint64(1000);
        QTest::newRow("silent") << "silent" << QList<ShownMessage>{kPasswordCommFailed} << false << false
                                << qint64(1000);
    }
    // Empty new and confirmation boxes send eight blanks.
    void passwordAnswers()
    {
        QFETCH(QString, fault);
        QFETCH(QList<ShownMessage>, told);
        QFETCH(bool, open);
        QFETCH(bool, boxesEmptied);
        QFETCH(qint64, ms);
        PasswordDialog p;
        p.model.faults().nak = fault == "nak";
        p.model.faults().extraByte = fault == "extra";
        p.model.faults().silent = fault == "silent";
        p.type("ab12", QString(), QString());
        p.ok();
        // The frame proves the old password first, then gives the letter C and the new password,
        // so both have to be padded to eight for the scanner to tell them apart.
        QCOMPARE(p.port.writes, QList<QByteArray>{simframes::frame(kLogin + 'C' + kBlanks)});
        QCOMPARE(p.boxes.shown, told);
        QCOMPARE(p.dialog.isVisible(), open);
        QCOMPARE(p.clock.msecs(), ms);
        if (open)
            QCOMPARE(p.boxesEmpty(), boxesEmptied);
        // The login password follows the scanner's on a clean ACK. After any other answer the old
        // one is kept for the next command.
        QCOMPARE(p.state.loginPassword, fault.isEmpty() ? kBlanks : kLogin);
        QVERIFY(!p.port.isOpen());
        // The line has to be given back on each of these paths, or the next command would find it
        // busy.
        QVERIFY(!LineLease::anyHeld());
    }

    // The press's waits serve the event loop: a second OK meanwhile does nothing.
    void passwordOkDuringItsOwnPress()
    {
        PasswordDialog p;
        p.type("ab12", "x", "x");
        int presses = 0;
        p.clock.onWait = [&] {
            // The limit of three keeps the test finite: if a nested press were let through, its
            // own waits would call this hook again without end.
            if (presses++ < 3)
                p.ok();
        };
        p.ok();
        // Makes sure that the hook ran at all; otherwise one write and one message would prove
        // nothing.
        QVERIFY(presses > 0);
        QCOMPARE(p.port.writes.size(), 1);
        QCOMPARE(p.boxes.shown.size(), 1);
    }

    // Another exchange on the dialog's line: nothing is sent and the scanner is said to be busy.
    void passwordOkWhileTheLineIsHeld()
    {
        PasswordDialog p;
        p.type("ab12", "x", "x");
        FakeSerialPort elsewhere;
        // Another port object, but the same number as the dialog's. The lease is found by that
        // number, and it lasts until the held line goes out of scope at the end of the test.
        elsewhere.bindTo(p.state.portNumber);
        const HeldLine held = heldLine(elsewhere);
        p.ok();
        QVERIFY(p.port.writes.isEmpty());
        QCOMPARE(p.boxes.shown,
                 (QList<ShownMessage>{{kLineBusy, MsgButtons::Ok, MsgIcon::Information, QStringLiteral("Orvix850")}}));
        QVERIFY(p.dialog.isVisible());
    }

    void clockDialogControls()
    {
        ClockDialog<> c;
        frmEnaDisRTC &dialog = c.open();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("     Orvix Utility: Enable/Disable RTC"));
        QVERIFY(c.control<QRadioButton>("optDisable")->isChecked());
        // Syncing makes sense for an enabled clock alone, so the box follows the radio buttons.
        QVERIFY(!c.control("chkSyncUpHostTime")->isEnabled());
        c.control<QRadioButton>("optEnable")->setChecked(true);
        QVERIFY(c.control("chkSyncUpHostTime")->isEnabled());
        QCOMPARE(dialog.size(), QSize(327, 156));
    }

    void enableWithoutSync()
    {
        ClockDialog<> c;
        c.open();
        c.choose(true, false);
        // Enabling the clock without a sync is a matter of the stored setting and the state; the
        // scanner is not told.
        QVERIFY(c.port.writes.isEmpty());
        QCOMPARE(c.clock.msecs(), 400);
        QCOMPARE(c.boxes.shown, QList<ShownMessage>{kTimestamped});
        QCOMPARE(c.store.value("Data", "RTC"), QStringLiteral("True"));
        QVERIFY(c.state.realTimeClock);
        QVERIFY(!c.dialog->isVisible());

        // Opened a second time, the dialog starts from the choice just made.
        c.open();
        QVERIFY(c.control<QRadioButton>("optEnable")->isChecked());
        QVERIFY(!c.control<QCheckBox>("chkSyncUpHostTime")->isChecked());
    }

    void syncAccepted()
    {
        ClockDialog<> c;
        // The scanner's clock starts a whole day behind, so the small offset checked below can
        // only come from the sync.
        c.model.setClockOffsetSecs(-86400);
        c.open();
        c.choose(true, true);
        QCOMPARE(c.port.writes.size(), 2);
        // Index 9 is the command letter: one byte in front, then the eight of the password. T
        // sends the time and R reads it back.
        QCOMPARE(c.port.writes.first().at(9), 'T');
        QCOMPARE(c.port.writes.last().at(9), 'R');
        // A couple of seconds are allowed, since the scanner's clock is compared with a host clock
        // that keeps running.
        QVERIFY(qAbs(c.model.clockOffsetSecs()) <= 2);
        QCOMPARE(c.boxes.shown, QList<ShownMessage>{kTimestamped});
        QCOMPARE(c.store.value("Data", "RTC"), QStringLiteral("True"));
        QVERIFY(c.state.hostTimeChoice);

        c.open();
        QVERIFY(c.control<QCheckBox>("chkSyncUpHostTime")->isChecked());
        QVERIFY(c.control("chkSyncUpHostTime")->isEnabled());
    }

    // A read-back that does not confirm: the time is sent again and the clock enabled anyway.
    void syncNotConfirmed()
    {
        ClockDialog<ScriptedLine> c;
        const QByteArray hour25 = simframes::frame(QByteArray("\x28\x15\x21\x29\x10\x10"));
        // Each T is acknowledged, while a read-back gets the same unacceptable time whenever it is
        // asked for.
        c.port.onWrite = [&](const QByteArray &frame) { c.port.deliver(frame.at(9) == 'T' ? kAck : hour25); };
        c.open();
        c.choose(true, true);
        // The time, the read-back, and the time once more. The second sending is not read back.
        QCOMPARE(c.port.writes.size(), 3);
        QCOMPARE(c.boxes.shown, QList<ShownMessage>{kTimestamped});
        QVERIFY(c.state.realTimeClock);
        QVERIFY(c.state.hostTimeChoice);
    }

    void syncFailures_data()
    {
        QTest::addColumn<bool>("noReadBack");
        QTest::addColumn<bool>("open");
        // The two failures differ for the user: without an answer to the time the dialog closes,
        // without a read-back it stays open.
        QTest::newRow("no answer to the time") << false << false;
        QTest::newRow("no read-back") << true << true;
    }
    // Only the failures leave the flag as it was.
    void syncFailures()
    {
        QFETCH(bool, noReadBack);
        QFETCH(bool, open);
        ClockDialog<ScriptedLine> c;
        // When noReadBack is false this answers nothing at all; when it is true the T alone is
        // acknowledged and the R is left hanging.
        c.port.onWrite = [&](const QByteArray &frame) {
            if (noReadBack && frame.at(9) == 'T')
                c.port.deliver(kAck);
        };
        c.open();
        c.choose(true, true);
        QCOMPARE(c.boxes.shown, QList<ShownMessage>{kClockCommFailed});
        QCOMPARE(c.dialog->isVisible(), open);
        QVERIFY(!c.state.realTimeClock);
        // A null value means that the key was not written, which is more than its not being
        // "True".
        QVERIFY(c.store.value("Data", "RTC").isNull());
        QVERIFY(!LineLease::anyHeld());
    }

    // The message comes while the flag is still set; "False" is stored after it.
    void disable()
    {
        ClockDialog<> c;
        c.state.realTimeClock = true;
        // Both flags are set so that the end of the test can show that disabling the clock also
        // drops the wish to sync.
        c.state.hostTimeChoice = true;
        QString storedAtMessage;
        c.boxes.onShow = [&](const ShownMessage &) { storedAtMessage = c.store.value("Data", "RTC"); };
        c.open();
        QVERIFY(c.control<QCheckBox>("chkSyncUpHostTime")->isChecked());
        c.choose(false, false);
        QCOMPARE(c.boxes.shown, QList<ShownMessage>{kNotTimestamped});
        // Null would also be the result if no message had come, which the comparison of the
        // messages above rules out.
        QVERIFY(storedAtMessage.isNull());
        QCOMPARE(c.store.value("Data", "RTC"), QStringLiteral("False"));
        QVERIFY(!c.state.realTimeClock);
        QVERIFY(!c.state.hostTimeChoice);
        QVERIFY(c.port.writes.isEmpty());
        QCOMPARE(c.clock.msecs(), 400);
    }

    // The page's "Real Time Clock" box follows the dialog: ticked before its message shows.
    void pageStatusFollowsTheClockDialog()
    {
        SimEnv env;
        env.store.setValue("Data", "RTC", "true"); // only "True" sets the flag
        env.open();
        auto *status = env.control<QCheckBox>("Check1");
        QVERIFY(!status->isChecked());
        bool tickedAtMessage = false;
        // Read while the message is up, because the page has to be up to date by then and not just
        // after the dialog has closed.
        env.boxes.onShow = [&](const ShownMessage &) { tickedAtMessage = status->isChecked(); };
        env.page->inDialog = [](QDialog &dialog) {
            QVERIFY(in<QRadioButton>(&dialog, "optDisable")->isChecked());
            in<QRadioButton>(&dialog, "optEnable")->setChecked(true);
            in<QPushButton>(&dialog, "cmdOK")->click();
        };
        env.press("optEDRTC");
        QVERIFY(tickedAtMessage);
        QVERIFY(status->isChecked());

        // The hook is replaced, so the second press of the same option plays a user who disables
        // the clock again.
        env.page->inDialog = [](QDialog &dialog) {
            in<QRadioButton>(&dialog, "optDisable")->setChecked(true);
            in<QPushButton>(&dialog, "cmdOK")->click();
        };
        env.press("optEDRTC");
        QVERIFY(!status->isChecked());
        QCOMPARE(env.store.value("Data", "RTC"), QStringLiteral("False"));
        QVERIFY(env.idle());
    }

    void machineIdDialog_data()
    {
        QTest::addColumn<bool>("flag");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("stored");
        // The store starts empty, so finding a value in the two unchanged rows proves that OK
        // wrote it.
        QTest::newRow("unchanged, set") << true << "optEnable"
                                        << "True";
        QTest::newRow("unchanged, clear") << false << "optDisable"
                                          << "False";
        QTest::newRow("enabled") << false << "optEnable"
                                 << "True";
        QTest::newRow("disabled") << true << "optDisable"
                                  << "False";
    }
    // OK always writes the value, also when nothing changed.
    void machineIdDialog()
    {
        QFETCH(bool, flag);
        QFETCH(QString, choice);
        QFETCH(QString, stored);
        TestSeams seams;
        AppState state;
        state.machineId = flag;
        frmEnaDisMID dialog(state, seams.seams);
        dialog.show();
        // The dialog opens on the choice that matches the state, which is what makes the unchanged
        // rows unchanged.
        QVERIFY(in<QRadioButton>(&dialog, flag ? "optEnable" : "optDisable")->isChecked());
        QCOMPARE(dialog.windowTitle(),
                 QStringLiteral("     Orvix Utility: Enable/Disable Download Data With Machine ID"));
        in<QRadioButton>(&dialog, choice)->setChecked(true);
        in<QPushButton>(&dialog, "cmdOK")->click();
        QCOMPARE(seams.store.value("Data", "MID"), stored);
        QCOMPARE(state.machineId, stored == "True");
        QVERIFY(!dialog.isVisible());
    }

    void machineIdCancel()
    {
        TestSeams seams;
        AppState state;
        frmEnaDisMID dialog(state, seams.seams);
        dialog.show();
        // The choice is altered before Cancel, so the test shows that it is thrown away and
        // reaches neither the state nor the store.
        in<QRadioButton>(&dialog, "optEnable")->setChecked(true);
        in<QPushButton>(&dialog, "cmdCancel")->click();
        QVERIFY(!state.machineId);
        QVERIFY(seams.store.value("Data", "MID").isNull());
    }

    // No word on the line for the dialog; then a text upload begins with the machine ID.
    void machineIdThenTextUpload()
    {
        SimEnv env;
        env.store.setValue("Data", "MID", "False");
        env.open();
        env.page->inDialog = [](QDialog &dialog) {
            in<QRadioButton>(&dialog, "optEnable")->setChecked(true);
            in<QPushButton>(&dialog, "cmdOK")->click();
        };
        env.press("optEDMID");
        QCOMPARE(env.page->dialogsShown, QStringList{"frmEnaDisMID"});
        // Unlike the password and clock dialogs, this one opens without a link check, as its
        // setting concerns the host alone.
        QVERIFY(env.port.writes.isEmpty());
        QVERIFY(env.control<QCheckBox>("Check2")->isChecked());
        env.press("optDDtH");
        QCOMPARE(env.page->viewed.size(), 1);
        // The machine ID heads the text, ahead of the record count, because the dialog has just
        // switched it on; the page opened with it stored as "False".
        QVERIFY(env.page->viewed.first().startsWith("Machine ID: ORVIX001\r\n\r\n3 record(s) received\r\n"));
    }
};

// Supplies main() with a QApplication for the windows; the moc output is included after it because
// the test class lives in this .cpp file.
QTEST_MAIN(TestMaintenance)
#include "tst_maintenance.moc"
