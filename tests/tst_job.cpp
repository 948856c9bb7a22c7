// The scan mode page and its mode pictures: the options, the label and picture of the current
// mode, Accept and Default.
#include "appstate.h"
#include "findchild.h"
#include "frmjob.h"
#include "modepictures.h"
#include "testseams.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

const QString kOk = QStringLiteral("Scan Mode Setting O.K.");
const QString kQuestion = QStringLiteral("Current scan mode will be changed to factory default. Are you sure ?(Y/N) ");
// The place in this list is the value of byte 93 and the number of the option and the picture, not
// the number of the mode: value 1 is "Mode 9" and value 2 is "Mode 1".
const QStringList kCaptions = {"Mode 0", "Mode 9", "Mode 1", "Mode 3", "Mode 4",
                               "Mode 5", "Mode 6", "Mode 7", "Mode 8"};

// The page on the screen, made over an image with byte 93 as given.
struct Page : TestSeams
{
    explicit Page(int byte93 = 0)
        : state(withMode(byte93))
    {
        // Shown at once because the tests read positions and visibility, which a page never shown
        // would not give. activate() is left to each test.
        page.show();
    }

    // Static, because it runs in the initializer list, before the state member exists.
    static AppState withMode(int byte93)
    {
        AppState state;
        state.image.setByte(93, quint8(byte93));
        return state;
    }

    QRadioButton *option(int index) { return child<QRadioButton>(&page, QStringLiteral("Option1_%1").arg(index)); }
    QLabel *label() { return child<QLabel>(&page, QStringLiteral("lblMode")); }
    QLabel *picture() { return child<QLabel>(&page, QStringLiteral("Picture1")); }
    // click() runs the button's handlers before it returns, so a box the page will ask must have
    // its answer queued beforehand.
    void press(const char *name) { child<QPushButton>(&page, QLatin1String(name))->click(); }
    // The index of the one selected option, or -1.
    int selected()
    {
        // Two checked options give -2, which no test expects, so a lost exclusivity fails the
        // comparison instead of passing for the first option.
        int found = -1;
        for (int index = 0; index < kCaptions.size(); ++index)
            if (option(index)->isChecked())
                found = found < 0 ? index : -2;
        return found;
    }

    // Must stay declared before the page: members are made in this order, and the page is built
    // over a state that has to be complete. The seams come from the base and so are ready before
    // both.
    AppState state;
    frmJob page{state, seams};
};

QImage shownPicture(QLabel *picture)
{
    // Both pictures are brought to the same format, so that a comparison is about pixels and not
    // about how a pixmap happens to store them.
    return picture->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
}

QImage pictureOf(int index)
{
    return modePicture(index).toImage().convertToFormat(QImage::Format_RGB32);
}

// How much of a band of rows of the picture is black, 0 to 1.
double darkness(const QImage &image, int top, int bottom)
{
    // The band runs from top up to but not including bottom and must not be empty, as the count of
    // its pixels is the divisor. Two columns on each side are left out, to keep the black frame
    // from counting as dark.
    int dark = 0;
    int all = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 2; x < image.width() - 2; ++x, ++all)
            dark += qGray(image.pixel(x, y)) < 128;
    return double(dark) / all;
}

} // namespace

