/*
 * Builds a tab's widgets from the option and length tables, or a CodeIdPanel for the code
 * identifier tab, and converts between those widgets and TabControls. Widgets are kept in lists
 * that run parallel to the tables, so position n in a list, in a TabControls and in the table
 * means the same option. Enabling follows the toggled signals of master check boxes, whether a
 * click or setControls changes them. The page neither reads nor writes the settings image; its
 * owner connects the two buttons and passes the values.
 */
#include "barcodetabpage.h"

#include "codeidpanel.h"
#include "groupcaption.h"
#include "lengthgroupbox.h"
#include "settingpage.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace barcode;

namespace {

// Room kept free between the controls and the buttons below them.
constexpr int kGapAboveButtons = 4;

} // namespace

BarcodeTabPage::BarcodeTabPage(Tab tab, MessageBoxes &boxes, const KeypadAsk &askKeypad, QWidget *parent)
    : QWidget(parent)
    , m_tab(tab)
{
    const int index = tabIndex(tab);
    setObjectName(QStringLiteral("tabPage_%1").arg(index));
    m_content = new QWidget(this);
    m_cmdAccept = makeSettingButton(kAcceptCaption, QStringLiteral("cmdAccept_%1").arg(index), this);
    m_cmdDefault = makeSettingButton(kDefaultCaption, QStringLiteral("cmdDefault_%1").arg(index), this);

    if (tab == Tab::CodeId) {
        m_codeIds = new CodeIdPanel(boxes, askKeypad, m_content);
        auto *layout = new QVBoxLayout(m_content);
        layout->addWidget(m_codeIds);
        layout->addStretch();
    } else {
        buildOptions(boxes, askKeypad);
    }
    // Runs after the widgets exist and their masters are connected, so the initial values also put
    // the enabling in order.
    setControls(initialControls(tab));
}

void BarcodeTabPage::buildOptions(MessageBoxes &boxes, const KeypadAsk &askKeypad)
{
    // The loose check boxes in a column, boxes that belong together in a group box each, the option
    // groups in a column of their own, and the length group across the foot.
    m_top = new QHBoxLayout;
    addCheckBoxes(*m_top);
    const QList<QGroupBox *> groupBoxes = addOptionGroups(*m_top);

    auto *content = new QVBoxLayout(m_content);
    content->addLayout(m_top);
    const LengthGroup *lengths = lengthGroupOf(m_tab);
    if (lengths) {
        m_lengths = new LengthGroupBox(*lengths, boxes, askKeypad, m_content);
        content->addWidget(m_lengths);
    }
    content->addStretch();

    // Masters are looked up by name among the finished check boxes, so this waits until all of
    // them exist; a master may therefore stand after its dependents in the table. The index n
    // pairs each table entry with its widget, which holds only while both come in the same order.
    const QList<const CheckOption *> options = checkOptionsOf(m_tab);
    for (int n = 0; n < options.size(); ++n)
        followMaster(options[n]->master, m_checks[n]);
    const QList<const OptionGroup *> groups = optionGroupsOf(m_tab);
    for (int n = 0; n < groups.size(); ++n)
        followMaster(groups[n]->master, groupBoxes[n]);
    // The whole length group box is the dependent here: disabling it disables every control inside
    // it.
    if (lengths)
        followMaster(lengths->master, m_lengths);
}

void BarcodeTabPage::addCheckBoxes(QBoxLayout &top)
{
    auto *loose = new QVBoxLayout;
    top.addLayout(loose);
    // Group boxes made so far on this tab. Options with the same group caption share one box, even
    // if other options stand between them in the table.
    QList<QGroupBox *> groups;
    for (const CheckOption *option : checkOptionsOf(m_tab)) {
        QWidget *holder = m_content;
        QBoxLayout *column = loose;
        if (option->group) {
            const QString caption = QString::fromLatin1(option->group);
            auto found = std::find_if(groups.begin(), groups.end(),
                                      [&](const QGroupBox *group) { return group->title() == caption; });
            if (found == groups.end()) {
                // The object name is the caption without its spaces: "Check Digit" gives
                // "fraCheckDigit".
                QGroupBox *group =
                    makeGroupBox(caption, QStringLiteral("fra") + QString(caption).remove(u' '), m_content);
                group->setLayout(new QVBoxLayout);
                top.addWidget(group, 0, Qt::AlignTop);
                groups.append(group);
                // Appending may move the list's storage, so the iterator is taken afresh.
                found = groups.end() - 1;
            }
            holder = *found;
            // The cast relies on every group box made here having a QVBoxLayout.
            column = static_cast<QBoxLayout *>(holder->layout());
        }
        auto *check = new QCheckBox(QString::fromLatin1(option->caption), holder);
        check->setObjectName(QString::fromLatin1(option->name));
        column->addWidget(check);
        // Appended in table order whichever column the box went into; controls(), setControls()
        // and buildOptions() count on that.
        m_checks.append(check);
    }
    loose->addStretch();
    // The stretch and the fonts wait until the groups are full: a stretch added earlier would
    // stand between check boxes, and keepOnlyCaptionBold() reaches only children that already
    // exist.
    for (QGroupBox *group : groups) {
        static_cast<QBoxLayout *>(group->layout())->addStretch();
        keepOnlyCaptionBold(group);
    }
}

