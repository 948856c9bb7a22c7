#include "windowlayout.h"

namespace windowlayout {

QSize mainWindowSize()
{
    return {pixels(kMainWidthTwips), pixels(kMainHeightTwips)};
}

int menuWidth()
{
    return pixels(kMenuWidthTwips);
}

QRect pagePlacement(const QRect &menu, const QSize &mainInner, int blankPageWidth)
{
    const int rest = mainInner.width() - menu.width();
    return {menu.left() + menu.width(), menu.top(), rest >= 0 ? rest : blankPageWidth, mainInner.height()};
}

QRect menuControlRect(const QSize &menuInner)
{
    // The margin is cut off only where there is room for it on both sides.
    const int height = twips(menuInner.height());
    const int width = twips(menuInner.width());
    const int margins = 2 * kMenuMarginTwips;
    return {pixels(kMenuMarginTwips), pixels(kMenuMarginTwips), pixels(width >= margins ? width - margins : width),
            pixels(height >= margins ? height - margins : height)};
}

} // namespace windowlayout
