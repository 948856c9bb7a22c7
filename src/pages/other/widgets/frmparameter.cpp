/*
 * Edits the general parameters held in the settings image. refresh() fills the controls from the
 * image through controlsFor(), and accept() gathers them with readControls() and hands them to
 * store(), which either stores them or names the number it refuses. For pitch and duration the
 * text box is what counts: its slider follows the text and writes back into it, but is never read
 * when storing. Hidden controls go through the same round trip, so their settings are carried
 * along with the visible ones.
 */
#include "frmparameter.h"

#include "appstate.h"
#include "messageboxes.h"
#include "pageparts.h"
#include "seams.h"
#include "windowlayout.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>
#include <array>

using namespace generalparameters;

namespace {

constexpr int kBoxWidthTwips = 855;
constexpr int kSliderPageStep = 5;

// Names of the case-mode options, in the order of caseModeOptions().
constexpr std::array kCaseOptionNames{"optUpperCase", "optLowerCase", "optUniversal", "optALTMode"};

// A setting that is not shown still gets its box, because refresh() and readControls() use all
// three without asking which are visible.
QCheckBox *checkBox(const char *name, const FlagSetting &setting, QWidget *parent)
{
    auto *box = new QCheckBox(QString::fromLatin1(setting.caption), parent);
    box->setObjectName(QLatin1String(name));
    box->setVisible(setting.shown);
    return box;
}

} // namespace

// Leaves the controls at their initial texts; the stored values come in with activate().
frmParameter::frmParameter(AppState &state, const Seams &seams, QWidget *parent)
    : SettingPage(state, seams, parent)
{
    setObjectName(QStringLiteral("frmParameter"));
    buildControls();
    resize(madePageSize());
}

