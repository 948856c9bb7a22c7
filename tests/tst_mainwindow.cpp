// The main window: its fixed size, the menu and its clicks, the pages in the page area, ending the program.
#include "appstate.h"
#include "findchild.h"
#include "frmbarcode.h"
#include "frmbase.h"
#include "frmmenu.h"
#include "frmtransmit.h"
#include "mdifrmmain.h"
#include "pagewindow.h"
#include "privatedatahome.h"
#include "programpages.h"
#include "serialport.h"
#include "settingpage.h"
#include "testseams.h"
#include "verticalmenu.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A stand-in for a setting page: counts how often it is made and brought forward.
class StandInPage : public SettingPage
{
public:
    StandInPage(AppState &state, const Seams &seams, QWidget *parent)
        : SettingPage(state, seams, parent)
    {
        ++made;
    }
    void activate() override { ++activations; }
    void showFirstTab() override { ++firstTabs; }

    static inline int made = 0;
    int activations = 0;
    int firstTabs = 0;
};

// A stand-in for a page that collects on ports by itself until the program ends.
class RunningPage : public SettingPage
{
public:
    using SettingPage::SettingPage;
    void activate() override {}
    int portsRunning() const override { return ports; }
    void endBackgroundWork() override
    {
        ++ends;
        ports = 0;
    }

    static inline int startPorts = 2;
    int ports = startPorts;
    int ends = 0;
};

// A stand-in for a page that talks to the scanner: it owns a port of its own.
class DevicePage : public SettingPage
{
public:
    DevicePage(AppState &state, const Seams &seams, QWidget *parent)
        : SettingPage(state, seams, parent)
        , port(seams.newPort())
    {
    }
    void activate() override {}
    std::unique_ptr<SerialPort> port;
};

struct Env : TestSeams
{
    Env()
    {
        QFile::copy(QStringLiteral(ORVIX_SOURCE_DIR "/resources/Default.mag"),
                    folder.filePath(QStringLiteral("Default.mag")));
        state.loginSucceeded = true;
    }

    static PageFactory testPages()
    {
        PageFactory pages;
        pages.add<StandInPage>(MenuItem::Barcode);
        pages.add<StandInPage>(MenuItem::GeneralParameter);
        pages.add<DevicePage>(MenuItem::Transmit);
        pages.add<DevicePage>(MenuItem::UploadData);
        return pages;
    }

    QTemporaryDir folder;
    QTemporaryDir userDir;
    AppState state;
};

// The main window on the screen, over the given pages.
struct ShownMainWindow : Env
{
    explicit ShownMainWindow(PageFactory pages = testPages())
        : window(state, seams, std::move(pages), folder.path())
    {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    MDIfrmMain window;
};

// Clicks the item as the user does: open its group, click it in the list.
void click(MDIfrmMain &window, MenuItem id)
{
    const int group = menuEntry(id).group;
    const int item = menuEntry(id).item;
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

// The widget's name and class, and those of the page it stands on, for a failure message.
QByteArray nameOf(const QWidget *widget)
{
    if (!widget)
        return "nothing";
    QByteArray name = widget->metaObject()->className() + QByteArray(" ") + widget->objectName().toUtf8();
    for (const QWidget *up = widget->parentWidget(); up; up = up->parentWidget()) {
        name += QByteArray(" in ") + up->metaObject()->className() + ' ' + up->objectName().toUtf8();
        if (qobject_cast<const SettingPage *>(up))
            break;
    }
    return name;
}

} // namespace

Q_DECLARE_METATYPE(MenuItem)

class TestMainWindow : public QObject
{
    Q_OBJECT

    PrivateDataHome m_dataHome;

private slots:
    void init() { StandInPage::made = 0; }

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

