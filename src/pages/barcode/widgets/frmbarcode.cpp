/*
 * Holds one BarcodeTabPage per entry of tabs() and carries values between it and the image in the
 * application state. Activating the page or changing the tab refreshes the current tab from the
 * image, Accept writes that tab back, and Default changes only the controls. The tab index is the
 * common key, so tabIndex() must give each entry's place in tabs(). The button places are fixed
 * against the tab control and converted to each page's own coordinates.
 */
#include "frmbarcode.h"

#include "appstate.h"
#include "barcodetabpage.h"
#include "messageboxes.h"
#include "multirowtabs.h"
#include "seams.h"
#include "windowlayout.h"

#include <QPushButton>

using namespace barcode;

namespace {

// The size the page is made with, before the main window places it.
constexpr int kPageWidthTwips = 7950;
constexpr int kPageHeightTwips = 6510;
// Also taken off the tab control's width, so that it ends at the page's right edge.
constexpr int kTabControlLeftTwips = 50;
// Where Accept and Default stand on every tab, measured from the tab control's corner.
constexpr int kAcceptLeftTwips = 3780;
constexpr int kDefaultLeftTwips = 5775;
constexpr int kButtonsTopTwips = 5160;

} // namespace

frmBarcode::frmBarcode(AppState &state, const Seams &seams, QWidget *parent)
    : SettingPage(state, seams, parent)
{
    setObjectName(QStringLiteral("frmBarcode"));
    m_sstab1 = new MultiRowTabs(this);
    m_sstab1->setObjectName(QStringLiteral("SSTab1"));
    // The keypad is asked through the member, so that a test may replace it after construction.
    const KeypadAsk ask = [this](QWidget *keypadParent) { return askKeypad(keypadParent); };
    for (const TabEntry &entry : tabs()) {
        auto *page = new BarcodeTabPage(entry.tab, seams.boxes, ask, nullptr);
        m_sstab1->addTab(page, QString::fromLatin1(entry.caption));
        m_pages.append(page);
        // Used later as an index into m_pages, which is filled in the order of tabs().
        const int index = tabIndex(entry.tab);
        connect(page->acceptButton(), &QPushButton::clicked, this, [this, index] { accept(index); });
        connect(page->defaultButton(), &QPushButton::clicked, this, [this, index] { resetToDefaults(index); });
    }
    m_sstab1->setCurrentIndex(0);
    // Connected after the first tab is selected, so construction reads nothing from the image;
    // activate() does the first refresh.
    connect(m_sstab1, &MultiRowTabs::currentChanged, this, &frmBarcode::refresh);
    resize(windowlayout::pixels(kPageWidthTwips), windowlayout::pixels(kPageHeightTwips));
    // Called directly because Qt holds back the resize event of a widget that is not yet shown.
    placeTabControl();
}

void frmBarcode::activate()
{
    refresh(m_sstab1->currentIndex());
}

void frmBarcode::showFirstTab()
{
    m_sstab1->setCurrentIndex(0);
}

void frmBarcode::resizeEvent(QResizeEvent *event)
{
    SettingPage::resizeEvent(event);
    placeTabControl();
}

void frmBarcode::placeTabControl()
{
    const int left = windowlayout::pixels(kTabControlLeftTwips);
    // The width is held at 0 when the page is narrower than the left margin.
    m_sstab1->setGeometry(left, 0, std::max(0, width() - left), height());
    for (int n = 0; n < m_pages.size(); ++n)
        placeButtons(n);
}

void frmBarcode::placeButtons(int index)
{
    const QRect pages = m_sstab1->pageArea();
    const QPoint corner = pages.topLeft();
    const int top = windowlayout::pixels(kButtonsTopTwips);
    // The places count from the tab control's corner, but a button moves within its page, which
    // begins at pageArea(). With that corner at (2, 60), a top of 344 becomes 284.
    m_pages.at(index)->arrange(pages.width(), QPoint(windowlayout::pixels(kAcceptLeftTwips), top) - corner,
                               QPoint(windowlayout::pixels(kDefaultLeftTwips), top) - corner);
}

void frmBarcode::refresh(int index)
{
    if (index < 0 || index >= m_pages.size())
        return;
    placeButtons(index);
    BarcodeTabPage *page = m_pages.at(index);
    // The present controls go in as well, because options that match nothing in the image keep
    // what is shown.
    page->setControls(refreshTab(page->tab(), m_state.image, page->controls()));
}

void frmBarcode::accept(int index)
{
    BarcodeTabPage *page = m_pages.at(index);
    const TabAccept result = acceptTab(page->tab(), page->controls(), m_state.image);
    // What was written before a failed length check stays written.
    m_state.image = result.image;
    // Only a passed check gets beyond this branch to markSettingsChanged() and the confirmation.
    // The box is marked after the message, so that it is ready for correction when the message
    // closes.
    if (result.problem != LengthProblem::None) {
        m_seams.boxes.show(lengthProblemText(result.problem), MsgButtons::Ok, MsgIcon::Warning, kAppTitle);
        page->markLengthProblem(result.problem);
        return;
    }
    markSettingsChanged();
    m_seams.boxes.show(kAcceptedMessage, MsgButtons::Ok, MsgIcon::Information, kAppTitle);
}

void frmBarcode::resetToDefaults(int index)
{
    if (!confirmDefault(kBarcodeDefaultQuestion))
        return;
    BarcodeTabPage *page = m_pages.at(index);
    // The image keeps its old values until Accept. Changing tabs and coming back before that
    // refreshes the controls from the image again.
    page->setControls(defaultControls(page->tab()));
}
