#include "menuicons.h"

#include "menuitems.h"

#include <QPainter>
#include <QPixmap>
#include <QStyle>

namespace {

// No standard icon looks like a barcode, so draw one: bars of mixed widths over a white label.
QIcon barcodeIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
    painter.setBrush(Qt::white);
    painter.drawRect(2, 5, 27, 21);
    static const int widths[] = {2, 1, 1, 3, 1, 2, 1, 1, 3, 2, 1};
    int x = 5;
    bool bar = true;
    for (int width : widths) {
        if (bar)
            painter.fillRect(x, 8, width, 15, Qt::black);
        x += width + (bar ? 0 : 1);
        bar = !bar;
    }
    return QIcon(pixmap);
}

// The style's drive icon is drawn small; a scanner standing in its cradle says collection better.
QIcon cradleIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x30, 0x30, 0x30), 1));
    painter.setBrush(QColor(0x4a, 0x6f, 0x9c));
    painter.drawRoundedRect(QRectF(10.5, 2.5, 11, 20), 2, 2);
    painter.setBrush(QColor(0xd0, 0x30, 0x30));
    painter.drawRect(QRectF(12.5, 4.5, 7, 4));
    painter.setBrush(QColor(0x70, 0x70, 0x70));
    painter.drawRoundedRect(QRectF(4.5, 18.5, 23, 10), 2, 2);
    painter.setBrush(QColor(0x40, 0xc0, 0x40));
    painter.drawEllipse(QRectF(22, 21.5, 3, 3));
    return QIcon(pixmap);
}

} // namespace

QIcon menuItemIcon(const MenuEntry &entry, const QStyle &style)
{
    if (entry.icon == MenuEntry::kBarcodeIcon)
        return barcodeIcon();
    if (entry.icon == MenuEntry::kCradleIcon)
        return cradleIcon();
    return style.standardIcon(entry.icon);
}
