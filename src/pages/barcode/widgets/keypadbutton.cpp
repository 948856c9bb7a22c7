#include "keypadbutton.h"

#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

namespace {

constexpr int kIconSize = 14;
constexpr int kKeys = 3;
// The box's frame and inner margins on both sides, with a little to spare.
constexpr int kBoxPadding = 12;

// Three rows of three keys.
QIcon keypadIcon()
{
    QPixmap pixmap(kIconSize, kIconSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    const int pitch = kIconSize / kKeys + 1;
    for (int row = 0; row < kKeys; ++row)
        for (int column = 0; column < kKeys; ++column)
            painter.drawRect(column * pitch, row * pitch, pitch - 2, pitch - 2);
    return QIcon(pixmap);
}

} // namespace

QToolButton *makeKeypadButton(const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(keypadIcon());
    button->setIconSize(QSize(kIconSize, kIconSize));
    // Clicking it leaves the box beside it, as every other click does.
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

int hexBoxWidth(const QLineEdit *box, int characters)
{
    int widest = 0;
    for (const QChar digit : QStringLiteral("0123456789ABCDEF"))
        widest = std::max(widest, box->fontMetrics().horizontalAdvance(digit));
    return characters * widest + kBoxPadding;
}
