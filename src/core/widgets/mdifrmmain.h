// The main window: the navigation menu at the left, the pages stacked beside it, the File commands.
#pragma once

#include "filecommands.h"
#include "menuitems.h"
#include "pagefactory.h"

#include <QMainWindow>
#include <QPointer>
#include <map>

struct AppState;
class frmBase;
class frmMenu;
class PageWindow;
class SettingPage;

class MDIfrmMain : public QMainWindow
{
    Q_OBJECT

public:
    // programFolder holds Default.mag.
    MDIfrmMain(AppState &state, const Seams &seams, PageFactory pages, const QString &programFolder,
               QWidget *parent = nullptr);
    ~MDIfrmMain() override;

    frmMenu *menu() const { return m_menu; }
    frmBase *blankPage() const { return m_blank; }
    // The page of a menu item once it has been shown, else nullptr.
    SettingPage *page(MenuItem item) const;
    // The window that covers the page area.
    QWidget *frontPage() const { return m_front; }
    // The window of its own that a page stands in, else nullptr.
    PageWindow *ownWindow(MenuItem item) const;

    // What a click on the menu item does.
    void menuItemClicked(int group, int item);

signals:
    // The program is to end: File > Exit, or a close the user let through.
    void programEnded();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // Tab and Shift+Tab go round the menu and the page in front only.
    bool focusNextPrevChild(bool next) override;

private:
    void runFileCommand(MenuItem item);
    void showPage(MenuItem item, bool focus);
    void bringToFront(QWidget *window);
    void placeWindows();
    void endProgram();
    // While any exchange holds a line a close is dropped, with the busy box shown once per hold;
    // a collection's holds are no hindrance, as the close stops it.
    bool refusedWhileLineHeld();
    // Asks before a close stops what pages run on their own; true when nothing runs or on Yes.
    bool mayStopRunningWork();

    // Whether the widget is the menu's or the front page's, where the keyboard's focus may be.
    bool inTabRound(const QWidget *widget) const;
    bool takesTabFocus(const QWidget *widget) const;
    // A focus that went to a page behind goes to the page in front.
    void keepFocusInFront(QWidget *now);
    void openInOwnWindow(SettingPage *page);
    void backFromOwnWindow(SettingPage *page);

    AppState &m_state;
    const Seams &m_seams;
    PageFactory m_pages;
    FileCommands m_commands;
    QWidget *m_workspace = nullptr;
    frmMenu *m_menu = nullptr;
    frmBase *m_blank = nullptr;
    QPointer<QWidget> m_front;
    std::map<MenuItem, QPointer<SettingPage>> m_shown;
    std::map<SettingPage *, QPointer<PageWindow>> m_ownWindows;
    bool m_ending = false;
    // The focus moves while the window's widgets go: no longer watched by then.
    QMetaObject::Connection m_focusWatch;
    // The hold the busy box was last shown for.
    quint64 m_busyToldFor = 0;
};
