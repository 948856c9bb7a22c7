// The navigation menu at the main window's left edge: four groups of items, clicks passed on.
#pragma once

#include <QWidget>

class VerticalMenu;

class frmMenu : public QWidget
{
    Q_OBJECT

public:
    explicit frmMenu(QWidget *parent = nullptr);

    VerticalMenu *verticalMenu() const { return m_menu; }
    // The item of the last click, whatever its group; 0 before the first.
    int lastMenuItem() const { return m_lastItem; }

signals:
    void itemClicked(int group, int item);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    VerticalMenu *m_menu = nullptr;
    int m_lastItem = 0;
};
