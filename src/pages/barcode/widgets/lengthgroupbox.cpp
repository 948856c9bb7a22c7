/*
 * Offers two ways to enter a barcode length, a four-character and a six-character hex text, each
 * with its radio button, box and keypad button. The selected radio button decides which box is
 * enabled, while both texts are kept, set and reported. Typed keys pass through a HexBoxFilter;
 * texts from setStates() and the keypad go in through putText(), which may raise a box's limit.
 * Later typing brings the limit down again.
 */
#include "lengthgroupbox.h"

#include "groupcaption.h"
#include "hexboxfilter.h"
#include "hexdigits.h"
#include "keypadbutton.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

using namespace barcode;

namespace {

// The typing limit holds for typing only: a longer text from the keypad is shown whole, and the box
// then takes no more than it holds until it is back within the limit.
void putText(QLineEdit *box, const QString &text, int limit)
{
    // The limit is raised before the text is set, since QLineEdit cuts a text to its maximum
    // length. With a limit of 4, a six-character text sets the maximum to 6, and a text of 3 sets
    // it back to 4.
    box->setMaxLength(std::max<int>(limit, int(text.size())));
    box->setText(text);
}

void tightenLimit(QLineEdit *box, int limit)
{
    // With a limit of 4 and six characters shown, deleting one lowers the maximum to 5, and
    // deleting two more lowers it to 4, where it stays.
    box->setMaxLength(std::max<int>(limit, int(box->text().size())));
}

} // namespace

LengthGroupBox::LengthGroupBox(const LengthGroup &group, MessageBoxes &boxes, KeypadAsk askKeypad, QWidget *parent)
    : QGroupBox(kLengthGroupCaption, parent)
    , m_askKeypad(std::move(askKeypad))
{
    const QString key = QString::fromLatin1(group.key);
    setObjectName(QStringLiteral("fra%1Length").arg(key));
    // Must exist before addForm(), which fetches it through layout().
    auto *grid = new QGridLayout(this);
    grid->setColumnStretch(4, 1);
    // The name becomes part of every object name in the row: the key "Abc" gives "optAbcLength",
    // "txtAbcLength", "cmdAbcLengthPad" and "lblAbcLengthHex". The three member pointers are
    // passed by reference and set by the call.
    addForm(0, kFourCharOptionCaption, key + QStringLiteral("Length"), kFourCharLimit, m_fourOption, m_fourBox,
            m_fourPad, boxes);
    addForm(1, kSixCharOptionCaption, key + QStringLiteral("UserLength"), kSixCharLimit, m_sixOption, m_sixBox,
            m_sixPad, boxes);
    // Comes before the widths are measured, because hexBoxWidth() uses the box's own font, which
    // must be the normal one by then.
    keepOnlyCaptionBold(this);

    // Both boxes as wide as the longer one needs, so that they line up.
    const int boxWidth = hexBoxWidth(m_sixBox, kSixCharLimit);
    m_fourBox->setFixedWidth(boxWidth);
    m_sixBox->setFixedWidth(boxWidth);

    m_fourOption->setChecked(true);
    // The button was checked before the connection below exists, so the rule is applied by hand
    // once.
    applyOptionRule();
    connect(m_fourOption, &QRadioButton::toggled, this, &LengthGroupBox::applyOptionRule);
    connect(m_fourPad, &QToolButton::clicked, this, [this] { fillFromKeypad(m_fourBox, kFourCharLimit); });
    connect(m_sixPad, &QToolButton::clicked, this, [this] { fillFromKeypad(m_sixBox, kSixCharLimit); });
}

void LengthGroupBox::addForm(int row, const QString &caption, const QString &name, int limit, QRadioButton *&option,
                             QLineEdit *&box, QToolButton *&pad, MessageBoxes &boxes)
{
    option = new QRadioButton(caption, this);
    option->setObjectName(QStringLiteral("opt") + name);
    box = new QLineEdit(this);
    box->setObjectName(QStringLiteral("txt") + name);
    box->setMaxLength(limit);
    new HexBoxFilter(box, boxes);
    // textEdited comes only from the user's edits, not from setText(), so putText() does not set
    // this off.
    connect(box, &QLineEdit::textEdited, this, [box, limit] { tightenLimit(box, limit); });
    pad = makeKeypadButton(QStringLiteral("cmd") + name + QStringLiteral("Pad"), this);
    auto *hex = new QLabel(kHexLabel, this);
    hex->setObjectName(QStringLiteral("lbl") + name + QStringLiteral("Hex"));

    auto *grid = static_cast<QGridLayout *>(layout());
    grid->addWidget(option, row, 0);
    grid->addWidget(box, row, 1);
    grid->addWidget(pad, row, 2);
    grid->addWidget(hex, row, 3);
}

void LengthGroupBox::applyOptionRule()
{
    // The two radio buttons exclude each other, so one toggled signal covers both directions:
    // selecting the six-character option unchecks this one.
    const bool four = m_fourOption->isChecked();
    m_fourBox->setEnabled(four);
    m_fourPad->setEnabled(four);
    m_sixBox->setEnabled(!four);
    m_sixPad->setEnabled(!four);
}

LengthStates LengthGroupBox::states() const
{
    // Both texts are returned, that of the disabled box included; the last value tells which one
    // is selected.
    return {m_fourBox->text(), m_sixBox->text(), m_sixOption->isChecked()};
}

void LengthGroupBox::setStates(const LengthStates &states)
{
    putText(m_fourBox, states.fourChars, kFourCharLimit);
    putText(m_sixBox, states.sixChars, kSixCharLimit);
    (states.sixCharsSelected ? m_sixOption : m_fourOption)->setChecked(true);
}

void LengthGroupBox::markProblem(LengthProblem problem)
{
    QLineEdit *box = problem == LengthProblem::FourChars  ? m_fourBox
                     : problem == LengthProblem::SixChars ? m_sixBox
                                                          : nullptr;
    // Leaves the selection and the focus alone when the problem is neither of the two, as with
    // None.
    if (!box)
        return;
    box->selectAll();
    // A disabled box cannot take the focus; setFocus() leaves it where it is then.
    box->setFocus();
}

void LengthGroupBox::fillFromKeypad(QLineEdit *box, int limit)
{
    const QString result = m_askKeypad(this);
    // An empty result keeps the present text.
    if (!result.isEmpty())
        putText(box, result, limit);
}
