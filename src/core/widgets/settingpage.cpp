/*
 * Gives pages their shared behaviour: an opaque background, the button for a window of their own,
 * the Default question and the mark that settings changed. A page only signals that it wants a
 * window; whoever moves it reports back through setInOwnWindow, which hides or shows the button.
 */
#include "settingpage.h"

#include "appstate.h"
#include "messageboxes.h"
#include "seams.h"
#include "windowlayout.h"

#include <QPushButton>

SettingPage::SettingPage(AppState &state, const Seams &seams, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_seams(seams)
{
    // Pages stand over one another in the page area; each covers those behind it.
    setBackgroundRole(QPalette::Window);
    // A child widget does not fill its background by default, so the page behind would show
    // through.
    setAutoFillBackground(true);
}

void SettingPage::setInOwnWindow(bool own)
{
    m_inOwnWindow = own;
    // The button exists only on pages that have called ownWindowButton().
    if (m_ownWindow)
        m_ownWindow->setVisible(!own);
}

QPushButton *SettingPage::ownWindowButton()
{
    // Made on first use as the page's child; later calls return the same button, so its click is
    // connected just once.
    if (!m_ownWindow) {
        m_ownWindow = new QPushButton(QStringLiteral("Open in a window"), this);
        m_ownWindow->setObjectName(QStringLiteral("cmdOwnWindow"));
        m_ownWindow->setToolTip(QStringLiteral("This page in a window of its own, which can be made larger"));
        connect(m_ownWindow, &QPushButton::clicked, this, &SettingPage::ownWindowRequested);
    }
    return m_ownWindow;
}

bool SettingPage::confirmDefault(const QString &question)
{
    return m_seams.boxes.show(question, MsgButtons::YesNo, MsgIcon::Information, kDefaultQuestionTitle)
           == MsgAnswer::Yes;
}

void SettingPage::markSettingsChanged()
{
    m_state.settingsChanged = true;
}

QPushButton *makeSettingButton(const QString &caption, const QString &name, QWidget *parent)
{
    constexpr int kWidthTwips = 1335;
    constexpr int kHeightTwips = 495;
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setFixedSize(windowlayout::pixels(kWidthTwips), windowlayout::pixels(kHeightTwips));
    return button;
}
