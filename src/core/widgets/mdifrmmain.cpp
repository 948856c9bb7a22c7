#include "mdifrmmain.h"

#include "linelease.h"
#include "messageboxes.h"
#include "seams.h"

#include "appstate.h"
#include "frmbase.h"
#include "frmmenu.h"
#include "pagewindow.h"
#include "screencentre.h"
#include "settingpage.h"
#include "verticalmenu.h"
#include "windowlayout.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPainter>
#include <QResizeEvent>

#include <vector>

namespace {

const QString kCaption = QStringLiteral("Orvix800 Series --- Setting Utility ");
const QString kRunningOnOnePort = QStringLiteral("Collection is running on 1 port. Stop it and exit?");
const QString kRunningOnPorts = QStringLiteral("Collection is running on %1 ports. Stop it and exit?");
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
    m_focusWatch =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { keepFocusInFront(now); });
}

MDIfrmMain::~MDIfrmMain()
{
    disconnect(m_focusWatch);
}

SettingPage *MDIfrmMain::page(MenuItem item) const
{
    const auto found = m_shown.find(item);
    return found == m_shown.end() ? nullptr : found->second.data();
}

PageWindow *MDIfrmMain::ownWindow(MenuItem item) const
{
    const auto found = m_ownWindows.find(page(item));
    return found == m_ownWindows.end() ? nullptr : found->second.data();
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
        if (!mayStopRunningWork())
            return;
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
        connect(shown, &SettingPage::ownWindowRequested, this, [this, shown] { openInOwnWindow(shown); });
    }
    if (PageWindow *own = ownWindow(item)) {
        // The page stands in its own window: that window comes forward, the page area stays blank.
        bringToFront(m_blank);
        own->raise();
        own->activateWindow();
        return;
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
    // The keys must not go on into a page that is now behind.
    const QWidget *focus = focusWidget();
    if (focus && !inTabRound(focus))
        m_menu->verticalMenu()->setFocus(Qt::OtherFocusReason);
}

bool MDIfrmMain::inTabRound(const QWidget *widget) const
{
    if (!widget || widget->window() != this)
        return false;
    return m_menu->isAncestorOf(widget) || widget == m_menu
           || (m_front && (m_front == widget || m_front->isAncestorOf(widget)));
}

bool MDIfrmMain::takesTabFocus(const QWidget *widget) const
{
    // As Qt's own round: a widget that passes its focus on is passed by, its proxy takes it.
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !widget->focusProxy() && widget->isEnabled()
           && widget->isVisibleTo(this) && inTabRound(widget);
}

bool MDIfrmMain::focusNextPrevChild(bool next)
{
    // Pages stand behind the one in front without being hidden: Qt's own round would go through
    // their controls too.
    QWidget *from = focusWidget() ? focusWidget() : this;
    for (QWidget *candidate = from;;) {
        candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
        if (!candidate || candidate == from)
            return true;
        if (takesTabFocus(candidate)) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
}

void MDIfrmMain::keepFocusInFront(QWidget *now)
{
    // A page behind that gives itself the focus from its own code (an exchange that ended, say).
    if (!now || now->window() != this || now == this || inTabRound(now) || !m_workspace->isAncestorOf(now))
        return;
    if (m_front)
        m_front->setFocus(Qt::OtherFocusReason);
}

void MDIfrmMain::openInOwnWindow(SettingPage *page)
{
    if (!page || page->inOwnWindow())
        return;
    QString title = kCaption.trimmed();
    for (const auto &[item, shown] : m_shown)
        if (shown == page)
            title = QString::fromLatin1(menuEntry(item).caption) + QStringLiteral(" - ") + title;
    if (m_front == page)
        bringToFront(m_blank);
    auto *own = new PageWindow(page, title, m_seams.store, this);
    m_ownWindows[page] = own;
    page->setInOwnWindow(true);
    connect(own, &PageWindow::closing, this, &MDIfrmMain::backFromOwnWindow);
    own->show();
    own->raise();
    own->activateWindow();
}

void MDIfrmMain::backFromOwnWindow(SettingPage *page)
{
    m_ownWindows.erase(page);
    page->setParent(m_workspace);
    page->setInOwnWindow(false);
    page->setGeometry(windowlayout::pagePlacement(m_menu->geometry(), m_workspace->size(), m_blank->width()));
    // Back in front, unless another page has come there meanwhile.
    if (m_front == m_blank && !m_ending) {
        bringToFront(page);
        page->activate();
    } else {
        page->show();
        page->stackUnder(m_front ? m_front.data() : m_blank);
    }
}

bool MDIfrmMain::mayStopRunningWork()
{
    int ports = 0;
    for (const auto &[item, shown] : m_shown)
        if (shown)
            ports += shown->portsRunning();
    if (ports == 0)
        return true;
    const QString question = ports == 1 ? kRunningOnOnePort : kRunningOnPorts.arg(ports);
    return m_seams.boxes.show(question, MsgButtons::YesNo, MsgIcon::Warning, kAppTitle) == MsgAnswer::Yes;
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
    if (!m_ending && (!mayStopRunningWork() || !m_commands.mayClose())) {
        event->ignore();
        return;
    }
    m_ending = true;
    // Each window of a page keeps its size as it closes, and gives its page back.
    std::vector<QPointer<PageWindow>> own;
    for (const auto &[page, window] : m_ownWindows)
        own.push_back(window);
    for (const QPointer<PageWindow> &window : own)
        if (window)
            window->close();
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
