// Sizes and places of the main window, the menu and the pages, in twips and pixels.
#pragma once

#include <QRect>
#include <QSize>

namespace windowlayout {

constexpr int kTwipsPerPixel = 15;
constexpr int kMainWidthTwips = 10410;
constexpr int kMainHeightTwips = 6510;
constexpr int kMenuWidthTwips = 2145;
// The menu control keeps this much of the menu window free around it.
constexpr int kMenuMarginTwips = 100;

constexpr int pixels(int twips)
{
    return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel;
}
constexpr int twips(int pixels)
{
    return pixels * kTwipsPerPixel;
}

// Inner size of the main window: 694 by 434 pixels.
QSize mainWindowSize();
int menuWidth();

// Where a page goes: right of the menu, over the rest of the main window's inner area. When
// the inner area is narrower than the menu the page keeps the width the blank page has now.
QRect pagePlacement(const QRect &menu, const QSize &mainInner, int blankPageWidth);

// The menu control inside the menu window, given that window's inner size.
QRect menuControlRect(const QSize &menuInner);

} // namespace windowlayout
