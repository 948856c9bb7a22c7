// A tab control whose captions wrap into as many rows as they need, so that every caption stays readable.
#pragma once

#include <QList>
#include <QRect>
#include <QStringList>
#include <QWidget>

class QStackedWidget;
class QStylePainter;
class QStyleOptionTab;

// The pages live in a stack and the captions in a list beside it, both in the order of adding, so
// one index names both.
class MultiRowTabs : public QWidget
{
    Q_OBJECT

public:
    explicit MultiRowTabs(QWidget *parent = nullptr);

    int addTab(QWidget *page, const QString &caption);
    int count() const { return int(m_captions.size()); }
    int currentIndex() const;
    void setCurrentIndex(int index);
    QWidget *widget(int index) const;
    // Empty for an index without a tab.
    QString tabText(int index) const { return m_captions.value(index); }

    // Where the tab is drawn, and where the pages stand, at the present width.
    QRect tabRect(int index) const;
    QRect pageArea() const;
    int rowCount() const;

    QSize minimumSizeHint() const override;

signals:
    void currentChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // One layout of all tabs for one widget size. tabs and rowOf have an element per tab, by tab
    // index; row 0 is the topmost.
    struct Arrangement
    {
        // The size it was computed for; invalid in a default arrangement, which therefore counts
        // as out of date.
        QSize size;
        QList<QRect> tabs;
        QList<int> rowOf;
        int rows = 0;
        QRect frame;
        // The frame less its border on each side.
        QRect pages;
    };

    const Arrangement &arrangement() const;
    Arrangement arrange(const QSize &size) const;
    QSize tabSize(int index) const;
    QStyleOptionTab tabOption(int index) const;
    void paintTab(QStylePainter &painter, int index);
    int tabAt(const QPoint &pos) const;
    void forgetArrangement();

    QStackedWidget *m_stack = nullptr;
    QStringList m_captions;
    // Mutable because const getters such as tabRect() rebuild it on demand.
    mutable Arrangement m_arrangement;
    // -1 while the pointer is over no tab.
    int m_hovered = -1;
};
