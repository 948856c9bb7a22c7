// The main window: its fixed size, the menu and its clicks, the pages in the page area, ending the program.
#include "appstate.h"
#include "fakeclock.h"
#include "fakefiledialogs.h"
#include "fakemessageboxes.h"
#include "fakeserialport.h"
#include "fakeuserstore.h"
#include "frmbase.h"
#include "frmmenu.h"
#include "frmtransmit.h"
#include "mdifrmmain.h"
#include "seams.h"
#include "verticalmenu.h"

#include <QFile>
#include <QListWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A stand-in for a setting page: counts how often it is made and brought forward.
class SettingPage : public QWidget
{
public:
    SettingPage(AppState &, const Seams &, QWidget *parent)
        : QWidget(parent)
    {
        ++made;
    }
    void activate() { ++activations; }
    void showFirstTab() { ++firstTabs; }

    static inline int made = 0;
    int activations = 0;
    int firstTabs = 0;
};

// A stand-in for a page that talks to the scanner.
class DevicePage : public QWidget
{
public:
    DevicePage(AppState &, SerialPort &port, const Seams &, QWidget *parent)
        : QWidget(parent)
        , port(&port)
    {
    }
    SerialPort *port;
};

struct Env
{
    Env()
    {
        QFile::copy(QStringLiteral(ORVIX_SOURCE_DIR "/resources/Default.mag"), folder.filePath(QStringLiteral("Default.mag")));
        state.loginSucceeded = true;
    }

    PageFactory testPages()
    {
        PageFactory pages;
        pages.add<SettingPage>(2, 1);
        pages.add<SettingPage>(2, 2);
        pages.add<DevicePage>(3, 1);
        pages.add<DevicePage>(4, 1);
        return pages;
    }

    QTemporaryDir folder;
    QTemporaryDir userDir;
    FakeClock clock;
    FakeMessageBoxes boxes;
    FakeFileDialogs files;
    FakeUserStore store;
    int portsMade = 0;
    Seams seams{clock, boxes, files, store, [this] {
                    ++portsMade;
                    return std::make_unique<FakeSerialPort>();
                }};
    AppState state;
};

