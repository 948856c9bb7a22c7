// The icons of the navigation menu's items.
#pragma once

#include <QIcon>

class QStyle;
struct MenuEntry;

QIcon menuItemIcon(const MenuEntry &entry, const QStyle &style);
