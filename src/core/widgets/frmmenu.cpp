#include "frmmenu.h"

#include "menuicons.h"
#include "verticalmenu.h"
#include "windowlayout.h"

namespace {

struct MenuGroup
{
    const char *caption;
    QList<const char *> items;
};

const QList<MenuGroup> kGroups = {
    {"File", {"Default", "Open", "Save", "Exit"}},
    {"Setting", {"Barcode", "General Parameter", "Job Mode"}},
    {"Transmit", {"Transmit"}},
    {"Upload", {"Upload Data"}},
};

} // namespace

frmMenu::frmMenu(QWidget *parent)
    : QWidget(parent)
    , m_menu(new VerticalMenu(this))
{
    setObjectName(QStringLiteral("frmMenu"));
    // Its own colour, not the workspace's behind it.
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    m_menu->setObjectName(QStringLiteral("VerticalMenu1"));
    for (const MenuGroup &entry : kGroups) {
        const int group = m_menu->addGroup(QString::fromLatin1(entry.caption));
        for (const char *caption : entry.items) {
            const int item = m_menu->itemCount(group) + 1;
            m_menu->addItem(group, QString::fromLatin1(caption), menuItemIcon(group, item, *style()));
        }
    }
    connect(m_menu, &VerticalMenu::itemClicked, this, [this](int group, int item) {
        m_lastItem = item;
        emit itemClicked(group, item);
    });
    resize(windowlayout::menuWidth(), height());
}

void frmMenu::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Moving the control must not lose the open group or the marked item.
    const int group = m_menu->currentGroup();
    m_menu->setGeometry(windowlayout::menuControlRect(size()));
    m_menu->setCurrentGroup(group);
    m_menu->setCurrentItem(m_lastItem);
    m_menu->redraw();
}
