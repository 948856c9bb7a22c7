/*
 * Shows one check box, hex box and keypad button per code identifier row, and keeps two rules: an
 * unchecked row has an empty, disabled box, and a text that duplicates another row's is reported
 * and cleared. The duplicate check runs when the focus leaves a box, after the keypad, and before
 * a key goes into a full box. Handlers carry the row's index and look the row up in m_rows, so the
 * index must match codeIdRows().
 */
#include "codeidpanel.h"

#include "hexboxfilter.h"
#include "hexdigits.h"
#include "messageboxes.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

using namespace barcode;

CodeIdPanel::CodeIdPanel(MessageBoxes &boxes, KeypadAsk askKeypad, QWidget *parent)
    : QWidget(parent)
    , m_boxes(boxes)
    , m_askKeypad(std::move(askKeypad))
{
    setObjectName(QStringLiteral("codeIds"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    const int count = int(codeIdRows().size());
    // Fills downwards, then to the right: with five rows per column, index 7 goes to row 2 of
    // column 1, both counted from 0.
    for (int n = 0; n < count; ++n)
        grid->addWidget(makeRow(n, boxes), n % kCodeIdRowsPerColumn, n / kCodeIdRowsPerColumn);
    for (int column = 0; column * kCodeIdRowsPerColumn < count; ++column)
        grid->setColumnStretch(column, 1);
    setStates(initialCodeIds());
}

QWidget *CodeIdPanel::makeRow(int n, MessageBoxes &boxes)
{
    auto *cell = new QWidget(this);
    Row row;
    row.check = new QCheckBox(QString::fromLatin1(codeIdRows()[n].caption), cell);
    row.check->setObjectName(QStringLiteral("chkCodeID_%1").arg(n));
    row.box = new QLineEdit(cell);
    row.box->setObjectName(QStringLiteral("txtCodeID_%1").arg(n));
    row.box->setMaxLength(kCodeIdLimit);
    row.box->setAlignment(Qt::AlignCenter);
    // With a widest digit of 8 pixels and a limit of 2 this gives 2 * 8 + 12 = 28 pixels.
    row.box->setFixedWidth(hexBoxWidth(row.box, kCodeIdLimit));
    row.pad = makeKeypadButton(QStringLiteral("cmdCodeIDPad_%1").arg(n), cell);
    auto *hex = new QLabel(kHexLabel, cell);

    auto *line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(row.box);
    line->addWidget(row.pad);
    line->addWidget(hex);
    line->addStretch();
    auto *layout = new QVBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(row.check);
    layout->addLayout(line);

    // Disables the check box only; the hex box and the keypad button follow the check mark through
    // rowChecked(). setStates() can still check such a row, as setChecked() works on disabled
    // boxes too.
    if (!codeIdRowUsable(n))
        row.check->setEnabled(false);
    // A key typed into a full box first has the box's text checked against the others.
    new HexBoxFilter(row.box, boxes, [this, n] {
        if (m_rows.at(n).box->text().size() >= kCodeIdLimit)
            checkDuplicate(n);
    });
    row.box->installEventFilter(this);
    connect(row.check, &QCheckBox::toggled, this, [this, n](bool checked) { rowChecked(n, checked); });
    connect(row.pad, &QToolButton::clicked, this, [this, n] { fillFromKeypad(n); });
    // Rows are made in ascending order and appended once each, which keeps n valid as the index in
    // the handlers above.
    m_rows.append(row);
    return cell;
}

QList<CodeIdState> CodeIdPanel::states() const
{
    QList<CodeIdState> states;
    for (const Row &row : m_rows)
        states.append({row.check->isChecked(), row.box->text()});
    return states;
}

void CodeIdPanel::setStates(const QList<CodeIdState> &states)
{
    for (int n = 0; n < m_rows.size(); ++n) {
        const CodeIdState state = states.value(n);
        // The text goes in before the check mark, and rowChecked() has the last word: a state that
        // is unchecked but carries "1A" ends with an empty box.
        m_rows[n].box->setText(state.text);
        m_rows[n].check->setChecked(state.checked);
        // The rule runs on every change; here it also sets the rows that did not change.
        rowChecked(n, m_rows[n].check->isChecked());
    }
}

void CodeIdPanel::rowChecked(int n, bool checked)
{
    const Row &row = m_rows.at(n);
    // Emptied before it is disabled, so that the focus leaving it finds nothing to compare.
    if (!checked)
        row.box->clear();
    row.box->setEnabled(checked);
    row.pad->setEnabled(checked);
}

void CodeIdPanel::fillFromKeypad(int n)
{
    const QString result = m_askKeypad(this);
    // An empty result keeps the present text. The key filter sees only key presses, so a text set
    // here needs the duplicate check that follows.
    if (!result.isEmpty())
        m_rows.at(n).box->setText(codeIdFromKeypad(result));
    checkDuplicate(n);
}

void CodeIdPanel::checkDuplicate(int n)
{
    if (!duplicateOf(states(), n))
        return;
    m_boxes.show(kDuplicateCodeIdMessage, MsgButtons::Ok, MsgIcon::Warning, kAppTitle);
    // Only the row being left or filled is cleared; the other row keeps its text. The focus
    // returns to the emptied box for a new entry.
    m_rows.at(n).box->clear();
    m_rows.at(n).box->setFocus();
}

bool CodeIdPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        // Focus that goes to a message box or another window is not the user leaving the box.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        const bool left = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
        for (int n = 0; n < m_rows.size() && left; ++n)
            if (watched == m_rows.at(n).box)
                checkDuplicate(n);
    }
    // The focus event is only observed: the base class returns false, so it still reaches the box.
    return QWidget::eventFilter(watched, event);
}
