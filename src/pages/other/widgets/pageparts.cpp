#include "pageparts.h"

#include "windowlayout.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSize>

namespace {

constexpr int kPageWidthTwips = 8250;
constexpr int kPageHeightTwips = 6450;
constexpr int kButtonWidthTwips = 1335;
constexpr int kButtonHeightTwips = 495;

QPushButton *button(const QString &name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setFixedSize(windowlayout::pixels(kButtonWidthTwips), windowlayout::pixels(kButtonHeightTwips));
    return button;
}

} // namespace

QSize madePageSize()
{
    return {windowlayout::pixels(kPageWidthTwips), windowlayout::pixels(kPageHeightTwips)};
}

AcceptDefaultButtons makeAcceptDefaultButtons(QWidget *page)
{
    AcceptDefaultButtons buttons;
    buttons.cmdAccept = button(QStringLiteral("cmdAccept"), kAcceptCaption, page);
    buttons.cmdDefault = button(QStringLiteral("cmdDefault"), kDefaultCaption, page);
    buttons.row = new QHBoxLayout;
    buttons.row->addStretch();
    buttons.row->addWidget(buttons.cmdAccept);
    buttons.row->addWidget(buttons.cmdDefault);
    return buttons;
}
