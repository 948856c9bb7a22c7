// Helpers for the windows laid out in twips as they were drawn: their fonts, with stand-ins of
// about the same width where those are missing, and controls placed at their given corners.
#pragma once

#include "windowlayout.h"

#include <QFont>
#include <QString>
#include <QWidget>

namespace formcontrols {

QFont sansSerif(qreal points, bool bold);
QFont arial(qreal points, bool bold);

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