// Drives the page as a user would, by clicks and keys, and then reads three things: the controls,
// byte 93 of the image and the boxes recorded by the seams. The byte is what counts in the end: a
// pick only changes the controls, Accept writes it, Default writes 0 after a Yes, and activate()
// puts the controls back to what the byte says.
class TestJob : public QObject
{
    Q_OBJECT

private slots:
    void controls()
    {
        Page env;
        frmJob &page = env.page;
        auto *frame = child<QGroupBox>(&page, "Frame1");
        QCOMPARE(frame->title(), QStringLiteral("Job Mode Selection"));
        QVERIFY(frame->font().bold());
        QVERIFY(frame->font().pointSizeF() > env.option(0)->font().pointSizeF());

        // Two rows: "Mode 0", "Mode 1", "Mode 3", "Mode 9"; "Mode 5" to "Mode 8", "Mode 4".
        auto *grid = qobject_cast<QGridLayout *>(frame->layout());
        QVERIFY(grid);
        // Option numbers in the order they appear, so {0, 2, 3, 1} reads Mode 0, Mode 1, Mode 3,
        // Mode 9.
        const QList<QList<int>> rows = {{0, 2, 3, 1}, {5, 6, 7, 8, 4}};
        for (int row = 0; row < rows.size(); ++row) {
            for (int column = 0; column < rows[row].size(); ++column) {
                const int index = rows[row][column];
                QRadioButton *option = env.option(index);
                QCOMPARE(option->text(), kCaptions[index]);
                // Only Mode 0 and Mode 1 are offered. The other options exist and keep their
                // cells, which is why places are asked of the grid and not of the geometry.
                QCOMPARE(option->isVisible(), index == 0 || index == 2);
                int r = -1, c = -1, rs = 0, cs = 0;
                grid->getItemPosition(grid->indexOf(option), &r, &c, &rs, &cs);
                // x is the column and y the row, so one comparison covers both.
                QCOMPARE(QPoint(c, r), QPoint(column, row));
            }
        }
        QVERIFY(env.option(0)->geometry().right() < env.option(2)->geometry().left());
        QCOMPARE(env.option(0)->y(), env.option(2)->y());

        QVERIFY(env.label()->font().bold());
        QCOMPARE(env.picture()->frameShape(), QFrame::Box);
        QVERIFY(env.label()->geometry().right() < env.picture()->geometry().left());
        // The contents rectangle leaves out the box drawn around the label; a 195 by 103 picture
        // has to fit inside it.
        QVERIFY(env.picture()->contentsRect().width() >= 195 && env.picture()->contentsRect().height() >= 103);

        const QRect accept = child<QPushButton>(&page, "cmdAccept")->geometry();
        const QRect byDefault = child<QPushButton>(&page, "cmdDefault")->geometry();
        QCOMPARE(child<QPushButton>(&page, "cmdAccept")->text(), QStringLiteral("Accept"));
        QCOMPARE(child<QPushButton>(&page, "cmdDefault")->text(), QStringLiteral("Default"));
        QVERIFY(accept.right() < byDefault.left());
        // Default sits in the bottom right corner: its edges lie in the last tenth of the page
        // both ways.
        QVERIFY(byDefault.right() > page.width() * 9 / 10 && byDefault.bottom() > page.height() * 9 / 10);
        QVERIFY(env.picture()->geometry().bottom() < accept.top());
    }

    void madeOverTheImage()
    {
        // No activate() here: making the page must be enough to show the mode of the image.
        Page fresh;
        QCOMPARE(fresh.selected(), 0);
        QCOMPARE(fresh.label()->text(), QStringLiteral("Mode 0:"));
        QCOMPARE(shownPicture(fresh.picture()), pictureOf(0));

        Page made(2);
        QCOMPARE(made.selected(), 2);
    }

    void refresh_data()
    {
        QTest::addColumn<int>("byte93");
        // Same as the byte from 0 to 8; a greater byte names no mode.
        QTest::addColumn<int>("selected"); // -1: none
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("focused"); // the selected option holds the focus
        QTest::newRow("0") << 0 << 0 << "Mode 0:" << true;
        QTest::newRow("2") << 2 << 2 << "Mode 1:" << true;
        // A hidden option is still selected and still gives its label and picture, but it can't
        // take the focus.
        QTest::newRow("1, hidden") << 1 << 1 << "Mode 9:" << false;
        QTest::newRow("3, hidden") << 3 << 3 << "Mode 3:" << false;
        QTest::newRow("8, hidden") << 8 << 8 << "Mode 8:" << false;
        // 8 is the last mode, so 9 is the first byte with nothing to select: empty label, no
        // picture.
        QTest::newRow("9 names no mode") << 9 << -1 << "" << false;
        QTest::newRow("255 names no mode") << 255 << -1 << "" << false;
    }
    void refresh()
    {
        QFETCH(int, byte93);
        QFETCH(int, selected);
        QFETCH(QString, label);
        QFETCH(bool, focused);
        // Shown first over another mode, so that the refresh has something to change.
        Page env(4);
        env.page.activate();
        // The byte changes without the page being told; the next activate() has to pick it up.
        env.state.image.setByte(93, quint8(byte93));
        env.page.activate();

        QCOMPARE(env.selected(), selected);
        QCOMPARE(env.label()->text(), label);
        if (selected >= 0)
            QCOMPARE(shownPicture(env.picture()), pictureOf(byte93));
        else
            QVERIFY(env.picture()->pixmap().isNull());
        if (focused) {
            QCOMPARE(env.page.focusWidget(), env.option(selected));
            // The proxy has to follow the selected option, so that focus given to the page lands
            // there; with a hidden option or none there must be no proxy left from the mode shown
            // before.
            QCOMPARE(env.page.focusProxy(), env.option(selected));
        } else {
            QCOMPARE(env.page.focusProxy(), nullptr);
        }

        // Accept gives back the byte as it stands, named mode or not.
        env.press("cmdAccept");
        QCOMPARE(int(env.state.image.byte(93)), byte93);
        // Accept sets the flag even though the byte is the same as before.
        QVERIFY(env.state.settingsChanged);
    }

