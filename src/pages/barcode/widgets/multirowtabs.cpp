/*
 * Lays captions out in rows above a stack of pages and draws them through the current QStyle.
 * Painting, hit testing and page placement read arrangement(), which keeps one computed layout and
 * rebuilds it when the widget's size or the number of tabs no longer matches. Changes that this
 * check can't notice have to go through forgetArrangement(). Mouse and keyboard both end in
 * setCurrentIndex(), which switches the stack and then emits currentChanged(). The current index
 * is held by the stack alone.
 */
#include "multirowtabs.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QStyleOptionTab>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QTabBar>

#include <algorithm>
#include <numeric>

namespace {

// Rows of consecutive tabs, none wider than capacity (a tab wider than that gets a row of its own).
QList<QList<int>> rowsFor(const QList<int> &widths, int capacity)
{
    // Filled greedily in tab order. With widths 60, 50 and 40 and a capacity of 100, 60 + 50 is
    // too much, so the second tab opens a new row, which also takes the third (90).
    QList<QList<int>> rows;
    int used = 0;
    for (int n = 0; n < widths.size(); ++n) {
        if (rows.isEmpty() || (used + widths[n] > capacity && !rows.last().isEmpty())) {
            rows.append(QList<int>());
            used = 0;
        }
        rows.last().append(n);
        used += widths[n];
    }
    return rows;
}

} // namespace

MultiRowTabs::MultiRowTabs(QWidget *parent)
    : QWidget(parent)
{
    // The Tab key gives focus but a click does not, so switching pages with the mouse leaves the
    // focus where it was.
    setFocusPolicy(Qt::TabFocus);
    // Without tracking, move events would come only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("pages"));
}

// The stack takes ownership of the page and makes the first one current by itself, so no
// currentChanged() goes out for it. Caption and page are added together because count() reads the
// captions while currentIndex() reads the stack.
int MultiRowTabs::addTab(QWidget *page, const QString &caption)
{
    m_captions.append(caption);
    const int index = m_stack->addWidget(page);
    forgetArrangement();
    return index;
}

int MultiRowTabs::currentIndex() const
{
    return m_stack->currentIndex();
}

// An index that is out of range or already current is ignored, so currentChanged() stands for a
// real change. The stack switches before the signal, so a slot already sees the new page.
void MultiRowTabs::setCurrentIndex(int index)
{
    if (index < 0 || index >= count() || index == currentIndex())
        return;
    m_stack->setCurrentIndex(index);
    update();
    emit currentChanged(index);
}

QWidget *MultiRowTabs::widget(int index) const
{
    return m_stack->widget(index);
}

// An index without a tab gives an empty rectangle; paintEvent() gets one when there is no current
// tab.
QRect MultiRowTabs::tabRect(int index) const
{
    return arrangement().tabs.value(index);
}

QRect MultiRowTabs::pageArea() const
{
    return arrangement().pages;
}

int MultiRowTabs::rowCount() const
{
    return arrangement().rows;
}

// Wide enough for the widest tab, and as high as the rows needed at that width plus the frame; no
// room is counted for the page. arrange() is called directly, so the stored arrangement for the
// real size stays untouched.
QSize MultiRowTabs::minimumSizeHint() const
{
    int widest = 0;
    for (int n = 0; n < count(); ++n)
        widest = std::max(widest, tabSize(n).width());
    return {widest, arrange(QSize(widest, 0)).frame.top() + 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth)};
}

QSize MultiRowTabs::tabSize(int index) const
{
    // As the style sizes the tabs of its own tab bars.
    QStyleOptionTab option = tabOption(index);
    // Measured with mnemonics in mind, so the "&" that marks one adds no width.
    const QSize text = fontMetrics().size(Qt::TextShowMnemonic, m_captions.at(index));
    const int hSpace = style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &option, this);
    const int vSpace = style()->pixelMetric(QStyle::PM_TabBarTabVSpace, &option, this);
    return style()->sizeFromContents(QStyle::CT_TabBarTab, &option,
                                     QSize(text.width() + hSpace, text.height() + vSpace), this);
}

