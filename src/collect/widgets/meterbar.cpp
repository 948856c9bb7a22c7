#include "meterbar.h"

#include <QPainter>

MeterBar::MeterBar(QWidget *parent)
    : QProgressBar(parent)
{
    setTextVisible(false);
}

void MeterBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    const qint64 span = qint64(maximum()) - minimum();
    if (span > 0 && value() > minimum()) {
        const qint64 done = qint64(value()) - minimum();
        const int width = int((frame.width() - 1) * done / span);
        painter.fillRect(QRect(frame.left() + 1, frame.top() + 1, width, frame.height() - 1),
                         palette().color(QPalette::Highlight));
    }
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(frame);
}
