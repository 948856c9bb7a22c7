#include "mdifrmmain.h"

#include "appstate.h"
#include "frmbase.h"
#include "frmmenu.h"
#include "programpages.h"
#include "screencentre.h"
#include "windowlayout.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPainter>

namespace {

const QString kCaption = QStringLiteral("Orvix800 Series --- Setting Utility ");

constexpr int kFileGroup = 1;
constexpr int kSettingGroup = 2;
constexpr int kTransmitGroup = 3;
constexpr int kUploadGroup = 4;

} // namespace

MDIfrmMain::MDIfrmMain(AppState &state, const Seams &seams, QWidget *parent)
    : MDIfrmMain(state, seams, programPages(), QCoreApplication::applicationDirPath(), parent)
{
}

MDIfrmMain::MDIfrmMain(AppState &state, const Seams &seams, PageFactory pages,
                       const QString &programFolder, QWidget *parent)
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

MDIfrmMain::~MDIfrmMain()
{
    // The pages go before their ports, which they may still close on the way out.
    for (auto &[key, page] : m_shown)
        delete page.widget.data();
}

QWidget *MDIfrmMain::page(int group, int item) const
{
    const auto found = m_shown.find({group, item});
    return found == m_shown.end() ? nullptr : found->second.widget.data();
}

void MDIfrmMain::menuItemClicked(int group, int item)
{
    switch (group) {
    case kFileGroup:
        runFileCommand(item);
        break;
    case kSettingGroup:
        if (item >= 1 && item <= 3)
            showPage(group, item, true);
        break;
    case kTransmitGroup:
    case kUploadGroup:
        if (item == 1) {
            bringToFront(m_blank);
            // Without a login the page has nothing to talk to; it keeps the focus off.
            showPage(group, item, m_state.loginSucceeded);
        }
        break;
    default:
        break;
    }
}

void MDIfrmMain::runFileCommand(int item)
{
    if (item < 1 || item > 4)
        return;
    if (item != 4)
        bringToFront(m_blank);
    AfterCommand after = AfterCommand::KeepRunning;
    switch (item) {
    case 1: after = m_commands.runDefault(); break;
    case 2: after = m_commands.runOpen(); break;
    case 3: after = m_commands.runSave(); break;
    case 4: after = m_commands.runExit(); break;
    }
    if (after == AfterCommand::EndProgram) {
        endProgram();
    } else if (after == AfterCommand::FirstBarcodeTab) {
        const auto barcode = m_shown.find({kSettingGroup, 1});
        if (barcode != m_shown.end() && barcode->second.showFirstTab)
            barcode->second.showFirstTab();
        bringToFront(m_blank);
    }
}

void MDIfrmMain::showPage(int group, int item, bool focus)
{
    auto shown = m_shown.find({group, item});
    if (shown == m_shown.end() || !shown->second.widget) {
        if (!m_pages.has(group, item))
            return;
        Page page = m_pages.make(group, item, m_state, m_seams, m_workspace);
        if (!page.widget)
            return;
        page.widget->setGeometry(windowlayout::pagePlacement(m_menu->geometry(), m_workspace->size(),
                                                             m_blank->width()));
        shown = m_shown.insert_or_assign({group, item}, std::move(page)).first;
    }
    Page &page = shown->second;
    const bool cameForward = m_front != page.widget;
    bringToFront(page.widget);
    // A page already in front keeps what the user has typed but not yet accepted.
    if (cameForward && page.activate)
        page.activate();
    if (focus && page.widget)
        page.widget->setFocus();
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
    for (auto &[key, page] : m_shown)
        if (page.widget)
            page.widget->setGeometry(placed);
}

void MDIfrmMain::endProgram()
{
    m_ending = true;
    close();
}

void MDIfrmMain::closeEvent(QCloseEvent *event)
{
    if (!m_ending && !m_commands.mayClose()) {
        event->ignore();
        return;
    }
    m_ending = true;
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

void MDIfrmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // The size is fixed: a maximised window goes back to normal; minimising is allowed.
    if (event->type() == QEvent::WindowStateChange && isMaximized())
        QMetaObject::invokeMethod(this, &QWidget::showNormal, Qt::QueuedConnection);
}