// The main window over the stand-in pages, on the screen.
struct ShownMainWindow : Env
{
    ShownMainWindow()
    {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    MDIfrmMain window{state, seams, testPages(), folder.path()};
};

// Clicks the item as the user does: open its group, click it in the list.
void click(MDIfrmMain &window, int group, int item)
{
    VerticalMenu *menu = window.menu()->verticalMenu();
    menu->setCurrentGroup(group);
    QListWidget *list = menu->groupList(group);
    QVERIFY(list && item >= 1 && item <= list->count());
    const QRect rect = list->visualItemRect(list->item(item - 1));
    QVERIFY(!rect.isEmpty());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

// Which of the two windows is drawn on top in the page area.
bool above(const QWidget *upper, const QWidget *lower)
{
    const QObjectList siblings = upper->parentWidget()->children();
    return siblings.indexOf(upper) > siblings.indexOf(lower);
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void init() { SettingPage::made = 0; }

    void frame()
    {
        ShownMainWindow env;
        MDIfrmMain &window = env.window;

        QCOMPARE(window.windowTitle(), QStringLiteral("Orvix800 Series --- Setting Utility "));
        QCOMPARE(window.size(), QSize(694, 434));
        QCOMPARE(window.menu()->geometry(), QRect(0, 0, 143, 434));
        // The menu control keeps 100 twips free at the top and on either side.
        QCOMPARE(window.menu()->verticalMenu()->geometry(), QRect(7, 7, 130, 421));
        QCOMPARE(window.blankPage()->geometry(), QRect(143, 0, 551, 434));
        QCOMPARE(window.frontPage(), window.blankPage());

        // A page of 8085 by 6000 twips fits beside the menu.
        QVERIFY(window.blankPage()->width() >= 539 && window.blankPage()->height() >= 400);

        window.resize(900, 700);
        QCOMPARE(window.size(), QSize(694, 434));
        window.showMaximized();
        QTRY_VERIFY(!window.isMaximized());
        QCOMPARE(window.size(), QSize(694, 434));
    }

    void menuGroupsAndItems()
    {
        const QList<QStringList> expected = {
            {"File", "Default", "Open", "Save", "Exit"},
            {"Setting", "Barcode", "General Parameter", "Job Mode"},
            {"Transmit", "Transmit"},
            {"Upload", "Upload Data"},
        };
        frmMenu menu;
        menu.resize(143, 434);
        menu.show();
        VerticalMenu *control = menu.findChild<VerticalMenu *>(QStringLiteral("VerticalMenu1"));
        QVERIFY(control);
        QCOMPARE(control->groupCount(), 4);
        QSignalSpy clicks(&menu, &frmMenu::itemClicked);
        for (int group = 1; group <= 4; ++group) {
            control->setCurrentGroup(group);
            QListWidget *list = control->groupList(group);
            const QStringList captions = expected.at(group - 1);
            QCOMPARE(list->count(), captions.size() - 1);
            for (int item = 1; item <= list->count(); ++item) {
                QCOMPARE(list->item(item - 1)->text(), captions.at(item));
                QVERIFY(!list->item(item - 1)->icon().isNull());
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualItemRect(list->item(item - 1)).center());
                QCOMPARE(clicks.last(), (QList<QVariant>{group, item}));
                QCOMPARE(menu.lastMenuItem(), item);
            }
        }
        QCOMPARE(clicks.size(), 9);

        // Laying the menu out again keeps its open group and marks the last item clicked.
        control->setCurrentGroup(2);
        menu.resize(143, 300);
        QCOMPARE(control->currentGroup(), 2);
        QCOMPARE(control->currentItem(), 1);
    }

    void pagesStayLoadedBehind()
    {
        ShownMainWindow env;
        MDIfrmMain &window = env.window;

        click(window, 2, 1);
        auto *barcode = static_cast<SettingPage *>(window.page(2, 1));
        QVERIFY(barcode);
        QCOMPARE(window.frontPage(), barcode);
        QCOMPARE(barcode->geometry(), QRect(143, 0, 551, 434));
        QCOMPARE(barcode->activations, 1);

        // A second click leaves the one page in front, and what is typed on it.
        click(window, 2, 1);
        QCOMPARE(SettingPage::made, 1);
        QCOMPARE(window.frontPage(), barcode);
        QCOMPARE(barcode->activations, 1);

        click(window, 2, 2);
        QWidget *general = window.page(2, 2);
        QCOMPARE(window.frontPage(), general);
        QVERIFY(above(general, barcode));
        click(window, 2, 1);
        QCOMPARE(SettingPage::made, 2);
        QCOMPARE(window.frontPage(), barcode);
        QVERIFY(above(barcode, general));
        QVERIFY(general->isVisible());
        QCOMPARE(barcode->activations, 2);

        // File commands show the blank page over everything; the pages stay.
        env.files.answers = {std::nullopt};
        click(window, 1, 3);
        QCOMPARE(window.frontPage(), window.blankPage());
        QVERIFY(above(window.blankPage(), barcode) && above(window.blankPage(), general));
        QCOMPARE(window.page(2, 1), barcode);

        // A page not built yet leaves the window as it is.
        click(window, 2, 3);
        QCOMPARE(window.page(2, 3), nullptr);
        QCOMPARE(window.frontPage(), window.blankPage());
    }

    void devicePagesHaveTheirOwnPorts()
    {
        ShownMainWindow env;
        MDIfrmMain &window = env.window;

        click(window, 3, 1);
        click(window, 4, 1);
        click(window, 3, 1);
        auto *transmit = static_cast<DevicePage *>(window.page(3, 1));
        auto *upload = static_cast<DevicePage *>(window.page(4, 1));
        QVERIFY(transmit && upload);
        QCOMPARE(env.portsMade, 2);
        QVERIFY(transmit->port != upload->port);
        QCOMPARE(window.frontPage(), transmit);
        QVERIFY(above(window.blankPage(), upload));
    }

    void programWiresTheTransmitPage()
    {
        Env env;
        MDIfrmMain window(env.state, env.seams);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        click(window, 3, 1);
        QVERIFY(qobject_cast<frmTransmit *>(window.page(3, 1)));
        QCOMPARE(window.frontPage(), window.page(3, 1));
        QCOMPARE(env.portsMade, 1);
    }

    void defaultTurnsBarcodePageToFirstTab()
    {
        ShownMainWindow env;
        MDIfrmMain &window = env.window;
        click(window, 2, 1);
        auto *barcode = static_cast<SettingPage *>(window.page(2, 1));

        click(window, 1, 1);
        QCOMPARE(env.boxes.shown.last().text, QStringLiteral("All Data has been changed to default value ! "));
        QCOMPARE(barcode->firstTabs, 1);
        QCOMPARE(window.frontPage(), window.blankPage());

        // After a confirmed reload over changes the tab stays where it was.
        env.state.settingsChanged = true;
        env.boxes.answers = {MsgAnswer::Yes};
        click(window, 1, 1);
        QCOMPARE(env.boxes.shown.last().text, QStringLiteral("All Data has been changed to factory default value ! "));
        QCOMPARE(barcode->firstTabs, 1);
    }

    void exitEndsWithoutTheClosingQuestion_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QList<MsgAnswer>>("answers");
        QTest::addColumn<bool>("ends");
        QTest::addColumn<int>("boxes");
        QTest::newRow("unchanged") << false << QList<MsgAnswer>{} << true << 0;
        QTest::newRow("changed, cancel") << true << QList<MsgAnswer>{MsgAnswer::Cancel} << false << 1;
        // One question only: the closing question is not asked again on the way out.
        QTest::newRow("changed, saved") << true << QList<MsgAnswer>{MsgAnswer::Yes} << true << 2;
    }
    void exitEndsWithoutTheClosingQuestion()
    {
        QFETCH(bool, changed);
        QFETCH(QList<MsgAnswer>, answers);
        QFETCH(bool, ends);
        QFETCH(int, boxes);

        ShownMainWindow env;
        MDIfrmMain &window = env.window;
        QSignalSpy ended(&window, &MDIfrmMain::programEnded);
        env.state.settingsChanged = changed;
        env.boxes.answers = answers;
        env.files.answers = {env.userDir.filePath(QStringLiteral("exit.msr"))};

        click(window, 1, 4);
        QCOMPARE(ended.size(), ends ? 1 : 0);
        QCOMPARE(window.isVisible(), !ends);
        QCOMPARE(env.boxes.shown.size(), boxes);
        if (boxes > 0)
            QCOMPARE(env.boxes.shown.first().text, QStringLiteral("Do you want to save your setting ? (Y/N) "));
        if (boxes > 1)
            QCOMPARE(env.boxes.shown.last().text, QStringLiteral("O.K."));
    }

    void closingAsks_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QList<MsgAnswer>>("answers");
        QTest::addColumn<bool>("closes");
        QTest::newRow("unchanged") << false << QList<MsgAnswer>{} << true;
        QTest::newRow("cancel") << true << QList<MsgAnswer>{MsgAnswer::Cancel} << false;
        QTest::newRow("no") << true << QList<MsgAnswer>{MsgAnswer::No} << true;
        QTest::newRow("yes, dialog cancelled") << true << QList<MsgAnswer>{MsgAnswer::Yes} << false;
    }
    void closingAsks()
    {
        QFETCH(bool, changed);
        QFETCH(QList<MsgAnswer>, answers);
        QFETCH(bool, closes);

        ShownMainWindow env;
        MDIfrmMain &window = env.window;
        QSignalSpy ended(&window, &MDIfrmMain::programEnded);
        env.state.settingsChanged = changed;
        env.boxes.answers = answers;

        QCOMPARE(window.close(), closes);
        QCOMPARE(window.isVisible(), !closes);
        QCOMPARE(ended.size(), closes ? 1 : 0);
        QCOMPARE(env.boxes.shown.isEmpty(), !changed);
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
