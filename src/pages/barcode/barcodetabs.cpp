/*
 * Holds the tab strip as one constant table and converts between a tab, its position and its
 * caption. The conversions are plain casts and array accesses with no search, which works only
 * because the table follows the enumeration order.
 */
#include "barcodetabs.h"

#include <QtGlobal>
#include <array>

namespace barcode {

namespace {

constexpr std::array kTabs{
    TabEntry{Tab::Code39, "Code 39 / Code 32"},
    TabEntry{Tab::Interleaved25, "Interleaved 2 of 5"},
    TabEntry{Tab::Industrial25, "Industrial 2 of 5 / IATA"},
    TabEntry{Tab::Matrix25, "Matrix 2 of 5"},
    TabEntry{Tab::ChinaPostage, "China Postage"},
    TabEntry{Tab::Code128, "Code 128"},
    TabEntry{Tab::Code11, "Code 11"},
    TabEntry{Tab::Code93, "Code 93"},
    TabEntry{Tab::MsiPlessey, "MSI- PLESSEY"},
    TabEntry{Tab::Codabar, "CODABAR / NW7"},
    TabEntry{Tab::Code4, "CODE 4"},
    TabEntry{Tab::Ean13, "EAN-13/ JAN-13"},
    TabEntry{Tab::UpcA, "UPC-A"},
    TabEntry{Tab::Ean8, "EAN-8 / JAN-8"},
    TabEntry{Tab::UpcE, "UPC-E"},
    TabEntry{Tab::Isbn, "ISBN/ISSN"},
    TabEntry{Tab::CodeId, "Code ID Setting"},
    TabEntry{Tab::Rss14, "RSS-14"},
};

// The enumeration counts the tabs in strip order, so a tab's value is its index.
constexpr bool inStripOrder()
{
    for (std::size_t n = 0; n < kTabs.size(); ++n)
        if (int(kTabs[n].tab) != int(n))
            return false;
    return true;
}
// A row out of place stops the build here; without this, tabCaption would give the caption of
// another tab. A new tab needs its row at the matching position.
static_assert(inStripOrder());

} // namespace

std::span<const TabEntry> tabs()
{
    return kTabs;
}

const char *tabCaption(Tab tab)
{
    return kTabs[tabIndex(tab)].caption;
}

int tabIndex(Tab tab)
{
    return int(tab);
}

Tab tabAt(int index)
{
    // Checked in debug builds only, so the caller must keep index within 0 to 17.
    Q_ASSERT(index >= 0 && index < int(kTabs.size()));
    return kTabs[index].tab;
}

} // namespace barcode
