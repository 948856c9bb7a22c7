// A page of the page area standing in a resizable window of its own, which keeps its size per user.
#pragma once

#include <QWidget>

class SettingPage;
class UserStore;

class PageWindow : public QWidget
{
    Q_OBJECT

public:
    // Takes the page into this window, a window of owner's, at the size this page's window had
    // last; title names the page.
    PageWindow(SettingPage *page, const QString &title, UserStore &store, QWidget *owner);

    SettingPage *page() const { return m_page; }

    // The per-user store's section and the page's key there: "WIDTHxHEIGHT".
    static inline const QString kSection = QStringLiteral("Windows");

signals:
    // The window is closing: the page is to go back, out of this window.
    void closing(SettingPage *page);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    SettingPage *m_page;
    UserStore &m_store;
};