    // A window manager need not keep to the size hints; the window restores its size itself.
    void outsideResizeIsUndone()
    {
        ShownMainWindow env;
        MDIfrmMain &window = env.window;
        window.setMinimumSize(0, 0);
        window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        window.resize(300, 200);
        QCOMPARE(window.size(), QSize(300, 200));
        QTRY_COMPARE(window.size(), QSize(694, 434));
        QCOMPARE(window.menu()->geometry(), QRect(0, 0, 143, 434));

        // Too small to be a resize: left alone, as a minimised window is.
        window.resize(90, 30);
        QCoreApplication::processEvents();
        QCOMPARE(window.size(), QSize(90, 30));
    }

    void menuGroupsAndItems()
    {
        const QList<QStringList> expected = {
            {"File", "Default", "Open", "Save", "Exit"},
            {"Setting", "Barcode", "General Parameter", "Job Mode"},
            {"Transmit", "Transmit"},
            {"Upload", "Upload Data", "Collection", "Records"},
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
        QCOMPARE(clicks.size(), 11);

        // Laying the menu out again keeps its open group and marks the last item clicked.
        control->setCurrentGroup(2);
        menu.resize(143, 300);
        QCOMPARE(control->currentGroup(), 2);
        // The last item clicked is the last group's last item.
        QCOMPARE(control->currentItem(), expected.last().size() - 1);
    }

    void pagesStayLoadedBehind()
    {
        ShownMainWindow env;
        MDIfrmMain &window = env.window;

        click(window, MenuItem::Barcode);
        auto *barcode = static_cast<StandInPage *>(window.page(MenuItem::Barcode));
        QVERIFY(barcode);
        QCOMPARE(window.frontPage(), barcode);
        QCOMPARE(barcode->geometry(), QRect(143, 0, 551, 434));
        QCOMPARE(barcode->activations, 1);

        // A second click leaves the one page in front, and what is typed on it.
        click(window, MenuItem::Barcode);
        QCOMPARE(StandInPage::made, 1);
        QCOMPARE(window.frontPage(), barcode);
        QCOMPARE(barcode->activations, 1);

        click(window, MenuItem::GeneralParameter);
        QWidget *general = window.page(MenuItem::GeneralParameter);
        QCOMPARE(window.frontPage(), general);
        QVERIFY(above(general, barcode));
        click(window, MenuItem::Barcode);
        QCOMPARE(StandInPage::made, 2);
        QCOMPARE(window.frontPage(), barcode);
        QVERIFY(above(barcode, general));
        QVERIFY(general->isVisible());
        QCOMPARE(barcode->activations, 2);

        // File commands show the blank page over everything; the pages stay.
        env.files.answers = {std::nullopt};
        click(window, MenuItem::Save);
        QCOMPARE(window.frontPage(), window.blankPage());
        QVERIFY(above(window.blankPage(), barcode) && above(window.blankPage(), general));
        QCOMPARE(window.page(MenuItem::Barcode), barcode);

        // A page not built yet leaves the window as it is.
        click(window, MenuItem::JobMode);
        QCOMPARE(window.page(MenuItem::JobMode), nullptr);
        QCOMPARE(window.frontPage(), window.blankPage());
    }

    void devicePagesHaveTheirOwnPorts()
    {
        ShownMainWindow env;
        MDIfrmMain &window = env.window;

        click(window, MenuItem::Transmit);
        click(window, MenuItem::UploadData);
        click(window, MenuItem::Transmit);
        auto *transmit = static_cast<DevicePage *>(window.page(MenuItem::Transmit));
        auto *upload = static_cast<DevicePage *>(window.page(MenuItem::UploadData));
        QVERIFY(transmit && upload);
        QCOMPARE(env.portsMade, (QList<SerialPort *>{transmit->port.get(), upload->port.get()}));
        QCOMPARE(window.frontPage(), transmit);
        QVERIFY(above(window.blankPage(), upload));
    }

    void programWiresItsPages()
    {
        ShownMainWindow env(programPages());
        MDIfrmMain &window = env.window;
        click(window, MenuItem::Transmit);
        QVERIFY(qobject_cast<frmTransmit *>(window.page(MenuItem::Transmit)));
        QCOMPARE(window.frontPage(), window.page(MenuItem::Transmit));
        QCOMPARE(env.portsMade.size(), 1);
    }

    // Pages are never hidden, so one behind the front page sees the window's activation too;
    // it must keep what the user has done on it.
    void pageBehindIsNotRefreshedWhenTheWindowIsActivated()
    {
        PageFactory pages = programPages();
        pages.add<StandInPage>(MenuItem::GeneralParameter);
        ShownMainWindow env(std::move(pages));
        MDIfrmMain &window = env.window;
        env.state.rs232View = true;

        click(window, MenuItem::Transmit);
        auto *tabs = child<QTabWidget>(window.page(MenuItem::Transmit), QStringLiteral("SSTab1"));
        QCOMPARE(tabs->tabText(0), QString());
        // Something the next refresh would undo.
        tabs->setTabText(0, QStringLiteral("as the user left it"));
        click(window, MenuItem::GeneralParameter);
        auto *front = static_cast<StandInPage *>(window.page(MenuItem::GeneralParameter));
        QCOMPARE(front->activations, 1);

        for (QWidget *widget : window.findChildren<QWidget *>()) {
            QEvent activation(QEvent::WindowActivate);
            QCoreApplication::sendEvent(widget, &activation);
        }
        QCOMPARE(tabs->tabText(0), QStringLiteral("as the user left it"));
        QCOMPARE(front->activations, 1);
    }

    // The general parameter page standing behind keeps a typed, unaccepted number through the
    // window's activation; coming to the front again shows the image.
    void unacceptedEditBehindSurvivesActivation()
    {
        ShownMainWindow env(programPages());
        MDIfrmMain &window = env.window;
        env.state.image.setByte(57, 22);

        click(window, MenuItem::GeneralParameter);
        auto *pitch = child<QLineEdit>(window.page(MenuItem::GeneralParameter), QStringLiteral("txtPitch"));
        QCOMPARE(pitch->text(), QStringLiteral("22"));
        pitch->setText(QStringLiteral("99"));
        click(window, MenuItem::JobMode);
        QCOMPARE(window.frontPage(), window.page(MenuItem::JobMode));

        for (QWidget *widget : window.findChildren<QWidget *>()) {
            QEvent activation(QEvent::WindowActivate);
            QCoreApplication::sendEvent(widget, &activation);
        }
        QCOMPARE(pitch->text(), QStringLiteral("99"));
        QCOMPARE(env.state.image.byte(57), quint8(22));

        click(window, MenuItem::GeneralParameter);
        QCOMPARE(pitch->text(), QStringLiteral("22"));
    }

    // The barcode page standing behind keeps an unaccepted edit through the window's activation;
    // coming to the front again shows the image.
    void unacceptedBarcodeEditBehindSurvivesActivation()
    {
        ShownMainWindow env(programPages());
        MDIfrmMain &window = env.window;
        env.state.image.setByte(2, 0x01);

        click(window, MenuItem::Barcode);
        QVERIFY(qobject_cast<frmBarcode *>(window.page(MenuItem::Barcode)));
        auto *enable = child<QCheckBox>(window.page(MenuItem::Barcode), QStringLiteral("chkCode39Enable"));
        QVERIFY(enable->isChecked());
        enable->setChecked(false);
        click(window, MenuItem::GeneralParameter);
        QCOMPARE(window.frontPage(), window.page(MenuItem::GeneralParameter));

        for (QWidget *widget : window.findChildren<QWidget *>()) {
            QEvent activation(QEvent::WindowActivate);
            QCoreApplication::sendEvent(widget, &activation);
        }
        QVERIFY(!enable->isChecked());
        QCOMPARE(env.state.image.byte(2), quint8(0x01));

        click(window, MenuItem::Barcode);
        QVERIFY(enable->isChecked());
    }

    void defaultTurnsBarcodePageToFirstTab()
    {
        ShownMainWindow env;
        MDIfrmMain &window = env.window;
        click(window, MenuItem::Barcode);
        auto *barcode = static_cast<StandInPage *>(window.page(MenuItem::Barcode));

        click(window, MenuItem::Default);
        QCOMPARE(env.boxes.shown.last().text, QStringLiteral("All Data has been changed to default value ! "));
        QCOMPARE(barcode->firstTabs, 1);
        QCOMPARE(window.frontPage(), window.blankPage());

        // After a confirmed reload over changes the tab stays where it was.
        env.state.settingsChanged = true;
        env.boxes.answers = {MsgAnswer::Yes};
        click(window, MenuItem::Default);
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

        click(window, MenuItem::Exit);
        QCOMPARE(ended.size(), ends ? 1 : 0);
        QCOMPARE(window.isVisible(), !ends);
        QCOMPARE(env.boxes.shown.size(), boxes);
        if (boxes > 0)
            QCOMPARE(env.boxes.shown.first().text, QStringLiteral("Do you want to save your setting ? (Y/N) "));
        if (boxes > 1)
            QCOMPARE(env.boxes.shown.last().text, QStringLiteral("O.K."));
    }

    // Tab and Shift+Tab go round the menu and the page in front, on every page of the program:
    // through every control there that takes the focus, and never into a page behind or onto a
    // hidden control.
    void tabGoesRoundTheFrontPage_data()
    {
        QTest::addColumn<MenuItem>("item");
        for (const MenuEntry &entry : menuEntries())
            if (entry.group > 1)
                QTest::newRow(entry.caption) << entry.id;
    }
    void tabGoesRoundTheFrontPage()
    {
        QFETCH(MenuItem, item);
        ShownMainWindow env(programPages());
        MDIfrmMain &window = env.window;
        // Every page made, so that the others stand behind the one in front.
        for (const MenuEntry &entry : menuEntries())
            if (entry.group > 1)
                click(window, entry.id);
        click(window, item);
        QWidget *front = window.frontPage();
        QCOMPARE(front, window.page(item));
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));

