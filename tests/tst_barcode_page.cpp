// The barcode page: its tabs and controls, the refresh, Accept and Default cycle, the length and
// code identifier boxes with their key filter and keypad, and how every tab fits its page.
#include "appstate.h"
#include "barcodetabs.h"
#include "findchild.h"
#include "frmbarcode.h"
#include "multirowtabs.h"
#include "testseams.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

namespace {

// The trailing blanks belong to the expected text. The checks compare these constants with the
// messages that the test seam recorded, so a wording change on the page must be repeated here
// character for character.
const ShownMessage kOk{"O.K. ", MsgButtons::Ok, MsgIcon::Information, "Orvix850"};
const ShownMessage kDefaultQuestion{"Current settings will be changed to factory default. Are you sure ?(Y/N) ",
                                    MsgButtons::YesNo, MsgIcon::Information, "Preamble & Postamble"};
const ShownMessage kFourChars{"Barcode length must four characters. ", MsgButtons::Ok, MsgIcon::Warning, "Orvix850"};
const ShownMessage kFormatError{"Use the following characters only:   \r\n\r\n0123456789ABCDEF ", MsgButtons::Ok,
                                MsgIcon::Information, "Format Error"};
const ShownMessage kDuplicate{"CODE ID may not duplicate !! ", MsgButtons::Ok, MsgIcon::Warning, "Orvix850"};

// The page as the main window shows it: placed beside the menu, on the screen, activated.
struct Page : TestSeams
{
    explicit Page(bool activated = true)
    {
        // Stands in for the keypad window: it counts the call and hands out the next queued
        // answer. With the queue empty it returns an empty string, which is how a test plays a
        // keypad closed without an entry.
        page.askKeypad = [this](QWidget *) {
            ++keypadOpened;
            return keypadAnswers.isEmpty() ? QString() : keypadAnswers.takeFirst();
        };
        page.setGeometry(143, 0, 551, 434);
        if (!activated)
            return;
        page.show();
        page.activateWindow();
        // The focus checks and the key events sent to the boxes rely on an active window, so the
        // page is activated only once the window system has confirmed it.
        QVERIFY(QTest::qWaitForWindowActive(&page));
        page.activate();
    }

    MultiRowTabs *tabs() { return child<MultiRowTabs>(&page, "SSTab1"); }
    // Finds a tab by its exact caption, so tests don't depend on tab numbers. An unknown caption
    // ends the whole run through qFatal, which is why no return value follows.
    int tabCalled(const QString &caption)
    {
        for (int n = 0; n < tabs()->count(); ++n)
            if (tabs()->tabText(n) == caption)
                return n;
        qFatal("no tab %s", qPrintable(caption));
    }
    // Clicks the tab's caption, as the user does.
    void select(const QString &caption)
    {
        const int index = tabCalled(caption);
        // Clicking inside the caption's rectangle goes through the tab control's own hit test. A
        // change of current tab also makes the page reload that tab from the image, which many
        // tests depend on.
        QTest::mouseClick(tabs(), Qt::LeftButton, {}, tabs()->tabRect(index).center());
        QCOMPARE(tabs()->currentIndex(), index);
    }
    // The buttons are named by tab number, so with tab 3 current "cmdAccept" becomes
    // "cmdAccept_3". Select the tab first, or the button of another tab is pressed.
    void press(const QString &button) { child<QPushButton>(&page, button + "_" + QString::number(current()))->click(); }
    int current() { return tabs()->currentIndex(); }

    // Looks a control up by object name. The type defaults to QCheckBox, so other kinds need it
    // spelled out, while QWidget is enough for checks of the enabled state alone.
    template <class T = QCheckBox>
    T *control(const QString &name)
    {
        return child<T>(&page, name);
    }

    AppState state;
    // The page is built from state, so state must stay declared above it: members are constructed
    // in order of declaration and destroyed in reverse, which keeps state alive for as long as the
    // page.
    frmBarcode page{state, seams};
    QStringList keypadAnswers;
    int keypadOpened = 0;
};

} // namespace