MultiRowTabs::Arrangement MultiRowTabs::arrange(const QSize &size) const
{
    Arrangement arranged;
    arranged.size = size;
    const int width = size.width();
    QList<int> widths;
    int rowHeight = 0;
    for (int n = 0; n < count(); ++n) {
        const QSize tab = tabSize(n);
        widths.append(tab.width());
        rowHeight = std::max(rowHeight, tab.height());
    }

    // As few rows as the width allows, then the narrowest rows that still need no more of them, so
    // that every row is stretched about as much as the others.
    QList<QList<int>> rows = rowsFor(widths, width);
    const int widest = widths.isEmpty() ? 0 : *std::max_element(widths.begin(), widths.end());
    int low = widest;
    int high = std::max(width, widest);
    // More capacity never needs more rows, so a binary search finds the smallest capacity that
    // keeps their number. Widths 60, 50 and 40 in 140 first give 60 + 50 and 40; the search ends
    // at 90, which gives 60 and 50 + 40.
    while (low < high) {
        const int middle = (low + high) / 2;
        if (rowsFor(widths, middle).size() <= rows.size())
            high = middle;
        else
            low = middle + 1;
    }
    rows = rowsFor(widths, low);

    arranged.rows = int(rows.size());
    arranged.tabs.resize(count());
    arranged.rowOf.resize(count());
    for (int r = 0; r < rows.size(); ++r) {
        const QList<int> &row = rows.at(r);
        const int natural = std::accumulate(row.begin(), row.end(), 0, [&](int sum, int n) { return sum + widths[n]; });
        // Zero when a lone tab is wider than the widget: it keeps its natural width and runs past
        // the right edge.
        const int extra = std::max(0, width - natural);
        int x = 0;
        // In the example above, the row 50 + 40 has 140 - 90 = 50 to spare: its first tab becomes
        // 50 + 25 = 75 wide and its last takes 140 - 75 = 65.
        for (int k = 0; k < row.size(); ++k) {
            const int n = row.at(k);
            // The extra width is shared out evenly; the last tab takes what rounding leaves.
            const int tabWidth =
                k + 1 == row.size() ? std::max(widths[n], width - x) : widths[n] + extra / int(row.size());
            arranged.tabs[n] = QRect(x, r * rowHeight, tabWidth, rowHeight);
            arranged.rowOf[n] = r;
            x += tabWidth;
        }
    }

    const int overlap = style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, this);
    // The frame begins at the bottom row's lower edge, moved up by the overlap so that tabs and
    // frame join.
    const int frameTop = std::max(0, arranged.rows * rowHeight - overlap);
    const int frameWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    arranged.frame = QRect(0, frameTop, width, std::max(0, size.height() - frameTop));
    arranged.pages = arranged.frame.adjusted(frameWidth, frameWidth, -frameWidth, -frameWidth);
    return arranged;
}

const MultiRowTabs::Arrangement &MultiRowTabs::arrangement() const
{
    if (m_arrangement.size != size() || m_arrangement.tabs.size() != count())
        m_arrangement = arrange(size());
    return m_arrangement;
}

// pageArea() rebuilds the arrangement at once. No layout manages the stack, so its geometry has to
// be set by hand.
void MultiRowTabs::forgetArrangement()
{
    m_arrangement = {};
    m_stack->setGeometry(pageArea());
    update();
}

QStyleOptionTab MultiRowTabs::tabOption(int index) const
{
    QStyleOptionTab option;
    option.initFrom(this);
    // initFrom() copies the state of the whole widget; left in, focus and hover would show on
    // every tab.
    option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
    option.shape = QTabBar::RoundedNorth;
    option.text = m_captions.value(index);
    option.tabIndex = index;
    if (index == currentIndex()) {
        option.state |= QStyle::State_Selected;
        if (hasFocus())
            option.state |= QStyle::State_HasFocus;
    }
    if (index == m_hovered)
        option.state |= QStyle::State_MouseOver;
    // Only a complete arrangement tells where the tab stands in its row.
    if (m_arrangement.tabs.size() == count() && index < count()) {
        // Read from m_arrangement directly: arrangement() would recurse here, since it reaches
        // this method through arrange() and tabSize().
        const QList<int> &rowOf = m_arrangement.rowOf;
        const bool first = index == 0 || rowOf[index - 1] != rowOf[index];
        const bool last = index + 1 == count() || rowOf[index + 1] != rowOf[index];
        option.position = first && last ? QStyleOptionTab::OnlyOneTab
                          : first       ? QStyleOptionTab::Beginning
                          : last        ? QStyleOptionTab::End
                                        : QStyleOptionTab::Middle;
        // Only a neighbour in the same row counts; a current tab that starts the next row is not
        // beside this one.
        const int current = currentIndex();
        if (!last && index + 1 == current)
            option.selectedPosition = QStyleOptionTab::NextIsSelected;
        else if (!first && index - 1 == current)
            option.selectedPosition = QStyleOptionTab::PreviousIsSelected;
    }
    return option;
}

