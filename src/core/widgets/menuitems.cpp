/*
 * Keeps the navigation menu in one constant table and reads it three ways: whole as a span, by
 * MenuItem, or by group and item number. The table lasts as long as the program, so the span and
 * references handed out stay valid.
 */
#include "menuitems.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<MenuEntry, 11> kEntries = {{
    {MenuItem::Default, 1, 1, "File", "Default", QStyle::SP_BrowserReload},
    {MenuItem::Open, 1, 2, "File", "Open", QStyle::SP_DialogOpenButton},
    {MenuItem::Save, 1, 3, "File", "Save", QStyle::SP_DialogSaveButton},
    {MenuItem::Exit, 1, 4, "File", "Exit", QStyle::SP_BrowserStop},
    {MenuItem::Barcode, 2, 1, "Setting", "Barcode", MenuEntry::kBarcodeIcon},
    {MenuItem::GeneralParameter, 2, 2, "Setting", "General Parameter", QStyle::SP_FileDialogDetailedView},
    {MenuItem::JobMode, 2, 3, "Setting", "Job Mode", QStyle::SP_MediaPlay},
    {MenuItem::Transmit, 3, 1, "Transmit", "Transmit", QStyle::SP_ArrowUp},
    {MenuItem::UploadData, 4, 1, "Upload", "Upload Data", QStyle::SP_ArrowDown},
    {MenuItem::Collection, 4, 2, "Upload", "Collection", MenuEntry::kCradleIcon},
    {MenuItem::Records, 4, 3, "Upload", "Records", QStyle::SP_FileDialogListView},
}};

} // namespace

std::span<const MenuEntry> menuEntries()
{
    return kEntries;
}

const MenuEntry &menuEntry(MenuItem id)
{
    // The result is dereferenced without a check for the end, so every MenuItem needs its row in
    // the table, a new enumerator included.
    return *std::find_if(kEntries.begin(), kEntries.end(), [id](const MenuEntry &e) { return e.id == id; });
}

std::optional<MenuItem> menuItemAt(int group, int item)
{
    const auto found = std::find_if(kEntries.begin(), kEntries.end(),
                                    [&](const MenuEntry &e) { return e.group == group && e.item == item; });
    // Group 4, item 2 gives Collection; group 3, item 2 matches no row and gives nothing.
    if (found == kEntries.end())
        return std::nullopt;
    return found->id;
}
