// A vertical group menu: groups that open one at a time, each a column of items with icons.
#pragma once

#include <QWidget>

class QListWidget;
class QToolBox;

class VerticalMenu : public QWidget
{
    Q_OBJECT

public:
    explicit VerticalMenu(QWidget *parent = nullptr);

    // Groups and items are counted from 1.
    int addGroup(const QString &caption);
    int addItem(int group, const QString &caption, const QIcon &icon);

    int groupCount() const;
    int itemCount(int group) const;
    int currentGroup() const;
    void setCurrentGroup(int group);
    // The selected item of the current group, 0 when none.
    int currentItem() const;
    void setCurrentItem(int item);
    void redraw();

    // The list that shows a group's items.
    QListWidget *groupList(int group) const;

signals:
    void itemClicked(int group, int item);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitItems(QListWidget *list);

    QToolBox *m_box = nullptr;
};