int MultiRowTabs::tabAt(const QPoint &pos) const
{
    const QList<QRect> &tabs = arrangement().tabs;
    for (int n = 0; n < tabs.size(); ++n)
        if (tabs[n].contains(pos))
            return n;
    return -1;
}

void MultiRowTabs::paintEvent(QPaintEvent *)
{
    const Arrangement &arranged = arrangement();
    QStylePainter painter(this);

    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    frame.rect = arranged.frame;
    frame.shape = QTabBar::RoundedNorth;
    frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    // The style is told of one tab bar as high as all rows together, down to the top of the frame.
    frame.tabBarSize = QSize(width(), arranged.frame.top());
    frame.tabBarRect = QRect(0, 0, width(), arranged.frame.top());
    frame.selectedTabRect = tabRect(currentIndex());
    painter.drawPrimitive(QStyle::PE_FrameTabWidget, frame);

    // The current tab last, over its neighbours, as a tab bar draws it.
    for (int n = 0; n < count(); ++n)
        if (n != currentIndex())
            paintTab(painter, n);
    if (currentIndex() >= 0)
        paintTab(painter, currentIndex());
}

void MultiRowTabs::paintTab(QStylePainter &painter, int index)
{
    const Arrangement &arranged = arrangement();
    QStyleOptionTab option = tabOption(index);
    option.rect = arranged.tabs[index];
    // A style draws a tab for a bar of one row: what it paints below the tab would cover the rows
    // beneath, so only the front row may reach down onto the page's frame.
    const bool frontRow = arranged.rowOf[index] + 1 == arranged.rows;
    // A style may draw the selected tab wider than its rectangle by this much, so the clip leaves
    // that room on both sides.
    const int overlap = style()->pixelMetric(QStyle::PM_TabBarTabOverlap, &option, this);
    painter.save();
    painter.setClipRect(
        option.rect.adjusted(-overlap, 0, overlap, frontRow ? arranged.pages.top() - option.rect.bottom() : 0));
    painter.drawControl(QStyle::CE_TabBarTab, option);
    painter.restore();
}

void MultiRowTabs::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        // Lets the event pass on to the parent widget.
        event->ignore();
        return;
    }
    const int index = tabAt(event->position().toPoint());
    if (index >= 0)
        setCurrentIndex(index);
}

void MultiRowTabs::mouseMoveEvent(QMouseEvent *event)
{
    const int hovered = tabAt(event->position().toPoint());
    if (hovered != m_hovered) {
        m_hovered = hovered;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

// No move event follows once the pointer is outside, so the hovered tab has to be cleared here.
void MultiRowTabs::leaveEvent(QEvent *event)
{
    m_hovered = -1;
    update();
    QWidget::leaveEvent(event);
}

// At either end the clamped index is the current one, which setCurrentIndex() ignores. Without
// tabs, Left asks for 0 and Right for -1, and both are refused.
void MultiRowTabs::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        setCurrentIndex(std::max(0, currentIndex() - 1));
        break;
    case Qt::Key_Right:
        setCurrentIndex(std::min(count() - 1, currentIndex() + 1));
        break;
    default:
        QWidget::keyPressEvent(event);
        break;
    }
}

// arrangement() notices the new size by itself, so only the stack needs moving.
void MultiRowTabs::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_stack->setGeometry(pageArea());
}

// A new font or style changes the tabs' sizes while the widget's size and the tab count may stay
// the same, so the stored arrangement has to be dropped.
void MultiRowTabs::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        forgetArrangement();
}
