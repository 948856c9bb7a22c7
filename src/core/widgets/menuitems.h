// The navigation menu's groups and items: the one table that the menu, its icons and the page wiring read.
#pragma once

#include <QStyle>
#include <optional>
#include <span>

enum class MenuItem {
    Default,
    Open,
    Save,
    Exit,
    Barcode,
    GeneralParameter,
    JobMode,
    Transmit,
    UploadData,
    Collection,
    Records,
};

struct MenuEntry
{
    // The icons drawn by the program rather than taken from the style.
    static constexpr QStyle::StandardPixmap kBarcodeIcon = QStyle::SP_CustomBase;
    static constexpr QStyle::StandardPixmap kCradleIcon = QStyle::StandardPixmap(QStyle::SP_CustomBase + 1);

    MenuItem id;
    int group; // counted from 1
    int item;  // counted from 1 within its group
    const char *groupCaption;
    const char *caption;
    QStyle::StandardPixmap icon;
};

// Every entry, group by group, in the order the menu shows them.
std::span<const MenuEntry> menuEntries();
const MenuEntry &menuEntry(MenuItem id);
// The item at group and item as the menu control reports them; nothing for any other pair.
std::optional<MenuItem> menuItemAt(int group, int item);
