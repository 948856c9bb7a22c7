#include "mdifrmmain.h"

#include "linelease.h"
#include "messageboxes.h"
#include "seams.h"

#include "appstate.h"
#include "frmbase.h"
#include "frmmenu.h"
#include "screencentre.h"
#include "settingpage.h"
#include "windowlayout.h"

#include <QCloseEvent>
#include <QPainter>
#include <QResizeEvent>

namespace {

const QString kCaption = QStringLiteral("Orvix800 Series --- Setting Utility ");
// A window smaller than this is being minimised, not resized, and is left alone.
constexpr int kSmallestRestoredHeightTwips = 500;
constexpr int kSmallestRestoredWidthTwips = 1500;

} // namespace

MDIfrmMain::MDIfrmMain(AppState &state, const Seams &seams, PageFactory pages, const QString &programFolder,
                       QWidget *parent)
    : QMainWindow(parent)
    , m_state(state)
    , m_seams(seams)
    , m_pages(std::move(pages))
    , m_commands(state, seams, programFolder)
{
    setObjectName(QStringLiteral("MDIfrmMain"));
    setWindowTitle(kCaption);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);

    m_workspace = new QWidget(this);
    m_workspace->setObjectName(QStringLiteral("workspace"));
    setCentralWidget(m_workspace);
    m_workspace->installEventFilter(this);

    m_menu = new frmMenu(m_workspace);
    m_blank = new frmBase(m_workspace);
    connect(m_menu, &frmMenu::itemClicked, this, &MDIfrmMain::menuItemClicked);

    // The inner size is fixed, so the menu and a whole page always fit.
    setFixedSize(windowlayout::mainWindowSize());
    placeWindows();
    bringToFront(m_blank);

    centreOnScreen(*this);
}

SettingPage *MDIfrmMain::page(MenuItem item) const
{
    const auto found = m_shown.find(item);
    return found == m_shown.end() ? nullptr : found->second.data();
}

void MDIfrmMain::menuItemClicked(int group, int item)
{
    const std::optional<MenuItem> clicked = menuItemAt(group, item);
    if (!clicked)
        return;
    switch (*clicked) {
    case MenuItem::Default:
    case MenuItem::Open:
    case MenuItem::Save:
    case MenuItem::Exit:
        runFileCommand(*clicked);
        break;
    case MenuItem::Barcode:
    case MenuItem::GeneralParameter:
    case MenuItem::JobMode:
    case MenuItem::Records:
        showPage(*clicked, true);
        break;
    case MenuItem::Transmit:
    case MenuItem::UploadData:
    case MenuItem::Collection:
        bringToFront(m_blank);
        // Without a login the page has nothing to talk to; it keeps the focus off.
        showPage(*clicked, m_state.loginSucceeded);
        break;
    }
}

void MDIfrmMain::runFileCommand(MenuItem item)
{
    if (item != MenuItem::Exit)
        bringToFront(m_blank);
    AfterCommand after = AfterCommand::KeepRunning;
    switch (item) {
    case MenuItem::Default:
        after = m_commands.runDefault();
        break;
    case MenuItem::Open:
        after = m_commands.runOpen();
        break;
    case MenuItem::Save:
        after = m_commands.runSave();
        break;
    case MenuItem::Exit:
        after = m_commands.runExit();
        break;
    default:
        return;
    }
    if (after == AfterCommand::EndProgram) {
        endProgram();
    } else if (after == AfterCommand::FirstBarcodeTab) {
        if (SettingPage *barcode = page(MenuItem::Barcode))
            barcode->showFirstTab();
        bringToFront(m_blank);
    }
}

void MDIfrmMain::showPage(MenuItem item, bool focus)
{
    SettingPage *shown = page(item);
    if (!shown) {
        shown = m_pages.make(item, m_state, m_seams, m_workspace);
        if (!shown)
            return;
        shown->setGeometry(windowlayout::pagePlacement(m_menu->geometry(), m_workspace->size(), m_blank->width()));
        m_shown.insert_or_assign(item, shown);
    }
    const bool cameForward = m_front != shown;
    bringToFront(shown);
    // A page already in front keeps what the user has typed but not yet accepted.
    if (cameForward)
        shown->activate();
    if (focus)
        shown->setFocus();
}

void MDIfrmMain::bringToFront(QWidget *window)
{
    if (!window)
        return;
    window->show();
    window->raise();
    m_front = window;
}

void MDIfrmMain::placeWindows()
{
    m_menu->setGeometry(0, 0, windowlayout::menuWidth(), m_workspace->height());
    const QRect placed = windowlayout::pagePlacement(m_menu->geometry(), m_workspace->size(), m_blank->width());
    m_blank->setGeometry(placed);
    for (auto &[item, shown] : m_shown)
        if (shown)
            shown->setGeometry(placed);
}

void MDIfrmMain::endProgram()
{
    if (refusedWhileLineHeld())
        return;
    m_ending = true;
    close();
}

bool MDIfrmMain::refusedWhileLineHeld()
{
    // An exchange serving the event loop would go on after the window, and its outcome be lost.
    if (!LineLease::anyHeldBy(LineLease::Holder::Exchange))
        return false;
    const quint64 hold = LineLease::takes();
    if (m_busyToldFor != hold) {
        m_busyToldFor = hold;
        m_seams.boxes.show(kLineBusy, MsgButtons::Ok, MsgIcon::Information, kAppTitle);
    }
    return true;
}

void MDIfrmMain::closeEvent(QCloseEvent *event)
{
    if (refusedWhileLineHeld()) {
        event->ignore();
        return;
    }
    if (!m_ending && !m_commands.mayClose()) {
        event->ignore();
        return;
    }
    m_ending = true;
    // A collection still running stops now, so that nothing writes or erases after the window.
    for (auto &[item, shown] : m_shown)
        if (shown)
            shown->endBackgroundWork();
    event->accept();
    emit programEnded();
}

bool MDIfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_workspace) {
        // The menu takes the inner height; the pages follow.
        if (event->type() == QEvent::Resize)
            placeWindows();
        // Painted here rather than by a background role, which the pages would inherit.
        if (event->type() == QEvent::Paint) {
            QPainter painter(m_workspace);
            painter.fillRect(m_workspace->rect(), m_workspace->palette().color(QPalette::Dark));
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MDIfrmMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // The size is fixed; whatever resized the window from outside, it goes back.
    const QSize fixed = windowlayout::mainWindowSize();
    const QSize size = event->size();
    if (size != fixed && size.height() > windowlayout::pixels(kSmallestRestoredHeightTwips)
        && size.width() > windowlayout::pixels(kSmallestRestoredWidthTwips))
        QMetaObject::invokeMethod(
            this, [this, fixed] { resize(fixed); }, Qt::QueuedConnection);
}

void MDIfrmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // The size is fixed: a maximised window goes back to normal; minimising is allowed.
    if (event->type() == QEvent::WindowStateChange && isMaximized())
        QMetaObject::invokeMethod(this, &QWidget::showNormal, Qt::QueuedConnection);
}
