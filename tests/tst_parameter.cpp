// The general parameter page: its controls, the refresh, the boxes and sliders, Accept and Default.
#include "appstate.h"
#include "findchild.h"
#include "frmparameter.h"
#include "testseams.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QtTest>

// Drives the general parameter page through its own widgets and checks what reaches the settings
// image. A test builds a Page, which seeds two image bytes and shows the window, then calls
// activate() to load the controls from the image. It edits controls, presses Accept or Default,
// and compares the image bytes, the settingsChanged flag and the list of message boxes that would
// have been shown. The image in AppState is what page and test share, so a test may also change
// bytes directly between two loads. Default asks a question, so its answer must be queued before
// the button is pressed.
Q_DECLARE_METATYPE(MsgIcon)

namespace {

// These texts are compared letter for letter, the blank at the end of the question included.
const QString kRange = QStringLiteral("Value must be 0~255");
const QString kOk = QStringLiteral("General Parameter Setting O.K.");
const QString kQuestion =
    QStringLiteral("Current general parameter setting will be changed to factory default. Are you sure ?(Y/N) ");

// The page on the screen over an image that the test fills first.
struct Page : TestSeams
{
    // The members are built before this body runs, so the page already exists when the two bytes
    // are set. Showing it does not load them; a test that wants the image in the controls calls
    // activate() itself.
    Page()
    {
        state.image.setByte(57, 22);
        state.image.setByte(58, 30);
        page.show();
    }

    QLineEdit *pitch() { return child<QLineEdit>(&page, QStringLiteral("txtPitch")); }
    QLineEdit *duration() { return child<QLineEdit>(&page, QStringLiteral("txtDuration")); }
    QSlider *pitchSlider() { return child<QSlider>(&page, QStringLiteral("Slider1")); }
    QSlider *durationSlider() { return child<QSlider>(&page, QStringLiteral("Slider2")); }
    QCheckBox *check(const char *name) { return child<QCheckBox>(&page, QLatin1String(name)); }
    QRadioButton *option(const char *name) { return child<QRadioButton>(&page, QLatin1String(name)); }
    // click() runs the page's handler before it returns, so the image and the recorded boxes can
    // be checked on the next line.
    void press(const char *name) { child<QPushButton>(&page, QLatin1String(name))->click(); }

    // Must stay declared before page: members are built in this order and destroyed in reverse,
    // and the page works on this state.
    AppState state;
    frmParameter page{state, seams};
};

// The box that Accept shows, with or without success. The question of Default has another title,
// icon and buttons and is spelled out where it is checked.
ShownMessage message(const QString &text)
{
    return {text, MsgButtons::Ok, MsgIcon::None, QStringLiteral("Orvix850")};
}

} // namespace

