// The main window: the navigation menu at the left, the pages stacked beside it, the File commands.
#pragma once

#include "filecommands.h"
#include "pagefactory.h"

#include <QMainWindow>
#include <QPointer>

struct AppState;
class frmBase;
class frmMenu;

class MDIfrmMain : public QMainWindow
{
    Q_OBJECT

public:
    MDIfrmMain(AppState &state, const Seams &seams, QWidget *parent = nullptr);
    // Other pages, and another folder to read Default.mag from (the program's own by default).
    MDIfrmMain(AppState &state, const Seams &seams, PageFactory pages, const QString &programFolder,
               QWidget *parent = nullptr);
    ~MDIfrmMain() override;

    frmMenu *menu() const { return m_menu; }
    frmBase *blankPage() const { return m_blank; }
    // The page of a menu item once it has been shown, else nullptr.
    QWidget *page(int group, int item) const;
    // The window that covers the page area.
    QWidget *frontPage() const { return m_front; }

    // What a click on the menu item does.
    void menuItemClicked(int group, int item);

signals:
    // The program is to end: File > Exit, or a close the user let through.
    void programEnded();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void runFileCommand(int item);
    void showPage(int group, int item, bool focus);
    void bringToFront(QWidget *window);
    void placeWindows();
    void endProgram();

    AppState &m_state;
    const Seams &m_seams;
    PageFactory m_pages;
    FileCommands m_commands;
    QWidget *m_workspace = nullptr;
    frmMenu *m_menu = nullptr;
    frmBase *m_blank = nullptr;
    QPointer<QWidget> m_front;
    std::map<std::pair<int, int>, Page> m_shown;
    bool m_ending = false;
};