QList<QGroupBox *> BarcodeTabPage::addOptionGroups(QBoxLayout &top)
{
    QList<QGroupBox *> groupBoxes;
    auto *column = new QVBoxLayout;
    for (const OptionGroup *group : optionGroupsOf(m_tab)) {
        QGroupBox *box = makeGroupBox(QString::fromLatin1(group->caption), QString::fromLatin1(group->name), m_content);
        auto *layout = new QVBoxLayout(box);
        // Radio buttons with the same parent exclude one another, so the box around each group
        // keeps its selection apart from the other groups.
        QList<QRadioButton *> choices;
        for (const OptionChoice &choice : group->choices) {
            auto *option = new QRadioButton(QString::fromLatin1(choice.caption), box);
            option->setObjectName(QString::fromLatin1(choice.name));
            layout->addWidget(option);
            choices.append(option);
        }
        keepOnlyCaptionBold(box);
        column->addWidget(box);
        groupBoxes.append(box);
        m_choices.append(choices);
    }
    column->addStretch();
    // Without option groups the column was never given to a layout, so it is deleted here, and a
    // stretch takes the spare width in its place.
    if (groupBoxes.isEmpty()) {
        delete column;
        top.addStretch(1);
    } else {
        top.addLayout(column, 1);
    }
    return groupBoxes;
}

QCheckBox *BarcodeTabPage::checkNamed(const char *name) const
{
    // Compares object names, which addCheckBoxes() took from the table; a name from another tab is
    // not found.
    for (QCheckBox *check : m_checks)
        if (check->objectName() == QLatin1String(name))
            return check;
    return nullptr;
}

// The dependent is enabled while its master is checked, whoever changes the master.
void BarcodeTabPage::followMaster(const char *master, QWidget *dependent)
{
    if (!master)
        return;
    QCheckBox *check = checkNamed(master);
    Q_ASSERT(check);
    if (!check)
        return;
    // The signal reports only changes, so the line after it sets the present state. Only the check
    // mark of the master counts, not whether the master is itself enabled.
    connect(check, &QCheckBox::toggled, dependent, &QWidget::setEnabled);
    dependent->setEnabled(check->isChecked());
}

TabControls BarcodeTabPage::controls() const
{
    TabControls controls;
    // Disabled boxes are read like enabled ones: a dependent keeps its check mark while its master
    // is off.
    for (QCheckBox *check : m_checks)
        controls.options.checked.append(check->isChecked());
    for (const QList<QRadioButton *> &choices : m_choices) {
        // Stays -1 while no button of the group is checked, as before the first selection is set.
        int selected = -1;
        for (int n = 0; n < choices.size(); ++n)
            if (choices[n]->isChecked())
                selected = n;
        controls.options.selected.append(selected);
    }
    if (m_lengths)
        controls.lengths = m_lengths->states();
    if (m_codeIds)
        controls.codeIds = m_codeIds->states();
    return controls;
}

void BarcodeTabPage::setControls(const TabControls &controls)
{
    // Values missing from a shorter list count as unchecked.
    for (int n = 0; n < m_checks.size(); ++n)
        m_checks[n]->setChecked(controls.options.checked.value(n));
    for (int n = 0; n < m_choices.size(); ++n) {
        const int selected = controls.options.selected.value(n, -1);
        // A selection of -1 or beyond the choices leaves the group as it is. Checking one button
        // unchecks its neighbours, so nothing has to be cleared first.
        if (selected >= 0 && selected < m_choices[n].size())
            m_choices[n][selected]->setChecked(true);
    }
    if (m_lengths && controls.lengths)
        m_lengths->setStates(*controls.lengths);
    if (m_codeIds)
        m_codeIds->setStates(controls.codeIds);
}

void BarcodeTabPage::markLengthProblem(LengthProblem problem)
{
    if (m_lengths)
        m_lengths->markProblem(problem);
}

void BarcodeTabPage::arrange(int pageWidth, const QPoint &acceptAt, const QPoint &defaultAt)
{
    m_cmdAccept->move(acceptAt);
    m_cmdDefault->move(defaultAt);
    // The higher of the two buttons bounds the controls: with tops at 340 and 344 the content is
    // 336 pixels high. Buttons nearer the top than the gap give a negative room, which becomes a
    // height of 0 below.
    const int room = std::min(acceptAt.y(), defaultAt.y()) - kGapAboveButtons;
    if (m_top) {
        const QMargins margins = m_content->layout()->contentsMargins();
        // Measured side by side every time. A stacked layout reports a narrower width, so
        // measuring it as it stands could switch the direction back and forth between calls. The
        // code identifier tab has no m_top and skips this.
        m_top->setDirection(QBoxLayout::LeftToRight);
        if (m_top->sizeHint().width() > pageWidth - margins.left() - margins.right())
            m_top->setDirection(QBoxLayout::TopToBottom);
    }
    m_content->setGeometry(0, 0, pageWidth, std::max(0, room));
}