// Each test makes its own Page, so no image, queued answer or recorded box carries over to the
// next. A slot ending in _data fills the rows for which the slot of the same name then runs.
class TestParameter : public QObject
{
    Q_OBJECT

private slots:
    void controls()
    {
        Page env;
        frmParameter &page = env.page;
        QCOMPARE(child<QLabel>(&page, "Label1")->text(), QStringLiteral("General Parameter "));
        QVERIFY(child<QLabel>(&page, "Label1")->font().bold());
        QCOMPARE(child<QLabel>(&page, "lblPitch")->text(), QStringLiteral("Buzzer Pitch  : "));
        QCOMPARE(child<QLabel>(&page, "lblDuration")->text(), QStringLiteral("Buzzer Duration  : "));
        // What the boxes hold until the page first shows the image.
        QCOMPARE(env.pitch()->text(), QStringLiteral("22"));
        // Byte 58 already holds 30, so the 4 proves that showing the window does not load the
        // image. The 22 above could not tell, as byte 57 holds the same number.
        QCOMPARE(env.duration()->text(), QStringLiteral("4"));
        for (QLineEdit *box : {env.pitch(), env.duration()}) {
            QVERIFY(box->alignment() & Qt::AlignRight);
            // This is QLineEdit's own default: the box does not limit what is typed, and the range
            // is judged on Accept.
            QCOMPARE(box->maxLength(), 32767);
        }

        // Both maxima lie below the 255 that a byte can hold, so a slider cannot show every valid
        // value and the box's text is what counts.
        const QList<std::tuple<QSlider *, int>> sliders = {{env.pitchSlider(), 30}, {env.durationSlider(), 50}};
        for (const auto &[slider, maximum] : sliders) {
            QCOMPARE(slider->orientation(), Qt::Horizontal);
            QCOMPARE(slider->minimum(), 0);
            QCOMPARE(slider->maximum(), maximum);
            QCOMPARE(slider->singleStep(), 1);
            QCOMPARE(slider->pageStep(), 5);
            // Multiplied before it is divided, since 9 / 10 alone would be 0 in integers.
            QVERIFY(slider->width() > page.width() * 9 / 10);
        }

        // Shown and hidden, with their captions.
        const QList<std::tuple<QAbstractButton *, QString, bool>> buttons = {
            {env.check("chkPowerOnBeeper"), "Power On Beeper", false},
            {env.check("chkMachineID"), "Prefixing Machine ID for Tethered Scanning", false},
            {env.check("chkScanDelay"), "Enable 3 Sec. Scan Delay for Same Barcode", true},
            {env.option("optUpperCase"), "Upper Case", false},
            {env.option("optLowerCase"), "Lower Case", false},
            {env.option("optUniversal"), "Universal", false},
            {env.option("optALTMode"), "ALT Mode", false},
            {child<QPushButton>(&page, "cmdAccept"), "Accept", true},
            {child<QPushButton>(&page, "cmdDefault"), "Default", true},
        };
        // isVisible() is true only when the window is shown too, so this loop relies on Page
        // having called show().
        for (const auto &[button, caption, shown] : buttons) {
            QCOMPARE(button->text(), caption);
            QCOMPARE(button->isVisible(), shown);
        }
        QVERIFY(child<QGroupBox>(&page, "Frame1")->isHidden());
        QVERIFY(env.option("optALTMode")->isHidden());
        for (const char *name : {"optUpperCase", "optLowerCase", "optUniversal", "optALTMode"})
            QVERIFY(!env.option(name)->isChecked());

        // Accept left of Default, both at the bottom right.
        const QRect accept = child<QPushButton>(&page, "cmdAccept")->geometry();
        const QRect byDefault = child<QPushButton>(&page, "cmdDefault")->geometry();
        // geometry() is relative to the parent widget, so these comparisons mean something only
        // while the widgets share one parent.
        QVERIFY(accept.right() < byDefault.left());
        QCOMPARE(accept.top(), byDefault.top());
        QVERIFY(byDefault.right() > page.width() * 9 / 10 && byDefault.bottom() > page.height() * 9 / 10);
        QVERIFY(env.check("chkScanDelay")->geometry().bottom() < accept.top());
    }

    void refreshShowsTheImage()
    {
        Page env;
        env.page.activate();
        QCOMPARE(env.pitch()->text(), QStringLiteral("22"));
        QCOMPARE(env.duration()->text(), QStringLiteral("30"));
        QCOMPARE(env.pitchSlider()->value(), 22);
        QCOMPARE(env.durationSlider()->value(), 30);
        QVERIFY(!env.check("chkScanDelay")->isChecked());

        // In byte 29 the bit 0x01 is the machine ID box and 0x02 the scan delay; in byte 35 the
        // bit 0x04 is the power-on beeper. Hidden boxes are loaded like visible ones.
        env.state.image.setByte(29, 0x03);
        env.state.image.setByte(35, 0x04);
        env.state.image.setByte(57, 200);
        env.page.activate();
        QCOMPARE(env.pitch()->text(), QStringLiteral("200"));
        // The slider stops at its maximum of 30 for 200, and that move must not be written back to
        // the box.
        QCOMPARE(env.pitchSlider()->value(), 30);
        QVERIFY(env.check("chkScanDelay")->isChecked());
        QVERIFY(env.check("chkMachineID")->isChecked());
        QVERIFY(env.check("chkPowerOnBeeper")->isChecked());

        // Leaving without Accept: the next visit shows the image again.
        env.pitch()->setText(QStringLiteral("9"));
        env.check("chkScanDelay")->setChecked(false);
        env.page.activate();
        QCOMPARE(env.pitch()->text(), QStringLiteral("200"));
        QVERIFY(env.check("chkScanDelay")->isChecked());
        QVERIFY(env.boxes.shown.isEmpty());
    }