// Drives the page through its real controls and checks three things: what the controls show, which
// messages appeared and what reached the settings image. Every test builds its own Page, so no
// image, queued answer or recorded message carries over. The usual order is to set image bytes,
// select a tab so that it loads them, work its controls, then press Accept or Default.
class TestBarcodePage : public QObject
{
    Q_OBJECT

private slots:
    void tabsAndButtons()
    {
        Page p;
        MultiRowTabs *tabs = p.tabs();
        QCOMPARE(tabs->count(), 18);
        for (int n = 0; n < 18; ++n)
            QCOMPARE(tabs->tabText(n), kBarcodeTabCaptions.at(n));
        QCOMPARE(tabs->currentIndex(), 0);
        // 50 twips from the page's left edge, over its whole height.
        QCOMPARE(tabs->geometry(), QRect(3, 0, 548, 434));

        for (int n = 0; n < 18; ++n) {
            // A control on a tab that is not current is not visible, so the tab has to be selected
            // before the visibility check below.
            p.select(kBarcodeTabCaptions.at(n));
            auto *accept = p.control<QPushButton>(QStringLiteral("cmdAccept_%1").arg(n));
            auto *defaults = p.control<QPushButton>(QStringLiteral("cmdDefault_%1").arg(n));
            QCOMPARE(accept->text(), QStringLiteral("Accept"));
            QCOMPARE(defaults->text(), QStringLiteral("Default"));
            QVERIFY(accept->isVisible() && defaults->isVisible());
            // 3780, 5160 and 5775, 5160 twips from the tab control's corner, 1335 by 495 twips.
            QCOMPARE(QRect(accept->mapTo(tabs, QPoint(0, 0)), accept->size()), QRect(252, 344, 89, 33));
            QCOMPARE(QRect(defaults->mapTo(tabs, QPoint(0, 0)), defaults->size()), QRect(385, 344, 89, 33));
        }
    }

    // Every caption whole and readable: the tabs wrap into rows that share out the width.
    void everyCaptionIsReadable()
    {
        Page p;
        MultiRowTabs *tabs = p.tabs();
        // Guards the premise of the test: with a single row, the checks below would say nothing
        // about wrapping.
        QVERIFY(tabs->rowCount() > 1);
        // Collects the rectangles of the tabs already visited, so each new one is tested against
        // all earlier ones, in the same row or another.
        QRegion covered;
        for (int n = 0; n < tabs->count(); ++n) {
            const QRect rect = tabs->tabRect(n);
            QVERIFY(tabs->rect().contains(rect));
            QVERIFY2(!covered.intersects(rect), qPrintable(tabs->tabText(n)));
            covered += rect;
            // The tab has to be wider than its text in the control's own font; an equal width
            // would leave no room beside the caption.
            QVERIFY(rect.width() > tabs->fontMetrics().horizontalAdvance(tabs->tabText(n)));
            // As on a tab bar, the tabs overlap the page's frame line but nothing inside it.
            QVERIFY(rect.bottom() <= tabs->pageArea().top());
        }
    }

    void initialStates()
    {
        // The page is never activated here, so these are the states set at construction and not
        // those read from an empty image.
        Page p(false);
        auto checked = [&](const QString &name) { return p.control(name)->isChecked(); };
        auto enabled = [&](const QString &name) { return p.control<QWidget>(name)->isEnabled(); };
        QVERIFY(checked("chkCode39Enable") && checked("chkCode39SendCheck") && !checked("chkCode39FullASCII"));
        QVERIFY(!checked("chkCode32Enable") && !enabled("chkCode32VerifyStrict"));
        // Being checked and being enabled are separate: the check digit box already carries its
        // mark while it cannot be changed yet.
        QVERIFY(checked("chkI25SendCheck") && !enabled("chkI25SendCheck") && !enabled("chkI25VerifyCheck"));
        QVERIFY(!enabled("fraI25Length") && !enabled("chkInd25IATA"));
        QVERIFY(p.control<QRadioButton>("optI25Length")->isChecked());
        QVERIFY(checked("chkCode93Checkdigit") && !enabled("chkCode93Checkdigit"));
        QVERIFY(checked("chkMSIVerifyCheck") && p.control<QRadioButton>("optMSIMod10")->isChecked());
        QVERIFY(p.control<QRadioButton>("optMSISendCheck")->isChecked());
        QVERIFY(p.control<QRadioButton>("optCode11Two")->isChecked());
        QVERIFY(p.control<QRadioButton>("optCodabarLower")->isChecked());
        QVERIFY(p.control<QRadioButton>("optEAN8ToEAN13Off")->isChecked());
        QVERIFY(checked("chkCode4Enable") && !checked("chkISBNEnable") && !checked("chkRSS14Enable"));
        for (int n = 0; n < 15; ++n) {
            QVERIFY(!checked(QStringLiteral("chkCodeID_%1").arg(n)));
            QVERIFY(!enabled(QStringLiteral("txtCodeID_%1").arg(n)));
            QVERIFY(!enabled(QStringLiteral("cmdCodeIDPad_%1").arg(n)));
        }
        // The group captions stand out; what is in the groups does not.
        auto *group = p.control<QGroupBox>("fraMSIMod");
        // A group's font normally passes to its children, so a bold caption needs the contents set
        // back to normal. That is why both sides are checked.
        QVERIFY(group->font().bold());
        QVERIFY(!p.control<QRadioButton>("optMSIMod10")->font().bold());
        QCOMPARE(p.control("chkCode32VerifyStrict")->text(), QStringLiteral("Verify Strick"));
        QCOMPARE(p.control<QRadioButton>("optI25UserLength")->text(), QStringLiteral("Uset Define Length Setting :"));
        // The doubled ampersand shows as one.
        QCOMPARE(p.control<QRadioButton>("optMSITruncateBoth")->text(),
                 QStringLiteral("Truncate 1st && 2nd checkdigit."));
    }