void frmParameter::buildControls()
{
    m_label1 = new QLabel(kHeading, this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    QFont large = m_label1->font();
    large.setPointSize(large.pointSize() * 2);
    large.setBold(true);
    m_label1->setFont(large);

    // The case mode takes part in refresh and Accept, but the user never sees it.
    m_frame1 = new QGroupBox(this);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    auto *caseRow = new QHBoxLayout(m_frame1);
    const std::span<const CaseModeOption> options = caseModeOptions();
    // Button n stands for options[n]. caseOption() and readControls() rely on this shared order,
    // and kCaseOptionNames needs a name for each entry.
    for (size_t n = 0; n < options.size(); ++n) {
        auto *option = new QRadioButton(QString::fromLatin1(options[n].caption), m_frame1);
        option->setObjectName(QLatin1String(kCaseOptionNames[n]));
        caseRow->addWidget(option);
        m_caseOptions.append(option);
    }
    // Looks the button up in m_caseOptions, so it has to come after the loop that fills the list.
    caseOption(CaseMode::Alt)->hide();
    m_frame1->hide();

    m_lblPitch = new QLabel(QLatin1String(kBuzzerPitch.label), this);
    m_lblPitch->setObjectName(QStringLiteral("lblPitch"));
    m_txtPitch = new QLineEdit(QLatin1String(kBuzzerPitch.initialText), this);
    m_txtPitch->setObjectName(QStringLiteral("txtPitch"));
    m_slider1 = new QSlider(Qt::Horizontal, this);
    m_slider1->setObjectName(QStringLiteral("Slider1"));

    m_lblDuration = new QLabel(QLatin1String(kBuzzerDuration.label), this);
    m_lblDuration->setObjectName(QStringLiteral("lblDuration"));
    m_txtDuration = new QLineEdit(QLatin1String(kBuzzerDuration.initialText), this);
    m_txtDuration->setObjectName(QStringLiteral("txtDuration"));
    m_slider2 = new QSlider(Qt::Horizontal, this);
    m_slider2->setObjectName(QStringLiteral("Slider2"));

    m_chkPowerOnBeeper = checkBox("chkPowerOnBeeper", kPowerOnBeeper, this);
    m_chkMachineID = checkBox("chkMachineID", kMachineIdPrefix, this);
    m_chkScanDelay = checkBox("chkScanDelay", kScanDelay, this);

    const AcceptDefaultButtons buttons = makeAcceptDefaultButtons(this);
    m_cmdAccept = buttons.cmdAccept;
    m_cmdDefault = buttons.cmdDefault;

    // Needs the initial text already in the box, as the slider takes its first position from it.
    followEachOther(m_txtPitch, m_slider1, kBuzzerPitch);
    followEachOther(m_txtDuration, m_slider2, kBuzzerDuration);

    auto *numbers = new QGridLayout;
    numbers->addWidget(m_lblPitch, 0, 0);
    numbers->addWidget(m_txtPitch, 0, 1);
    numbers->addWidget(m_slider1, 1, 0, 1, 4);
    numbers->addWidget(m_lblDuration, 2, 0);
    numbers->addWidget(m_txtDuration, 2, 1);
    numbers->addWidget(m_chkPowerOnBeeper, 2, 2);
    numbers->addWidget(m_slider2, 3, 0, 1, 4);
    // The last column holds no box or label of its own and takes the spare width, so the number
    // boxes stay beside their labels while the sliders, spanning all four columns, grow with the
    // page.
    numbers->setColumnStretch(3, 1);

    auto *page = new QVBoxLayout(this);
    page->addWidget(m_label1);
    page->addWidget(m_frame1);
    page->addLayout(numbers);
    page->addWidget(m_chkMachineID);
    page->addWidget(m_chkScanDelay);
    page->addStretch();
    page->addLayout(buttons.row);

    // The menu's focus on the page lands in the first box.
    setFocusProxy(m_txtPitch);

    connect(m_cmdAccept, &QPushButton::clicked, this, &frmParameter::accept);
    connect(m_cmdDefault, &QPushButton::clicked, this, &frmParameter::restoreDefaults);
}

// Finds the button by the position of its mode in caseModeOptions(); the result is null for a mode
// that the list does not hold.
QRadioButton *frmParameter::caseOption(CaseMode mode) const
{
    const std::span<const CaseModeOption> options = caseModeOptions();
    for (size_t n = 0; n < options.size(); ++n)
        if (options[n].mode == mode)
            return m_caseOptions.at(n);
    return nullptr;
}

// Ties a number box and its slider together in both directions. The connection keeps a reference
// to the setting, not a copy, so the setting must outlive the two controls.
void frmParameter::followEachOther(QLineEdit *box, QSlider *slider, const NumberSetting &setting)
{
    box->setAlignment(Qt::AlignRight);
    box->setFixedWidth(windowlayout::pixels(kBoxWidthTwips));
    slider->setRange(0, setting.sliderMaximum);
    slider->setSingleStep(1);
    slider->setPageStep(kSliderPageStep);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(1);
    // The connections are made only after this, so the text already in the box has to be carried
    // over by hand.
    slider->setValue(sliderPosition(box->text(), setting.sliderMaximum));

    // Setting the value from the box triggers no slider action, so the box's text is never
    // rewritten by its own change.
    connect(box, &QLineEdit::textChanged, slider,
            [slider, &setting](const QString &text) { slider->setValue(sliderPosition(text, setting.sliderMaximum)); });
    // A click, a key or the wheel writes the new place at once; a drag writes where it is let go.
    connect(slider, &QSlider::actionTriggered, box, [box, slider](int action) {
        // During a drag nothing is written yet; sliderReleased below does it once. Without this
        // test the box would change with every step of the drag.
        if (action == QAbstractSlider::SliderMove && slider->isSliderDown())
            return;
        // At this signal sliderPosition() has already moved while value() still holds the old
        // number. With the slider at 10, a page step up gives position 15 and value 10, so value()
        // would write the old number back.
        box->setText(QString::number(slider->sliderPosition()));
    });
    connect(slider, &QSlider::sliderReleased, box, [box, slider] { box->setText(QString::number(slider->value())); });
}

void frmParameter::activate()
{
    refresh();
}

// Setting a box's text also moves its slider through textChanged, so the sliders need no lines of
// their own here.
void frmParameter::refresh()
{
    const Controls controls = controlsFor(m_state.image);
    m_txtPitch->setText(controls.pitch);
    m_txtDuration->setText(controls.duration);
    // A nibble that names no option leaves the options as an earlier visit left them.
    if (controls.caseMode)
        caseOption(*controls.caseMode)->setChecked(true);
    m_chkPowerOnBeeper->setChecked(controls.powerOnBeeper);
    m_chkMachineID->setChecked(controls.machineIdPrefix);
    m_chkScanDelay->setChecked(controls.scanDelay);
}

Controls frmParameter::readControls() const
{
    Controls controls;
    controls.pitch = m_txtPitch->text();
    controls.duration = m_txtDuration->text();
    const std::span<const CaseModeOption> options = caseModeOptions();
    // Stops at the first checked option. When none is checked, caseMode is left as a new Controls
    // has it, and store() has to deal with that.
    for (size_t n = 0; n < options.size() && !controls.caseMode; ++n)
        if (m_caseOptions.at(n)->isChecked())
            controls.caseMode = options[n].mode;
    controls.powerOnBeeper = m_chkPowerOnBeeper->isChecked();
    controls.machineIdPrefix = m_chkMachineID->isChecked();
    controls.scanDelay = m_chkScanDelay->isChecked();
    return controls;
}

// The message comes first; afterwards the refused text is selected and focused, so that typing
// replaces it.
void frmParameter::refuse(QLineEdit *box)
{
    m_seams.boxes.show(kValueRangeMessage, MsgButtons::Ok, MsgIcon::None, kAppTitle);
    box->selectAll();
    box->setFocus();
}

// A refused number ends the attempt with the typed texts still in the boxes and the settings not
// marked as changed. Only a stored outcome reaches the confirmation.
void frmParameter::accept()
{
    switch (store(readControls(), m_state.image)) {
    case StoreOutcome::PitchRefused:
        refuse(m_txtPitch);
        return;
    case StoreOutcome::DurationRefused:
        refuse(m_txtDuration);
        return;
    case StoreOutcome::Stored:
        break;
    }
    // A box left empty that store() took is shown as 0, and its slider follows through
    // textChanged.
    for (QLineEdit *box : {m_txtPitch, m_txtDuration})
        if (box->text().isEmpty())
            box->setText(QStringLiteral("0"));
    m_seams.boxes.show(kAcceptedMessage, MsgButtons::Ok, MsgIcon::None, kAppTitle);
    markSettingsChanged();
}

// Takes effect in the image at once, without Accept, and discards whatever was typed but not
// accepted.
void frmParameter::restoreDefaults()
{
    if (!confirmDefault(kDefaultQuestion))
        return;
    writeFactoryValues(m_state.image);
    markSettingsChanged();
    // Comes after the write, because it reads the controls' new contents from the image.
    refresh();
}
