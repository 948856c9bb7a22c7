/*
 * Keeps a value and a maximum and draws their ratio as a filled frame; the setters only schedule a
 * repaint, so several changes before the next paint cost one painting.
 */
#include "meterbar.h"

#include <QPainter>

MeterBar::MeterBar(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void MeterBar::setValue(int value)
{
    if (value == m_value)
        return;
    m_value = value;
    update();
}

void MeterBar::setMaximum(int maximum)
{
    if (maximum == m_maximum)
        return;
    m_maximum = maximum;
    update();
}

QSize MeterBar::sizeHint() const
{
    return {fontMetrics().averageCharWidth() * 20, fontMetrics().height()};
}

void MeterBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    if (m_maximum > 0 && m_value > 0) {
        // The product is taken in 64 bits so that large counts cannot overflow. With a frame 101
        // wide, 30 of 120 gives 100 * 30 / 120 = 25 pixels; a value above the maximum fills the
        // bar.
        const int width = int(qint64(frame.width() - 1) * qMin(m_value, m_maximum) / m_maximum);
        painter.fillRect(QRect(frame.left() + 1, frame.top() + 1, width, frame.height() - 1),
                         palette().color(QPalette::Highlight));
    }
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(frame);
}
