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

} // namespace

QIcon menuItemIcon(const MenuEntry &entry, const QStyle &style)
{
    if (entry.icon == MenuEntry::kBarcodeIcon)
        return barcodeIcon();
    return style.standardIcon(entry.icon);
}
