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
    setAutoFillBackground(true);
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