    void pickAndAccept()
    {
        Page env;
        env.page.activate();
        QTest::mouseClick(env.option(2), Qt::LeftButton);
        QCOMPARE(env.label()->text(), QStringLiteral("Mode 1:"));
        QCOMPARE(shownPicture(env.picture()), pictureOf(2));
        // The label and picture follow the pick at once, but the image keeps its old byte until
        // Accept.
        QCOMPARE(env.state.image.byte(93), quint8(0));

        env.press("cmdAccept");
        QCOMPARE(env.state.image.byte(93), quint8(2));
        QVERIFY(env.state.settingsChanged);
        QCOMPARE(env.boxes.shown, (QList<ShownMessage>{{kOk, MsgButtons::Ok, MsgIcon::None, "Orvix850"}}));
    }

    void arrowKeysPickToo()
    {
        Page env;
        env.page.activateWindow();
        // Application focus exists only in an active window; without this wait the focus check
        // below could fail for no fault of the page.
        QVERIFY(QTest::qWaitForWindowActive(&env.page));
        env.page.activate();
        QCOMPARE(QApplication::focusWidget(), env.option(0));
        QTest::keyClick(env.option(0), Qt::Key_Right);
        // From option 0 the key goes to 2, past the hidden option 1.
        QCOMPARE(env.selected(), 2);
        QCOMPARE(env.label()->text(), QStringLiteral("Mode 1:"));
        env.press("cmdAccept");
        QCOMPARE(env.state.image.byte(93), quint8(2));
    }

    void aPickNameslessByteThenAccept()
    {
        // With byte 9 nothing is selected, so this pick starts from no option at all. It must
        // still count, although 0 is also the value an untouched page would have.
        Page env(9);
        env.page.activate();
        QTest::mouseClick(env.option(0), Qt::LeftButton);
        QCOMPARE(env.selected(), 0);
        QCOMPARE(env.label()->text(), QStringLiteral("Mode 0:"));
        env.press("cmdAccept");
        QCOMPARE(env.state.image.byte(93), quint8(0));
    }

    void leavingWithoutAcceptForgetsThePick()
    {
        Page env;
        env.page.activate();
        QTest::mouseClick(env.option(2), Qt::LeftButton);
        // What the main window does when the user comes back to the page.
        env.page.activate();
        QCOMPARE(env.selected(), 0);
        QCOMPARE(env.label()->text(), QStringLiteral("Mode 0:"));
        QCOMPARE(shownPicture(env.picture()), pictureOf(0));
        // Accept after the return shows that the pick itself is forgotten, not just its display: a
        // remembered 2 would be written here.
        env.press("cmdAccept");
        QCOMPARE(env.state.image.byte(93), quint8(0));
    }

