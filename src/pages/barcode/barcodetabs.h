// The barcode page's tabs, in the order the tab strip shows them, with their captions.
#pragma once

#include <span>

namespace barcode {

// A control of the tables that stands for no byte of the image.
inline constexpr int kNoByte = -1;

enum class Tab {
    Code39,
    Interleaved25,
    Industrial25,
    Matrix25,
    ChinaPostage,
    Code128,
    Code11,
    Code93,
    MsiPlessey,
    Codabar,
    Code4,
    Ean13,
    UpcA,
    Ean8,
    UpcE,
    Isbn,
    CodeId,
    Rss14,
};

struct TabEntry
{
    Tab tab;
    const char *caption;
};

// Every tab, first to last.
std::span<const TabEntry> tabs();
const char *tabCaption(Tab tab);
// Position in the tab strip, counted from 0.
int tabIndex(Tab tab);
Tab tabAt(int index);

} // namespace barcode
