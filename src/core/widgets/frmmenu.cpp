#include "frmmenu.h"

#include "menuicons.h"
#include "menuitems.h"
#include "verticalmenu.h"
#include "windowlayout.h"

frmMenu::frmMenu(QWidget *parent)
    : QWidget(parent)
    , m_menu(new VerticalMenu(this))
{
    setObjectName(QStringLiteral("frmMenu"));
    // Its own colour, not the workspace's behind it.
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    m_menu->setObjectName(QStringLiteral("VerticalMenu1"));
    // The table lists its entries group by group, in the menu's order.
    for (const MenuEntry &entry : menuEntries()) {
        if (entry.group > m_menu->groupCount())
            m_menu->addGroup(QString::fromLatin1(entry.groupCaption));
        m_menu->addItem(entry.group, QString::fromLatin1(entry.caption), menuItemIcon(entry, *style()));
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