    void defaultWritesAtOnce_data()
    {
        QTest::addColumn<bool>("changedBefore");
        QTest::newRow("flag clear") << false;
        QTest::newRow("flag set") << true;
    }
    void defaultWritesAtOnce()
    {
        QFETCH(bool, changedBefore);
        Page env(2);
        env.page.activate();
        // Set after activate() and right before Default, so the comparison below sees only what
        // Default does to the flag.
        env.state.settingsChanged = changedBefore;

        env.boxes.answers = {MsgAnswer::Yes};
        env.press("cmdDefault");
        QCOMPARE(env.boxes.shown,
                 (QList<ShownMessage>{{kQuestion, MsgButtons::YesNo, MsgIcon::Information, "Preamble & Postamble"}}));
        // Default needs no Accept: the byte is 0 as soon as the question is answered Yes.
        QCOMPARE(env.state.image.byte(93), quint8(0));
        // Unlike Accept, Default leaves the flag as it found it, set or clear.
        QCOMPARE(env.state.settingsChanged, changedBefore);
        QCOMPARE(env.selected(), 0);
        QCOMPARE(env.label()->text(), QStringLiteral("Mode 0:"));
        QCOMPARE(shownPicture(env.picture()), pictureOf(0));
        QCOMPARE(env.page.focusWidget(), env.option(0));
    }

    void defaultAnsweredNo()
    {
        Page env(2);
        env.page.activate();
        env.boxes.answers = {MsgAnswer::No};
        env.press("cmdDefault");
        QCOMPARE(env.state.image.byte(93), quint8(2));
        QCOMPARE(env.selected(), 2);
        // Only the question was shown; a No brings no second box.
        QCOMPARE(env.boxes.shown.size(), 1);
    }

    // Small monochrome displays: a black frame, white and black only, highlighted lines inverted.
    void modePictures_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("inverted"); // per display line, 1 when highlighted
        // The display has four lines, top first, so "0001" means that only the bottom one is
        // highlighted.
        QTest::newRow("Mode 0") << 0 << "0001";
        QTest::newRow("Mode 9") << 1 << "0011";
        QTest::newRow("Mode 1") << 2 << "0000";
        QTest::newRow("Mode 3") << 3 << "0000";
        QTest::newRow("Mode 4") << 4 << "0000";
        QTest::newRow("Mode 5") << 5 << "0000";
        QTest::newRow("Mode 6") << 6 << "0000";
        QTest::newRow("Mode 7") << 7 << "0000";
        QTest::newRow("Mode 8") << 8 << "0000";
    }
    void modePictures()
    {
        QFETCH(int, index);
        QFETCH(QString, inverted);
        const QImage picture = pictureOf(index);
        QCOMPARE(picture.size(), QSize(195, 103));
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb pixel = picture.pixel(x, y);
                // Smoothed text would bring in grays and fail here.
                QVERIFY(pixel == qRgb(0, 0, 0) || pixel == qRgb(255, 255, 255));
            }
        for (QPoint corner : {QPoint(0, 0), QPoint(194, 0), QPoint(0, 102), QPoint(194, 102)})
            QCOMPARE(picture.pixel(corner), qRgb(0, 0, 0));
        for (int line = 0; line < 4; ++line) {
            // Each line gets 23 rows, 25 apart: 2 to 24, 27 to 49, 52 to 74 and 77 to 99. The rows
            // between them are not measured.
            const double dark = darkness(picture, 2 + line * 25, 25 + line * 25);
            // The limits 0.6 and 0.4 leave a gap, so a band that is about half black fails
            // whichever way it was meant to be.
            if (inverted[line] == QLatin1Char('1'))
                QVERIFY2(dark > 0.6, qPrintable(QString::number(dark)));
            else
                QVERIFY2(dark < 0.4, qPrintable(QString::number(dark)));
        }
        // All nine pictures must differ, or the picture checks of the other tests could pass with
        // the wrong mode shown.
        for (int other = 0; other < 9; ++other)
            if (other != index)
                QVERIFY(pictureOf(other) != picture);
        // Numbers outside 0 to 8 give a null pixmap, not a picture of some other mode.
        QVERIFY(modePicture(9).isNull());
        QVERIFY(modePicture(-1).isNull());
    }
};

QTEST_MAIN(TestJob)
#include "tst_job.moc"