    void acceptOnCode4()
    {
        Page p;
        // A value other than zero in the image makes an Accept that clears or rewrites the data
        // show up in the comparison below.
        p.state.image.setByte(40, 0x5A);
        const SettingsImage before = p.state.image;
        p.select("CODE 4");
        p.control("chkCode4Enable")->setChecked(false);
        p.press("cmdAccept");
        // Accept reports success and marks the settings as changed although this tab leaves the
        // image data as it was, even with its box unchecked.
        QVERIFY(p.state.settingsChanged);
        QCOMPARE(p.boxes.shown, QList<ShownMessage>{kOk});
        QVERIFY(p.state.image.sameData(before));
    }

    void acceptWritesTheTab()
    {
        Page p;
        p.select("Interleaved 2 of 5");
        p.control("chkI25Enable")->setChecked(true);
        p.control("chkI25SendCheck")->setChecked(true);
        p.press("cmdAccept");
        QCOMPARE(p.boxes.shown, QList<ShownMessage>{kOk});
        QVERIFY(p.state.settingsChanged);
        // The enable box is bit 0x02 of byte 2. In byte 7 the send option is 0x02 and the verify
        // option 0x01, so with only the first checked the byte becomes 0x02.
        QCOMPARE(p.state.image.byte(2), quint8(0x02));
        QCOMPARE(p.state.image.byte(7), quint8(0x02));
        // The lengths the refresh showed for an empty image go back as they were.
        QCOMPARE(p.state.image.byte(16), quint8(0x00));
    }

    void defaultAnsweredNo()
    {
        Page p;
        p.select("EAN-13/ JAN-13");
        // These choices are made only in the controls, with no Accept. After the answer No they
        // must still stand, which shows that the page neither loaded the defaults nor reloaded the
        // image.
        p.control("chkEAN13Enable")->setChecked(true);
        p.control("chkEAN13AddOn")->setChecked(true);
        p.control("chkEAN13Checkdigit")->setChecked(false);
        // The answer has to be queued before the press, because the question is asked while the
        // click is being handled.
        p.boxes.answers = {MsgAnswer::No};
        p.press("cmdDefault");
        QCOMPARE(p.boxes.shown, QList<ShownMessage>{kDefaultQuestion});
        QVERIFY(p.control("chkEAN13AddOn")->isChecked());
        QVERIFY(!p.control("chkEAN13Checkdigit")->isChecked());
        QVERIFY(!p.state.settingsChanged);
    }

    void defaultThenAnotherTabAndBack()
    {
        Page p;
        p.state.image.setByte(2, 0x02);
        // 0x05 combines the verify bit 0x01 with 0x04, which picks the user-defined length. Bytes
        // 16 to 18 then appear in the six-character box as 0AFF05.
        p.state.image.setByte(7, 0x05);
        p.state.image.setByte(16, 0x0A);
        p.state.image.setByte(17, 0xFF);
        p.state.image.setByte(18, 0x05);
        const SettingsImage before = p.state.image;
        p.select("Interleaved 2 of 5");
        QVERIFY(p.control<QRadioButton>("optI25UserLength")->isChecked());

        p.boxes.answers = {MsgAnswer::Yes};
        // Default fills in the controls only. The image stays as it was, so the factory values are
        // not stored until an Accept follows.
        p.press("cmdDefault");
        QCOMPARE(p.boxes.shown, QList<ShownMessage>{kDefaultQuestion});
        QVERIFY(!p.control("chkI25Enable")->isChecked());
        QVERIFY(p.control("chkI25SendCheck")->isChecked());
        QCOMPARE(p.control<QLineEdit>("txtI25Length")->text(), QStringLiteral("0430"));
        QCOMPARE(p.control<QLineEdit>("txtI25UserLength")->text(), QStringLiteral("043000"));
        QVERIFY(p.control<QRadioButton>("optI25Length")->isChecked());
        QVERIFY(!p.control<QWidget>("fraI25Length")->isEnabled());
        QVERIFY(p.state.image.sameData(before));

        // Leaving the tab and coming back reloads it from the image. The defaults that were never
        // accepted are dropped and the stored values return: 0x05 in byte 7 gives verify on, send
        // off and the user-defined length.
        p.select("Code 128");
        p.select("Interleaved 2 of 5");
        QVERIFY(p.control("chkI25Enable")->isChecked());
        QVERIFY(p.control("chkI25VerifyCheck")->isChecked());
        QVERIFY(!p.control("chkI25SendCheck")->isChecked());
        QCOMPARE(p.control<QLineEdit>("txtI25UserLength")->text(), QStringLiteral("0AFF05"));
        QVERIFY(p.control<QRadioButton>("optI25UserLength")->isChecked());
        QVERIFY(p.state.image.sameData(before));
    }

