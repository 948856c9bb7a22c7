// The contract of every page in the page area, and what the setting pages share.
#pragma once

#include <QWidget>

class QPushButton;
struct AppState;
struct Seams;

class SettingPage : public QWidget
{
    Q_OBJECT

public:
    SettingPage(AppState &state, const Seams &seams, QWidget *parent);

    // Refreshes the page from the shared state. Only the main window calls it, when it brings
    // the page to the front; nothing else refreshes a page, so a page standing behind keeps
    // what the user has typed but not accepted.
    virtual void activate() = 0;
    // Turns a tabbed page back to its first tab; a page without tabs has nothing to do.
    virtual void showFirstTab() {}
    // Ends, within a second, whatever the page runs on its own while the program is ending; a page
    // that runs nothing on its own has nothing to do.
    virtual void endBackgroundWork() {}
    // The ports the page collects on by itself now, which closing the program would stop; 0 for
    // a page that runs nothing on its own.
    virtual int portsRunning() const { return 0; }

    // The main window has put the page into a window of its own, or back into the page area.
    void setInOwnWindow(bool own);
    bool inOwnWindow() const { return m_inOwnWindow; }

signals:
    // "Open in a window" was pressed.
    void ownWindowRequested();

protected:
    // The page's "Open in a window" button, made once; hidden while the page has a window of its own.
    QPushButton *ownWindowButton();

    // Asks the page's Default question (Yes/No, information icon, "Preamble & Postamble");
    // true on Yes.
    bool confirmDefault(const QString &question);
    // Accept has stored the page into the settings image.
    void markSettingsChanged();

    AppState &m_state;
    const Seams &m_seams;

private:
    QPushButton *m_ownWindow = nullptr;
    bool m_inOwnWindow = false;
};

inline const QString kDefaultQuestionTitle = QStringLiteral("Preamble & Postamble");
inline const QString kAcceptCaption = QStringLiteral("Accept");
inline const QString kDefaultCaption = QStringLiteral("Default");

// An "Accept" or "Default" button of a setting page: named, and 1335 by 495 twips on every page.
QPushButton *makeSettingButton(const QString &caption, const QString &name, QWidget *parent);