    // The slider shows what it can of the box and never touches the box's text.
    void boxMovesItsSlider_data()
    {
        // Both boxes get the same text. The columns differ where it passes a slider's maximum: 40
        // gives 30 for pitch but 40 for duration, whose slider goes to 50.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pitch");
        QTest::addColumn<int>("duration");
        QTest::newRow("12") << "12" << 12 << 12;
        QTest::newRow("40") << "40" << 30 << 40;
        QTest::newRow("300") << "300" << 30 << 50;
        QTest::newRow("empty") << "" << 0 << 0;
        QTest::newRow("abc") << "abc" << 0 << 0;
        QTest::newRow("-5") << "-5" << 0 << 0;
        // The half goes up to 23, not to the even 22.
        QTest::newRow("22.5") << "22.5" << 23 << 23;
        // Hexadecimal is understood: 1 * 16 + 15 = 31, which fits the duration slider and is cut
        // to 30 on the pitch slider.
        QTest::newRow("&H1F") << "&H1F" << 30 << 31;
        // Beyond the range of a double; it has to end at the maximum like other numbers that are
        // too large, not at 0 like text that is no number.
        QTest::newRow("1e400") << "1e400" << 30 << 50;
    }
    void boxMovesItsSlider()
    {
        QFETCH(QString, text);
        QFETCH(int, pitch);
        QFETCH(int, duration);
        Page env;
        env.page.activate();
        // Ctrl+A selects the old text so that the first key replaces it. The empty row types no
        // key, so there Delete removes the selection.
        QTest::keyClick(env.pitch(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(env.pitch(), text);
        if (text.isEmpty())
            QTest::keyClick(env.pitch(), Qt::Key_Delete);
        // Set in one go, while pitch was typed key by key and its slider had to cope with
        // unfinished texts such as "&" and "&H".
        env.duration()->setText(text);
        QCOMPARE(env.pitch()->text(), text);
        QCOMPARE(env.duration()->text(), text);
        QCOMPARE(env.pitchSlider()->value(), pitch);
        QCOMPARE(env.durationSlider()->value(), duration);
    }

    void sliderWritesItsBox()
    {
        Page env;
        env.page.activate();
        QSlider *slider = env.pitchSlider();

        // Starting from 22, the single step gives 23 and the page step of 5 gives 28; the next
        // would be 33 and stops at 30. Home goes to the minimum, 0.
        QTest::keyClick(slider, Qt::Key_Right);
        QCOMPARE(env.pitch()->text(), QStringLiteral("23"));
        QTest::keyClick(slider, Qt::Key_PageUp);
        QCOMPARE(env.pitch()->text(), QStringLiteral("28"));
        QTest::keyClick(slider, Qt::Key_PageUp);
        QCOMPARE(env.pitch()->text(), QStringLiteral("30"));
        QTest::keyClick(slider, Qt::Key_Home);
        QCOMPARE(env.pitch()->text(), QStringLiteral("0"));

        // A drag writes the box where it is let go, not on the way.
        slider->setSliderDown(true);
        // While the slider is down this stands for the mouse moving; setSliderDown(false) is the
        // release, and only then is 17 written.
        slider->setSliderPosition(17);
        QCOMPARE(env.pitch()->text(), QStringLiteral("0"));
        slider->setSliderDown(false);
        QCOMPARE(env.pitch()->text(), QStringLiteral("17"));

        // A click on the slider writes its place, even when the box held more than it shows.
        env.duration()->setText(QStringLiteral("300"));
        // The text 300 has already put the slider at 50, so a click two pixels from its right end
        // changes no value. The box must be written all the same, so a handler that waits for a
        // change of value is not enough.
        QTest::mouseClick(env.durationSlider(), Qt::LeftButton, {},
                          QPoint(env.durationSlider()->width() - 2, env.durationSlider()->height() / 2));
        QCOMPARE(env.duration()->text(), QStringLiteral("50"));
        QCOMPARE(env.durationSlider()->value(), 50);
    }

    void accept_data()
    {
        // The byte columns hold what the image has after Accept. Page starts them at 22 and 30, so
        // these numbers in a refused row mean that nothing was stored.
        QTest::addColumn<QString>("pitch");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<int>("byte57");
        QTest::addColumn<int>("byte58");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("focused"); // the box given the focus, or empty
        QTest::newRow("255") << "255"
                             << "30" << 255 << 30 << kOk << "";
        // The 40 would be valid, but a refused pitch ends the Accept before duration is stored, so
        // byte 58 stays 30.
        QTest::newRow("256") << "256"
                             << "40" << 22 << 30 << kRange << "txtPitch";
        QTest::newRow("-1") << "-1"
                            << "40" << 22 << 30 << kRange << "txtPitch";
        // Pitch is checked and stored before duration is looked at, so byte 57 becomes 100
        // although the Accept is then refused.
        QTest::newRow("duration 300") << "100"
                                      << "300" << 100 << 30 << kRange << "txtDuration";
        QTest::newRow("both empty") << ""
                                    << "" << 0 << 0 << kOk << "";
        QTest::newRow("&H1F") << "&H1F"
                              << "30" << 31 << 30 << kOk << "";
        // The number at the start of the text counts, 12 here; text that starts with none counts
        // as 0 and is accepted.
        QTest::newRow("12abc") << "12abc"
                               << "abc" << 12 << 0 << kOk << "";
        // Rounded to whole numbers before storing: 22.5 to 23 and 7.4 to 7.
        QTest::newRow("22.5") << "22.5"
                              << "7.4" << 23 << 7 << kOk << "";
    }
    void accept()
    {
        QFETCH(QString, pitch);
        QFETCH(QString, duration);
        QFETCH(int, byte57);
        QFETCH(int, byte58);
        QFETCH(QString, shown);
        QFETCH(QString, focused);
        Page env;
        env.page.activate();
        // Makes byte 29 a witness: it becomes 0x02 when Accept goes through and stays 0x00 when a
        // range check stops it.
        env.check("chkScanDelay")->setChecked(true);
        env.pitch()->setText(pitch);
        env.duration()->setText(duration);
        // The focus starts away from both boxes, so finding it in one later proves that Accept
        // moved it there.
        QWidget *elsewhere = child<QPushButton>(&env.page, "cmdAccept");
        elsewhere->setFocus();

        env.press("cmdAccept");
        QCOMPARE(env.boxes.shown, QList<ShownMessage>{message(shown)});
        QCOMPARE(int(env.state.image.byte(57)), byte57);
        QCOMPARE(int(env.state.image.byte(58)), byte58);
        if (focused.isEmpty()) {
            QVERIFY(env.state.settingsChanged);
            QCOMPARE(env.state.image.byte(29), quint8(0x02));
            // Empty boxes show what they stored; text that is no number stays as typed.
            QCOMPARE(env.pitch()->text(), pitch.isEmpty() ? QStringLiteral("0") : pitch);
            QCOMPARE(env.duration()->text(), duration.isEmpty() ? QStringLiteral("0") : duration);
        } else {
            QVERIFY(!env.state.settingsChanged);
            QCOMPARE(env.state.image.byte(29), quint8(0x00));
            auto *box = child<QLineEdit>(&env.page, focused);
            // focusWidget() on the page names the child that has its focus even when the window is
            // not the active one, which hasFocus() would require.
            QCOMPARE(env.page.focusWidget(), box);
            QCOMPARE(box->selectedText(), box->text());
            // Without this, an empty box would pass the comparison above, with nothing selected
            // and nothing to select.
            QVERIFY(!box->text().isEmpty());
        }
    }

    void byte29()
    {
        Page env;
        env.state.image.setByte(29, 0x31);
        env.page.activate();
        QVERIFY(env.check("chkMachineID")->isChecked());
        QVERIFY(!env.check("chkScanDelay")->isChecked());
        env.check("chkScanDelay")->setChecked(true);
        env.press("cmdAccept");
        // Accept changes only the bits of its boxes: 0x31 with the scan delay's 0x02 gives 0x33,
        // and the upper bits 0x30 stay.
        QCOMPARE(env.state.image.byte(29), quint8(0x33));

        env.boxes.answers = {MsgAnswer::Yes};
        env.press("cmdDefault");
        // Default writes the whole byte, so the 0x30 that Accept kept is gone.
        QCOMPARE(env.state.image.byte(29), quint8(0x01));
        QVERIFY(!env.check("chkScanDelay")->isChecked());
    }

    void byte52()
    {
        Page env;
        // The low nibble chooses the option: 2 is Upper Case, and A belongs to none of the four.
        env.state.image.setByte(52, 0x9A);
        env.page.activate();
        for (const char *name : {"optUpperCase", "optLowerCase", "optUniversal", "optALTMode"})
            QVERIFY(!env.option(name)->isChecked());
        // With no option selected, Accept has nothing to write and must leave the byte as it is.
        env.press("cmdAccept");
        QCOMPARE(env.state.image.byte(52), quint8(0x9A));

        env.state.image.setByte(52, 0x92);
        env.page.activate();
        QVERIFY(env.option("optUpperCase")->isChecked());
        env.press("cmdAccept");
        QCOMPARE(env.state.image.byte(52), quint8(0x92));

        // A nibble that names no option leaves the earlier selection, and Accept writes it.
        env.state.image.setByte(52, 0x9A);
        env.page.activate();
        QVERIFY(env.option("optUpperCase")->isChecked());
        env.press("cmdAccept");
        // Only the low nibble is replaced: the 9 stays and A becomes 2.
        QCOMPARE(env.state.image.byte(52), quint8(0x92));

        env.boxes.answers = {MsgAnswer::Yes};
        env.press("cmdDefault");
        // Unlike Accept, Default replaces the high nibble too, from 9 to 1.
        QCOMPARE(env.state.image.byte(52), quint8(0x10));
        QVERIFY(env.option("optLowerCase")->isChecked());
    }

    void byte35()
    {
        Page env;
        env.state.image.setByte(35, 0x00);
        env.page.activate();
        QVERIFY(!env.check("chkPowerOnBeeper")->isChecked());
        // Set without another activate(), so Default must work on the image as it is now and not
        // on what the page loaded.
        env.state.image.setByte(35, 0x30);
        env.boxes.answers = {MsgAnswer::Yes};
        env.press("cmdDefault");
        // Here Default only adds the bit 0x04 to 0x30, unlike bytes 29 and 52, which it replaces
        // whole.
        QCOMPARE(env.state.image.byte(35), quint8(0x34));
        QVERIFY(env.check("chkPowerOnBeeper")->isChecked());
    }

    void defaultWritesAtOnce()
    {
        Page env;
        env.state.image.setByte(57, 100);
        env.state.image.setByte(58, 5);
        // A byte outside this page's settings, next to byte 29, to show that Default leaves its
        // neighbours alone.
        env.state.image.setByte(28, 0xEE);
        env.page.activate();
        env.pitch()->setText(QStringLiteral("77"));

        env.boxes.answers = {MsgAnswer::Yes};
        env.press("cmdDefault");
        // The extra parentheses are needed: the preprocessor would split the macro's arguments at
        // the commas inside the braces.
        QCOMPARE(env.boxes.shown, (QList<ShownMessage>{{kQuestion, MsgButtons::YesNo, MsgIcon::Information,
                                                        QStringLiteral("Preamble & Postamble")}}));
        QCOMPARE(env.state.image.byte(57), quint8(22));
        QCOMPARE(env.state.image.byte(58), quint8(30));
        QCOMPARE(env.state.image.byte(28), quint8(0xEE));
        QVERIFY(env.state.settingsChanged);
        // The page shows the factory values without an Accept.
        QCOMPARE(env.pitch()->text(), QStringLiteral("22"));
        QCOMPARE(env.duration()->text(), QStringLiteral("30"));
        QCOMPARE(env.durationSlider()->value(), 30);
    }

    void defaultAnsweredNo()
    {
        Page env;
        env.state.image.setByte(57, 100);
        env.page.activate();
        env.pitch()->setText(QStringLiteral("77"));
        // A copy taken before the press, so the whole image can be compared and not just the bytes
        // this page is known to write.
        const SettingsImage before = env.state.image;

        env.boxes.answers = {MsgAnswer::No};
        env.press("cmdDefault");
        QCOMPARE(env.boxes.shown.size(), 1);
        QVERIFY(env.state.image.sameData(before));
        QVERIFY(!env.state.settingsChanged);
        // After No the page is not loaded again either, so typed text that was not accepted
        // survives.
        QCOMPARE(env.pitch()->text(), QStringLiteral("77"));
    }
};

QTEST_MAIN(TestParameter)
#include "tst_parameter.moc"
