/*
 * Builds a menu from a tool box with one icon list per group, and reports mouse clicks and key
 * presses alike through itemClicked. Callers count groups and items from 1 while Qt counts from 0,
 * so each method shifts by one at its border and 0 stands for none. A group must be added before
 * its items. The menu filters the events of its lists, both to catch keys and to refit the items
 * when a width changes.
 */
#include "verticalmenu.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QToolBox>
#include <QVBoxLayout>

namespace {
constexpr int kIconSize = 32;
// Room for the icon and two lines of caption.
constexpr int kItemHeight = 70;
} // namespace

VerticalMenu::VerticalMenu(QWidget *parent)
    : QWidget(parent)
    , m_box(new QToolBox(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_box);
    // Group captions as raised bars, as such menus have them.
    m_box->setStyleSheet(QStringLiteral("QToolBox::tab { background: palette(button); border: 1px solid palette(mid);"
                                        " border-radius: 2px; padding: 3px 6px; color: palette(button-text); }"
                                        "QToolBox::tab:selected { font-weight: bold; }"
                                        "QToolBox::tab:hover { background: palette(light); }"
                                        "QListWidget { padding-top: 6px; }"));
}

int VerticalMenu::addGroup(const QString &caption)
{
    auto *list = new QListWidget(m_box);
    list->setViewMode(QListView::IconMode);
    list->setFlow(QListView::TopToBottom);
    list->setWrapping(false);
    list->setMovement(QListView::Static);
    list->setResizeMode(QListView::Adjust);
    list->setWordWrap(true);
    list->setIconSize(QSize(kIconSize, kIconSize));
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setFrameShape(QFrame::NoFrame);
    list->setBackgroundRole(QPalette::Dark);
    list->setAutoFillBackground(true);
    list->viewport()->setBackgroundRole(QPalette::Dark);
    list->setSpacing(2);
    // Two filters are needed: the viewport gets the resize that changes the usable width, while
    // the list itself holds the focus and gets the keys.
    list->viewport()->installEventFilter(this);
    list->installEventFilter(this);
    // addItem returns the index from 0, so the first group becomes 1 and its list is named
    // "group1".
    const int group = m_box->addItem(list, caption) + 1;
    list->setObjectName(QStringLiteral("group%1").arg(group));
    // The row is looked up at the click, so items added after this connection are numbered
    // correctly too.
    connect(list, &QListWidget::itemClicked, this,
            [this, list, group](QListWidgetItem *item) { emit itemClicked(group, list->row(item) + 1); });
    fitItems(list);
    return group;
}

int VerticalMenu::addItem(int group, const QString &caption, const QIcon &icon)
{
    QListWidget *list = groupList(group);
    if (!list)
        return 0;
    // Constructing the item with the list as parent appends it, so the count returned below is the
    // new item's number.
    auto *item = new QListWidgetItem(icon, caption, list);
    item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    item->setToolTip(caption);
    fitItems(list);
    return list->count();
}

int VerticalMenu::groupCount() const
{
    return m_box->count();
}

int VerticalMenu::itemCount(int group) const
{
    const QListWidget *list = groupList(group);
    return list ? list->count() : 0;
}

int VerticalMenu::currentGroup() const
{
    // An empty tool box has index -1, which gives 0 here.
    return m_box->currentIndex() + 1;
}

void VerticalMenu::setCurrentGroup(int group)
{
    if (group >= 1 && group <= m_box->count())
        m_box->setCurrentIndex(group - 1);
}

int VerticalMenu::currentItem() const
{
    const QListWidget *list = groupList(currentGroup());
    // With no current row, -1 + 1 gives 0, the same answer as for a missing group.
    return list ? list->currentRow() + 1 : 0;
}

void VerticalMenu::setCurrentItem(int item)
{
    QListWidget *list = groupList(currentGroup());
    // Selecting a row from code does not emit the list's itemClicked, so this moves the highlight
    // without running the item. A number out of range leaves the selection as it was.
    if (list && item >= 1 && item <= list->count())
        list->setCurrentRow(item - 1);
}

void VerticalMenu::redraw()
{
    for (int group = 1; group <= m_box->count(); ++group)
        groupList(group)->viewport()->update();
    update();
}

QListWidget *VerticalMenu::groupList(int group) const
{
    if (group < 1 || group > m_box->count())
        return nullptr;
    // Only addGroup puts widgets into the tool box, and they are all lists, so a number in range
    // gives a list. The loops from 1 to count() rely on this and use the result unchecked.
    return qobject_cast<QListWidget *>(m_box->widget(group - 1));
}

bool VerticalMenu::eventFilter(QObject *watched, QEvent *event)
{
    // From the keyboard, Enter or Space on the current item is its click.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            for (int group = 1; group <= m_box->count(); ++group) {
                QListWidget *list = groupList(group);
                // Without a current item there is nothing to click, and the key goes on to the
                // list as usual.
                if (watched == list && list->currentItem()) {
                    emit itemClicked(group, list->currentRow() + 1);
                    // Returning true keeps the key from the list, so it does not act on the press
                    // as well.
                    return true;
                }
            }
        }
    }
    // The lists learn their width only once the tool box has laid them out.
    if (event->type() == QEvent::Resize) {
        for (int group = 1; group <= m_box->count(); ++group) {
            QListWidget *list = groupList(group);
            // Only the list whose viewport was resized is refitted; the event itself still goes on
            // below.
            if (watched == list->viewport())
                fitItems(list);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void VerticalMenu::fitItems(QListWidget *list)
{
    // Every item spans the column, so captions centre under their icons.
    const int width = qMax(kIconSize, list->viewport()->width() - 2 * list->spacing());
    list->setGridSize(QSize(width, kItemHeight));
    // Size hints belong to the single items, so a new item has none until this runs; addItem
    // therefore calls it after each one.
    for (int row = 0; row < list->count(); ++row)
        list->item(row)->setSizeHint(QSize(width, kItemHeight));
}
