/*
 * Converts the pages' common size from twips to pixels and builds the button row that each page
 * adds at its bottom.
 */
#include "pageparts.h"

#include "settingpage.h"
#include "windowlayout.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSize>

namespace {

constexpr int kPageWidthTwips = 8250;
constexpr int kPageHeightTwips = 6450;

} // namespace

QSize madePageSize()
{
    return {windowlayout::pixels(kPageWidthTwips), windowlayout::pixels(kPageHeightTwips)};
}

AcceptDefaultButtons makeAcceptDefaultButtons(QWidget *page)
{
    AcceptDefaultButtons buttons;
    buttons.cmdAccept = makeSettingButton(kAcceptCaption, QStringLiteral("cmdAccept"), page);
    buttons.cmdDefault = makeSettingButton(kDefaultCaption, QStringLiteral("cmdDefault"), page);
    // Made without a parent: the caller must add it to the page's layout, which then owns it.
    buttons.row = new QHBoxLayout;
    buttons.row->addStretch();
    buttons.row->addWidget(buttons.cmdAccept);
    buttons.row->addWidget(buttons.cmdDefault);
    return buttons;
}