        const auto inRound = [&](const QWidget *widget) {
            return window.menu()->isAncestorOf(widget) || front->isAncestorOf(widget) || widget == front;
        };
        // Of a group of radio buttons Tab comes to one, the checked one once it has been there.
        const auto oneOfItsGroup = [](const QWidget *widget) {
            const auto *button = qobject_cast<const QAbstractButton *>(widget);
            return button && button->autoExclusive() && button->isCheckable();
        };
        QSet<QWidget *> groups;
        QSet<QWidget *> controls;
        for (QWidget *widget : window.findChildren<QWidget *>())
            if (inRound(widget) && widget->isVisible() && widget->isEnabled()
                && (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !widget->focusProxy()
                && !oneOfItsGroup(widget))
                controls.insert(widget);
            else if (inRound(widget) && widget->isVisible() && widget->isEnabled() && oneOfItsGroup(widget))
                groups.insert(widget->parentWidget());
        QVERIFY(controls.size() + groups.size() > 3);

        for (const Qt::KeyboardModifiers modifiers :
             {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
            QSet<QWidget *> reached;
            for (int press = 0; press < 2 * (controls.size() + groups.size()) + 3; ++press) {
                QWidget *from = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
                QTest::keyClick(from, Qt::Key_Tab, modifiers);
                QWidget *now = QApplication::focusWidget();
                QVERIFY2(now && inRound(now) && now->isVisible(), nameOf(now).constData());
                reached.insert(now);
            }
            for (QWidget *control : controls)
                QVERIFY2(reached.contains(control), nameOf(control).constData());
            for (QWidget *group : groups) {
                const auto inGroup = [&](QWidget *widget) {
                    return widget->parentWidget() == group && oneOfItsGroup(widget);
                };
                QVERIFY2(std::any_of(reached.begin(), reached.end(), inGroup), nameOf(group).constData());
            }
        }
    }

    // A control of a page behind never keeps the focus: not when its page goes behind, nor when
    // its own code asks for it.
    void pageBehindNeverKeepsTheFocus()
    {
        ShownMainWindow env(programPages());
        MDIfrmMain &window = env.window;
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        click(window, MenuItem::Records);
        QWidget *records = window.frontPage();
        auto *barcode = child<QLineEdit>(records, QStringLiteral("txtBarcode"));
        barcode->setFocus();
        QCOMPARE(QApplication::focusWidget(), barcode);

        click(window, MenuItem::Collection);
        QVERIFY2(!records->isAncestorOf(QApplication::focusWidget()), nameOf(QApplication::focusWidget()).constData());
        barcode->setFocus();
        QWidget *now = QApplication::focusWidget();
        QVERIFY2(now == window.frontPage() || window.frontPage()->isAncestorOf(now), nameOf(now).constData());
        QTest::keyClicks(now, QStringLiteral("4006"));
        QCOMPARE(barcode->text(), QString());

        // Without a login, a device page keeps the focus off itself: the menu has it.
        env.state.loginSucceeded = false;
        click(window, MenuItem::Records);
        barcode->setFocus();
        click(window, MenuItem::Transmit);
        now = QApplication::focusWidget();
        QVERIFY2(window.menu()->isAncestorOf(now), nameOf(now).constData());
    }

    // "Open in a window" puts the page into a resizable window of its own, which keeps its size
    // per user; the menu item then brings that window forward; closing it puts the page back.
    void pageInAWindowOfItsOwn_data()
    {
        QTest::addColumn<MenuItem>("item");
        QTest::newRow("Records") << MenuItem::Records;
        QTest::newRow("Collection") << MenuItem::Collection;
    }
    void pageInAWindowOfItsOwn()
    {
        QFETCH(MenuItem, item);
        ShownMainWindow env(programPages());
        MDIfrmMain &window = env.window;
        click(window, item);
        SettingPage *page = window.page(item);
        auto *open = child<QPushButton>(page, QStringLiteral("cmdOwnWindow"));
        QCOMPARE(open->text(), QStringLiteral("Open in a window"));
        open->click();
        PageWindow *own = window.ownWindow(item);
        QVERIFY(own);
        QVERIFY(own->isWindow() && own->isVisible());
        QCOMPARE(page->window(), own);
        QVERIFY(own->windowTitle().startsWith(QString::fromLatin1(menuEntry(item).caption)));
        QCOMPARE(window.frontPage(), window.blankPage());
        QVERIFY(!open->isVisible());
        // It can be made larger than the page area, and the page grows with it.
        own->resize(900, 700);
        QCoreApplication::processEvents();
        QCOMPARE(page->size(), QSize(900, 700));
        QCOMPARE(window.size(), QSize(694, 434));

        // The menu item brings the window forward; the page stays there.
        click(window, MenuItem::Barcode);
        click(window, item);
        QCOMPARE(page->window(), own);
        QCOMPARE(window.frontPage(), window.blankPage());

        QVERIFY(own->close());
        QCoreApplication::processEvents();
        QVERIFY(!window.ownWindow(item));
        QCOMPARE(page->window(), &window);
        QCOMPARE(page->geometry(), window.blankPage()->geometry());
        QCOMPARE(window.frontPage(), page);
        QVERIFY(open->isVisible());
        QCOMPARE(env.store.value(QStringLiteral("Windows"), page->objectName()), QStringLiteral("900x700"));

        // Opened again, it has the size it had.
        open->click();
        QCOMPARE(window.ownWindow(item)->size(), QSize(900, 700));
        // Closing the main window closes it too, and keeps its size.
        window.ownWindow(item)->resize(800, 600);
        QVERIFY(window.close());
        QCOMPARE(env.store.value(QStringLiteral("Windows"), page->objectName()), QStringLiteral("800x600"));
    }

    // Closing the window, or File > Exit, while a page collects asks first; No keeps the window
    // and the collection, Yes stops it and goes on to the settings question.
    void closingDuringARun_data()
    {
        QTest::addColumn<bool>("byExit");
        QTest::addColumn<int>("ports");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QList<MsgAnswer>>("answers");
        QTest::addColumn<bool>("ends");
        QTest::addColumn<QStringList>("asked");
        const QString two = QStringLiteral("Collection is running on 2 ports. Stop it and exit?");
        const QString save = QStringLiteral("Do you want to save your setting ? (Y/N) ");
        for (const bool byExit : {false, true}) {
            const char *how = byExit ? "Exit, " : "close, ";
            QTest::newRow(QByteArray(how).append("No").constData())
                << byExit << 2 << false << QList<MsgAnswer>{MsgAnswer::No} << false << QStringList{two};
            QTest::newRow(QByteArray(how).append("Yes").constData())
                << byExit << 2 << false << QList<MsgAnswer>{MsgAnswer::Yes} << true << QStringList{two};
            QTest::newRow(QByteArray(how).append("Yes, then Cancel in the settings question").constData())
                << byExit << 2 << true << QList<MsgAnswer>{MsgAnswer::Yes, MsgAnswer::Cancel} << false
                << QStringList{two, save};
            QTest::newRow(QByteArray(how).append("one port").constData())
                << byExit << 1 << false << QList<MsgAnswer>{MsgAnswer::Yes} << true
                << QStringList{QStringLiteral("Collection is running on 1 port. Stop it and exit?")};
            QTest::newRow(QByteArray(how).append("nothing running").constData())
                << byExit << 0 << false << QList<MsgAnswer>{} << true << QStringList{};
        }
    }
    void closingDuringARun()
    {
        QFETCH(bool, byExit);
        QFETCH(int, ports);
        QFETCH(bool, changed);
        QFETCH(QList<MsgAnswer>, answers);
        QFETCH(bool, ends);
        QFETCH(QStringList, asked);
        PageFactory pages = Env::testPages();
        RunningPage::startPorts = ports;
        pages.add<RunningPage>(MenuItem::Collection);
        ShownMainWindow env(std::move(pages));
        MDIfrmMain &window = env.window;
        click(window, MenuItem::Collection);
        auto *running = static_cast<RunningPage *>(window.page(MenuItem::Collection));
        QSignalSpy ended(&window, &MDIfrmMain::programEnded);
        env.state.settingsChanged = changed;
        env.boxes.answers = answers;
        if (byExit)
            click(window, MenuItem::Exit);
        else
            window.close();
        QCOMPARE(ended.size(), ends ? 1 : 0);
        QCOMPARE(window.isVisible(), !ends);
        QStringList shown;
        for (const ShownMessage &box : std::as_const(env.boxes.shown))
            shown << box.text;
        QCOMPARE(shown, asked);
        if (!asked.isEmpty()) {
            QCOMPARE(env.boxes.shown.first().buttons, MsgButtons::YesNo);
            QCOMPARE(env.boxes.shown.first().title, QStringLiteral("Orvix850"));
        }
        // The collection goes on unless the program ends.
        QCOMPARE(running->ends, ends ? 1 : 0);
    }

    // The menu's items from the keyboard: Enter on the current one is its click.
    void menuFromTheKeyboard()
    {
        ShownMainWindow env;
        MDIfrmMain &window = env.window;
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        VerticalMenu *menu = window.menu()->verticalMenu();
        menu->setCurrentGroup(2);
        QListWidget *list = menu->groupList(2);
        list->setFocus();
        list->setCurrentRow(1);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(window.frontPage(), window.page(MenuItem::GeneralParameter));
        QTest::keyClick(list, Qt::Key_Up);
        QTest::keyClick(list, Qt::Key_Space);
        QCOMPARE(window.frontPage(), window.page(MenuItem::Barcode));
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
