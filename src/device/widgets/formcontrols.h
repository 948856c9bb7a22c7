// Helpers for the windows laid out in twips as they were drawn: their fonts, with stand-ins of
// about the same width where those are missing, and controls placed at their given corners.
#pragma once

#include "windowlayout.h"

#include <QDialog>
#include <QFont>
#include <QString>
#include <QWidget>
#include <optional>

class QKeyEvent;
class QPushButton;

namespace formcontrols {

// A fixed dialog without minimise and maximise buttons, as the maintenance dialogs are drawn.
inline constexpr Qt::WindowFlags kFixedDialog =
    Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
// Names the dialog, gives it its caption and size in twips, and Arial 9.75 bold for its captions.
void setUpFixedDialog(QDialog &dialog, const QString &name, const QString &caption, int widthTwips, int heightTwips);

struct OkCancel
{
    QPushButton *ok;
    QPushButton *cancel;
};
// The dialog's "OK" (the default button) and "Cancel", each placed at its top left corner in twips.
OkCancel addOkCancel(QDialog &dialog, QPoint okTwips, QPoint cancelTwips);

QFont sansSerif(qreal points, bool bold);
QFont arial(qreal points, bool bold);

// The character code a key press types, for the password boxes' key filters: 8 for Backspace, -1
// for a press that types more than one character; nothing for the keys that only move, delete or
// work the dialog, which pass unjudged.
std::optional<int> typedCode(const QKeyEvent &event);

// Names the control, gives it its natural size and puts its top left corner at the given twips.
template <class T>
T *placed(T *widget, const QString &name, int leftTwips, int topTwips)
{
    widget->setObjectName(name);
    widget->adjustSize();
    widget->move(windowlayout::pixels(leftTwips), windowlayout::pixels(topTwips));
    return widget;
}

} // namespace formcontrols
