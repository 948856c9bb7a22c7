// The icons of the navigation menu's items.
#pragma once

#include <QIcon>

class QStyle;

// Group and item counted from 1; an empty icon for any other pair.
QIcon menuItemIcon(int group, int item, const QStyle &style);