    void threeCharacterLength()
    {
        Page p;
        // Bytes 0x04 and 0x30 show as 0430, two hexadecimal digits to a byte. The Backspace below
        // takes off the last digit and leaves three characters.
        p.state.image.setByte(16, 0x04);
        p.state.image.setByte(17, 0x30);
        p.select("Interleaved 2 of 5");
        p.control("chkI25Enable")->setChecked(true);
        p.control("chkI25VerifyCheck")->setChecked(true);
        auto *box = p.control<QLineEdit>("txtI25Length");
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Backspace);
        QCOMPARE(box->text(), QStringLiteral("043"));

        p.press("cmdAccept");
        QCOMPARE(p.boxes.shown, QList<ShownMessage>{kFourChars});
        // The options are written before the length is checked, so they reach bytes 2 and 7 even
        // though the Accept fails. The length bytes keep their old values, and the settings are
        // not marked as changed.
        QCOMPARE(p.state.image.byte(2), quint8(0x02));
        QCOMPARE(p.state.image.byte(7), quint8(0x01));
        QCOMPARE(p.state.image.byte(16), quint8(0x04));
        QCOMPARE(p.state.image.byte(17), quint8(0x30));
        QVERIFY(!p.state.settingsChanged);
        // After the warning the box has the focus with its whole text selected, so the next typed
        // character replaces the wrong length.
        QCOMPARE(box->selectedText(), QStringLiteral("043"));
        QVERIFY(box->hasFocus());
    }

    void masterEnablesItsDependents()
    {
        Page p;
        p.select("EAN-13/ JAN-13");
        QCheckBox *enable = p.control("chkEAN13Enable");
        const QStringList dependents = {"chkEAN13AddOn", "chkEAN13SendCheck", "chkEAN13TruncateFirst",
                                        "chkEAN13TruncateSecond", "chkEAN13Checkdigit"};
        enable->setChecked(true);
        // The click lands 4 pixels from the left edge, on the check mark. The middle of a wide
        // check box may lie outside the part that reacts to the mouse.
        QTest::mouseClick(enable, Qt::LeftButton, {}, QPoint(4, enable->height() / 2));
        QVERIFY(!enable->isChecked());
        for (const QString &name : dependents)
            QVERIFY2(!p.control(name)->isEnabled(), qPrintable(name));
        // One dependent is disabled by hand first. Checking the master must enable the whole list
        // again, whatever state its members were in.
        p.control(dependents.at(2))->setEnabled(false);
        QTest::mouseClick(enable, Qt::LeftButton, {}, QPoint(4, enable->height() / 2));
        for (const QString &name : dependents)
            QVERIFY2(p.control(name)->isEnabled(), qPrintable(name));

        // Groups follow their master, and a length group's boxes follow its option too.
        p.select("MSI- PLESSEY");
        p.control("chkMSIEnable")->setChecked(false);
        QVERIFY(!p.control<QWidget>("fraMSIMod")->isEnabled() && !p.control<QWidget>("optMSIMod10")->isEnabled());
        // The bytes are set while another tab is current, and the select below loads them. Setting
        // them after the select would leave the controls showing the old values.
        p.state.image.setByte(3, 0x20);
        p.state.image.setByte(7, 0x20);
        p.state.image.setByte(19, 0x0A);
        p.state.image.setByte(20, 0xFF);
        p.state.image.setByte(21, 0x05);
        p.select("Industrial 2 of 5 / IATA");
        QVERIFY(p.control<QRadioButton>("optInd25UserLength")->isChecked());
        // Both boxes read from byte 19 on: the four-character box takes two bytes, 0AFF, and the
        // six-character box takes three, 0AFF05. The option decides which of them can be edited,
        // not which is filled.
        QCOMPARE(p.control<QLineEdit>("txtInd25Length")->text(), QStringLiteral("0AFF"));
        QCOMPARE(p.control<QLineEdit>("txtInd25UserLength")->text(), QStringLiteral("0AFF05"));
        QVERIFY(!p.control<QWidget>("txtInd25UserLength")->isEnabled()); // "Enable" is unchecked
        p.control("chkInd25Enable")->setChecked(true);
        // A length box and its keypad button need two things at once: the tab's enable box checked
        // and their own option chosen.
        QVERIFY(p.control<QWidget>("txtInd25UserLength")->isEnabled());
        QVERIFY(p.control<QWidget>("cmdInd25UserLengthPad")->isEnabled());
        QVERIFY(!p.control<QWidget>("txtInd25Length")->isEnabled());
        QVERIFY(!p.control<QWidget>("cmdInd25LengthPad")->isEnabled());
        p.control<QRadioButton>("optInd25Length")->click();
        QVERIFY(p.control<QWidget>("txtInd25Length")->isEnabled());
        QVERIFY(!p.control<QWidget>("txtInd25UserLength")->isEnabled());
    }

    void keyFilter()
    {
        Page p;
        p.select("Interleaved 2 of 5");
        p.control("chkI25Enable")->setChecked(true);
        auto *box = p.control<QLineEdit>("txtI25Length");
        box->setFocus();
        QCOMPARE(box->text(), QStringLiteral("0000"));

        // A rejected key leaves the box as it was, full or not, and keeps the focus.
        box->setCursorPosition(2);
        // The box is full, yet the message still appears: the filter judges the key before the
        // length limit comes into play.
        QTest::keyClick(box, Qt::Key_G);
        QCOMPARE(p.boxes.shown, QList<ShownMessage>{kFormatError});
        QCOMPARE(box->text(), QStringLiteral("0000"));
        QCOMPARE(box->cursorPosition(), 2);
        QVERIFY(box->hasFocus());

        box->clear();
        // Lower case is turned into upper case and the hyphen is accepted. The Z comes when A-F9
        // already fills the box and still brings up the second message.
        QTest::keyClicks(box, "a-f9Z");
        QCOMPARE(box->text(), QStringLiteral("A-F9"));
        QCOMPARE(p.boxes.shown.size(), 2);
        QCOMPARE(p.boxes.shown.last(), kFormatError);
        // Four characters are as many as can be typed.
        QTest::keyClick(box, Qt::Key_1);
        // The digit 1 passes the filter but finds no room, so it is dropped without a message and
        // the count stays at 2.
        QCOMPARE(box->text(), QStringLiteral("A-F9"));
        QCOMPARE(p.boxes.shown.size(), 2);

        // The six-character box and the code identifier boxes filter alike.
        p.control<QRadioButton>("optI25UserLength")->click();
        auto *six = p.control<QLineEdit>("txtI25UserLength");
        six->clear();
        // Seven keys for six places: the last 0 is dropped.
        QTest::keyClicks(six, "0a0b0c0");
        QCOMPARE(six->text(), QStringLiteral("0A0B0C"));
        p.select("Code ID Setting");
        p.control("chkCodeID_0")->setChecked(true);
        auto *codeId = p.control<QLineEdit>("txtCodeID_0");
        QTest::keyClicks(codeId, "x");
        QCOMPARE(p.boxes.shown.size(), 3);
        QCOMPARE(codeId->text(), QString());
        // An identifier takes two characters, so the 7 after 4F is dropped.
        QTest::keyClicks(codeId, "4f7");
        QCOMPARE(codeId->text(), QStringLiteral("4F"));
    }

    void lengthKeypad()
    {
        Page p;
        p.select("Matrix 2 of 5");
        p.control("chkMat25Enable")->setChecked(true);
        auto *box = p.control<QLineEdit>("txtMat25Length");

        // Shown whole although longer than the box takes by typing; the Accept catches it.
        p.keypadAnswers = {"12345"};
        p.control<QToolButton>("cmdMat25LengthPad")->click();
        QCOMPARE(p.keypadOpened, 1);
        QCOMPARE(box->text(), QStringLiteral("12345"));
        p.press("cmdAccept");
        QCOMPARE(p.boxes.shown, QList<ShownMessage>{kFourChars});

        // Nothing from the keypad leaves the box as it was.
        p.control<QToolButton>("cmdMat25LengthPad")->click();
        QCOMPARE(box->text(), QStringLiteral("12345"));

        // Typing can shorten the long text, but never lengthen it.
        box->setFocus();
        box->end(false);
        QTest::keyClick(box, Qt::Key_7);
        QCOMPARE(box->text(), QStringLiteral("12345"));
        // Backspace brings 12345 down to 1234, which is exactly the limit, so the 7 that follows
        // is dropped again.
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClick(box, Qt::Key_7);
        QCOMPARE(box->text(), QStringLiteral("1234"));

        p.keypadAnswers = {"0A1F"};
        p.control<QToolButton>("cmdMat25LengthPad")->click();
        p.press("cmdAccept");
        QCOMPARE(p.boxes.shown.last(), kOk);
        // 0A1F is split into the bytes 0x0A and 0x1F. The four-character length fills two bytes,
        // and the third, byte 24, is 0.
        QCOMPARE(p.state.image.byte(22), quint8(0x0A));
        QCOMPARE(p.state.image.byte(23), quint8(0x1F));
        QCOMPARE(p.state.image.byte(24), quint8(0x00));
    }

    void codeIdRows()
    {
        Page p;
        // Byte 64 holds the identifier of EAN-13 and byte 15 that of UPC-A. A value other than
        // zero checks its row and is shown in hexadecimal without a leading zero, so 0x07 reads 7.
        p.state.image.setByte(64, 0x41);
        p.state.image.setByte(15, 0x07);
        p.select("Code ID Setting");
        auto text = [&](int row) { return p.control<QLineEdit>(QStringLiteral("txtCodeID_%1").arg(row)); };
        auto check = [&](int row) { return p.control(QStringLiteral("chkCodeID_%1").arg(row)); };
        const int ean13 = 5, code4 = 7, code128 = 10, upcA = 14;
        QCOMPARE(check(ean13)->text(), QStringLiteral("EAN-13"));
        QCOMPARE(check(code4)->text(), QStringLiteral("Code 4"));
        QCOMPARE(check(code128)->text(), QStringLiteral("Code 128"));
        QVERIFY(check(ean13)->isChecked());
        QCOMPARE(text(ean13)->text(), QStringLiteral("41"));
        QCOMPARE(text(upcA)->text(), QStringLiteral("7"));
        QVERIFY(!check(code128)->isChecked() && !text(code128)->isEnabled());
        // Code 4 has a row in the list, but its check box cannot be used.
        QVERIFY(!check(code4)->isEnabled());
        QCOMPARE(text(ean13)->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);

        // Three columns of five, column by column.
        QCOMPARE(check(1)->mapTo(&p.page, QPoint()).x(), check(0)->mapTo(&p.page, QPoint()).x());
        QVERIFY(check(5)->mapTo(&p.page, QPoint()).x() > check(4)->mapTo(&p.page, QPoint()).x());
        QCOMPARE(check(5)->mapTo(&p.page, QPoint()).y(), check(0)->mapTo(&p.page, QPoint()).y());

        // Unchecking empties the box at once.
        check(upcA)->setChecked(false);
        QCOMPARE(text(upcA)->text(), QString());
        QVERIFY(!text(upcA)->isEnabled());
        p.press("cmdAccept");
        QCOMPARE(p.boxes.shown, QList<ShownMessage>{kOk});
        // An unchecked row is stored as 0, while the EAN-13 row, left alone, keeps its 0x41.
        QCOMPARE(p.state.image.byte(15), quint8(0x00));
        QCOMPARE(p.state.image.byte(64), quint8(0x41));
    }

    void duplicateWhenTheBoxIsLeft()
    {
        Page p;
        p.state.image.setByte(64, 0x41);
        p.select("Code ID Setting");
        auto *code128 = p.control<QLineEdit>("txtCodeID_10");
        // Checking the row enables its box, which must happen first because a disabled box cannot
        // take the focus.
        p.control("chkCodeID_10")->setChecked(true);
        code128->setFocus();
        QTest::keyClicks(code128, "41");
        // With 41 fully typed there is still no message, as the comparison waits until the box
        // loses the focus.
        QVERIFY(p.boxes.shown.isEmpty());
        // Moving the focus away triggers the check. The box being left is emptied and gets the
        // focus back; the one that held 41 first keeps it.
        p.control<QWidget>("txtCodeID_5")->setFocus();
        QCOMPARE(p.boxes.shown, QList<ShownMessage>{kDuplicate});
        QCOMPARE(code128->text(), QString());
        QCOMPARE(p.control<QLineEdit>("txtCodeID_5")->text(), QStringLiteral("41"));
        QVERIFY(code128->hasFocus());
        // Its box stays checked, so that an Accept stores 0 for it.
        QVERIFY(p.control("chkCodeID_10")->isChecked());

        // 0A and A store the same byte but are no duplicates.
        QTest::keyClicks(code128, "0A");
        p.control("chkCodeID_0")->setChecked(true);
        p.control<QWidget>("txtCodeID_0")->setFocus();
        QTest::keyClicks(p.control<QLineEdit>("txtCodeID_0"), "A");
        code128->setFocus();
        QCOMPARE(p.boxes.shown.size(), 1);
    }

    void duplicateWhenTypingIntoAFullBox()
    {
        Page p;
        // The same identifier is loaded into two rows from the image. Loading brings up no
        // message, since the first one recorded below comes from the rejected key.
        p.state.image.setByte(64, 0x41);
        p.state.image.setByte(72, 0x41);
        p.select("Code ID Setting");
        auto *code128 = p.control<QLineEdit>("txtCodeID_10");
        code128->setFocus();
        code128->end(false);
        // The key is checked first, then the box, then the key goes into the emptied box.
        QTest::keyClick(code128, Qt::Key_G);
        QCOMPARE(p.boxes.shown, QList<ShownMessage>{kFormatError});
        QCOMPARE(code128->text(), QStringLiteral("41"));
        // The 5 passes the filter, but the box is full with 41, which row 5 also holds. The
        // duplicate is reported, the box is emptied, and the 5 becomes its only character.
        QTest::keyClick(code128, Qt::Key_5);
        QCOMPARE(p.boxes.shown, (QList<ShownMessage>{kFormatError, kDuplicate}));
        QCOMPARE(code128->text(), QStringLiteral("5"));
        QCOMPARE(p.control<QLineEdit>("txtCodeID_5")->text(), QStringLiteral("41"));
    }

    void codeIdKeypad()
    {
        Page p;
        p.state.image.setByte(64, 0x12);
        p.select("Code ID Setting");
        p.control("chkCodeID_10")->setChecked(true);
        auto *code128 = p.control<QLineEdit>("txtCodeID_10");

        // Cut to two before the duplicate check.
        p.keypadAnswers = {"123"};
        p.control<QToolButton>("cmdCodeIDPad_10")->click();
        QCOMPARE(p.boxes.shown, QList<ShownMessage>{kDuplicate});
        QCOMPARE(code128->text(), QString());

        p.keypadAnswers = {"7"};
        p.control<QToolButton>("cmdCodeIDPad_10")->click();
        QCOMPARE(code128->text(), QStringLiteral("7"));
        QCOMPARE(p.boxes.shown.size(), 1);

        // Nothing from the keypad changes nothing, but the box is checked all the same.
        code128->setText("12");
        p.control<QToolButton>("cmdCodeIDPad_10")->click();
        QCOMPARE(p.keypadOpened, 3);
        QCOMPARE(p.boxes.shown, (QList<ShownMessage>{kDuplicate, kDuplicate}));
        QCOMPARE(code128->text(), QString());
    }

    void sharedBitsAcrossTabs()
    {
        Page p;
        p.state.image.setByte(2, 0x20);
        p.select("EAN-13/ JAN-13");
        QVERIFY(p.control("chkEAN13Enable")->isChecked());
        p.control("chkEAN13Enable")->setChecked(false);
        p.control("chkEAN13AddOn")->setChecked(true);
        // Accept must come before the next select: UPC-A and UPC-E load from the image, so the
        // add-on choice made here shows there only once it is stored.
        p.press("cmdAccept");
        p.select("UPC-A");
        QVERIFY(!p.control("chkUPCAEnable")->isChecked());
        QVERIFY(p.control("chkUPCAAddOn")->isChecked());
        p.select("UPC-E");
        QVERIFY(p.control("chkUPCEAddOn")->isChecked());
    }

    void refreshOnActivationAndFirstTab()
    {
        Page p;
        p.select("RSS-14");
        // This change is never accepted, so the activation below must replace it with what the
        // image says.
        p.control("chkRSS14Enable")->setChecked(true);
        // The image changed behind the page; the next activation shows it.
        p.state.image.setByte(32, 0x20);
        p.page.activate();
        QVERIFY(!p.control("chkRSS14Enable")->isChecked());
        QVERIFY(p.control("chkRSS14ToUCC128")->isChecked());

        p.state.image.setByte(2, 0x01);
        p.state.image.setByte(5, 0x41);
        // Goes to the first tab and loads it as well, so the bytes set just above show at once
        // without a click on the tab.
        p.page.showFirstTab();
        QCOMPARE(p.current(), 0);
        QVERIFY(p.control("chkCode39Enable")->isChecked());
        QVERIFY(p.control("chkCode39FullASCII")->isChecked());
        QVERIFY(p.control("chkCode32Enable")->isChecked());
        QVERIFY(p.control<QWidget>("chkCode32VerifyStrict")->isEnabled());
    }

    // Nothing on any tab is cut off, overlaps another control, or reaches the buttons, with every
    // control disabled or enabled. With ORVIX_SCREENSHOTS set to a folder, every tab is saved there
    // as a picture.
    void everyTabFitsItsPage_data()
    {
        QTest::addColumn<quint8>("everyByte");
        QTest::newRow("empty") << quint8(0x00);
        QTest::newRow("full") << quint8(0xFF);
    }
    void everyTabFitsItsPage()
    {
        QFETCH(quint8, everyByte);
        Page p;
        // All bits of the image are clear in one run and set in the other, which switches the
        // options off or on together and gives both looks of each tab.
        for (int n = 0; n < SettingsImage::kDataBytes; ++n)
            p.state.image.setByte(n, everyByte);
        // The first tab is already current, so selecting it in the loop is no change of tab.
        // Activating the page loads the filled image into it.
        p.page.activate();
        const QString folder = qEnvironmentVariable("ORVIX_SCREENSHOTS");
        for (int n = 0; n < p.tabs()->count(); ++n) {
            p.select(p.tabs()->tabText(n));
            QWidget *tab = p.tabs()->widget(n);
            QVERIFY(tab->isVisible());
            // y() is relative to the button's parent, while the rectangles below are mapped to the
            // tab. The two can be compared only as long as the button sits directly on the tab.
            const int buttonsTop = p.control<QWidget>(QStringLiteral("cmdAccept_%1").arg(n))->y();
            QList<QRect> placed;
            for (QWidget *widget : tab->findChildren<QWidget *>()) {
                // Only controls without placed contents are measured. A group box covers whatever
                // lies inside it and would be reported as an overlap.
                const bool leaf = qobject_cast<QAbstractButton *>(widget) || qobject_cast<QLineEdit *>(widget)
                                  || qobject_cast<QLabel *>(widget);
                if (!leaf || !widget->isVisible())
                    continue;
                // A control may sit inside a group, so its corner is mapped to the tab to give all
                // rectangles the same origin.
                const QRect rect(widget->mapTo(tab, QPoint()), widget->size());
                const QString what = tab->objectName() + ": " + widget->objectName();
                QVERIFY2(tab->rect().contains(rect), qPrintable(what + " leaves the page"));
                if (!widget->objectName().startsWith("cmdAccept") && !widget->objectName().startsWith("cmdDefault"))
                    QVERIFY2(rect.bottom() < buttonsTop, qPrintable(what + " reaches the buttons"));
                if (auto *box = qobject_cast<QLineEdit *>(widget)) {
                    // Measures the box's full length in the letter D, so four characters are taken
                    // as DDDD. The check below asks for 8 pixels more, for the frame and margins.
                    const int widest = box->fontMetrics().horizontalAdvance(QString(box->maxLength(), u'D'));
                    QVERIFY2(box->width() >= widest + 8, qPrintable(what + " is too narrow"));
                } else {
                    QVERIFY2(widget->width() >= widget->sizeHint().width(), qPrintable(what + " is cut off"));
                }
                // Comparing with the controls placed so far tests each pair once. The rectangle is
                // added afterwards, or it would overlap itself.
                for (const QRect &other : placed)
                    QVERIFY2(!other.intersects(rect), qPrintable(what + " overlaps"));
                placed.append(rect);
            }
            // The number is padded to two digits, so tab 3 of the empty run is saved as
            // empty-tab03.png and the pictures sort in tab order. The data tag keeps the two runs
            // apart.
            if (!folder.isEmpty())
                QVERIFY(p.page.grab().save(QDir(folder).filePath(
                    QStringLiteral("%1-tab%2.png").arg(QTest::currentDataTag()).arg(n, 2, 10, QChar(u'0')))));
        }
    }
};

// Creates the QApplication that widgets need before it runs the tests. The class is declared in a
// source file, so its moc output has to be included below.
QTEST_MAIN(TestBarcodePage)
#include "tst_barcode_page.moc"
