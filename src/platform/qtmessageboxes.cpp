/*
 * Maps the request to a QMessageBox, widens it for its title and blocks in exec() until the user
 * answers. The button pressed is then mapped back to a MsgAnswer. The text goes through laidOut()
 * first, so that names and paths stay in one piece.
 */
#include "qtmessageboxes.h"

#include "messageboxtext.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace {

QMessageBox::StandardButtons standardButtons(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok:
        return QMessageBox::Ok;
    case MsgButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    // None of the enumerators gets here; this covers a value outside the enum.
    return QMessageBox::Ok;
}

QMessageBox::Icon boxIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::None:
        return QMessageBox::NoIcon;
    case MsgIcon::Error:
        return QMessageBox::Critical;
    case MsgIcon::Warning:
        return QMessageBox::Warning;
    case MsgIcon::Information:
        return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

// The title bar's icon and buttons beside the title, in lines of the box's font.
constexpr int kTitleBarExtraLines = 6;

void widenForTitle(QMessageBox &box, const QString &title)
{
    // The widening relies on the box being laid out in a grid; with another layout it keeps its
    // usual width.
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    const int width = QtMessageBoxes::titleBarWidth(QFontMetrics(box.font()), title);
    // An item of no height in a new last row, across all columns: it forces the box to at least
    // this width without adding anything visible.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

} // namespace

MsgAnswer QtMessageBoxes::show(const QString &text, MsgButtons buttons, MsgIcon icon, const QString &title)
{
    QMessageBox box(boxIcon(icon), title, text, standardButtons(buttons), QApplication::activeWindow());
    // Text such as "<b>" is shown as written instead of being taken for markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(messageboxtext::laidOut(text));
    widenForTitle(box, title);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return MsgAnswer::Yes;
    case QMessageBox::No:
        return MsgAnswer::No;
    case QMessageBox::Ok:
        return MsgAnswer::Ok;
    default:
        // Cancel ends here, as does any result other than the three above; a box with only an Ok
        // button can answer nothing but Ok.
        return buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::Cancel;
    }
}

int QtMessageBoxes::titleBarWidth(const QFontMetrics &metrics, const QString &title)
{
    // A title 100 pixels wide in a font 16 pixels high needs 100 + 6 * 16 = 196 pixels.
    return metrics.horizontalAdvance(title) + kTitleBarExtraLines * metrics.height();
}

void QtMessageBoxes::beep()
{
    QApplication::beep();
}
