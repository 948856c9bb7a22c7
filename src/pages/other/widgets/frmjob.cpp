/*
 * Offers the job modes as radio buttons and writes the chosen one into the settings image.
 * Selecting another option reaches focusStep() through the button group's signal, which sets the
 * label, the picture and m_currentMode together. The image changes only in accept(), which stores
 * m_currentMode, and in restoreDefaults(). Each activation reads the image again, so a selection
 * that was not accepted is dropped.
 */
#include "frmjob.h"

#include "appstate.h"
#include "messageboxes.h"
#include "modepictures.h"
#include "pageparts.h"
#include "scanmodes.h"
#include "seams.h"
#include "windowlayout.h"

#include <QButtonGroup>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

using namespace scanmodes;

namespace {

const QString kGroupCaption = QStringLiteral("Job Mode Selection");
// Between the option group and the mode label.
constexpr int kModeGapTwips = 300;
// The options of the group, row by row, as mode indices.
constexpr std::array kFirstRow{0, 2, 3, 1};
// Together the two rows must place each mode index once, since the options get their grid cells
// from here alone. Options that are not offered have cells too but stay hidden.
constexpr std::array kSecondRow{5, 6, 7, 8, 4};

} // namespace

// The controls must exist before the stored mode is shown, since showStoredMode() works on the
// options, the label and the picture.
frmJob::frmJob(AppState &state, const Seams &seams, QWidget *parent)
    : SettingPage(state, seams, parent)
{
    setObjectName(QStringLiteral("frmJob"));
    buildControls();
    resize(madePageSize());
    showStoredMode();
}

void frmJob::buildControls()
{
    m_frame1 = new QGroupBox(kGroupCaption, this);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    // Set explicitly, so that the options keep it under the caption's larger font.
    QFont normal = m_frame1->font();
    normal.setPointSizeF(normal.pointSizeF());
    normal.setBold(false);
    QFont caption = normal;
    // Half as large again in whole points, rounded down: 9 points give 27 / 2 = 13.
    caption.setPointSize(caption.pointSize() * 3 / 2);
    caption.setBold(true);
    m_frame1->setFont(caption);

    m_modes = new QButtonGroup(this);
    for (const ScanMode &mode : scanModes()) {
        auto *option = new QRadioButton(QLatin1String(mode.caption), m_frame1);
        option->setObjectName(QStringLiteral("Option1_%1").arg(mode.index));
        option->setFont(normal);
        option->setVisible(mode.offered);
        // The button id and the position in m_option1 are both the mode index, so the id that
        // idToggled reports can go straight to focusStep().
        m_modes->addButton(option, mode.index);
        m_option1.append(option);
    }
    auto *options = new QGridLayout(m_frame1);
    for (size_t column = 0; column < kFirstRow.size(); ++column)
        options->addWidget(m_option1.at(kFirstRow[column]), 0, int(column));
    for (size_t column = 0; column < kSecondRow.size(); ++column)
        options->addWidget(m_option1.at(kSecondRow[column]), 1, int(column));
    // Column 5, one past the longest row, holds no option and takes the spare width, which keeps
    // the options packed at the left.
    options->setColumnStretch(int(kSecondRow.size()), 1);

    m_lblMode = new QLabel(modeLabel(0), this);
    m_lblMode->setObjectName(QStringLiteral("lblMode"));
    QFont bold = normal;
    bold.setBold(true);
    m_lblMode->setFont(bold);
    m_lblMode->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // As wide as the widest label, so that the picture box stays put whatever the label says.
    int labelWidth = 0;
    for (const ScanMode &mode : scanModes())
        labelWidth = std::max(labelWidth, QFontMetrics(bold).horizontalAdvance(modeLabel(mode.index)));
    m_lblMode->setFixedWidth(labelWidth + m_lblMode->margin() * 2 + 2);

    m_picture1 = new QLabel(this);
    m_picture1->setObjectName(QStringLiteral("Picture1"));
    m_picture1->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_picture1->setLineWidth(1);
    // One pixel more on each side for the frame line, so that the picture is not cut.
    m_picture1->setFixedSize(kModePictureSize + QSize(2, 2));
    m_picture1->setPixmap(modePicture(0));

    const AcceptDefaultButtons buttons = makeAcceptDefaultButtons(this);
    m_cmdAccept = buttons.cmdAccept;
    m_cmdDefault = buttons.cmdDefault;

    auto *mode = new QHBoxLayout;
    mode->addStretch();
    mode->addWidget(m_lblMode, 0, Qt::AlignTop);
    mode->addWidget(m_picture1);
    mode->addStretch();

    auto *page = new QVBoxLayout(this);
    page->addWidget(m_frame1);
    page->addSpacing(windowlayout::pixels(kModeGapTwips));
    page->addLayout(mode);
    page->addStretch();
    page->addLayout(buttons.row);

    // A click, an arrow key or the refresh: whichever way an option is selected, it shows.
    connect(m_modes, &QButtonGroup::idToggled, this, [this](int index, bool checked) {
        // Changing the selection signals twice, once for the option that loses the mark and once
        // for the one that gains it; only the second names the new mode.
        if (checked)
            focusStep(index);
    });
    connect(m_cmdAccept, &QPushButton::clicked, this, &frmJob::accept);
    connect(m_cmdDefault, &QPushButton::clicked, this, &frmJob::restoreDefaults);
}

void frmJob::showStoredMode()
{
    const quint8 stored = storedMode(m_state.image);
    if (isMode(stored)) {
        m_option1.at(stored)->setChecked(true);
        // Checking an option that is already checked sends no signal, so the label, the picture
        // and m_currentMode are set here directly.
        focusStep(stored);
        return;
    }
    // No option stands for the byte: none is selected, and Accept gives the byte back as it was.
    if (QAbstractButton *checked = m_modes->checkedButton()) {
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted for this one step.
        m_modes->setExclusive(false);
        checked->setChecked(false);
        m_modes->setExclusive(true);
    }
    m_lblMode->clear();
    m_picture1->clear();
    // Kept even though it names no mode: a stored 200 stays 200 if the user accepts without
    // choosing an option.
    m_currentMode = stored;
}

void frmJob::activate()
{
    showStoredMode();
    focusOption(m_currentMode);
}

void frmJob::focusOption(int index)
{
    // A hidden option cannot hold the focus; the page keeps it then.
    QRadioButton *option = isMode(index) && scanModes()[index].offered ? m_option1.at(index) : nullptr;
    // The proxy sends later focus on the page to the selected option. A null proxy removes an
    // earlier one, so that focus does not go to an option that is no longer current.
    setFocusProxy(option);
    if (option)
        option->setFocus();
}

void frmJob::focusStep(int index)
{
    m_lblMode->setText(modeLabel(index));
    m_picture1->setPixmap(modePicture(index));
    m_currentMode = quint8(index);
}

void frmJob::accept()
{
    storeMode(m_state.image, m_currentMode);
    m_seams.boxes.show(kAcceptedMessage, MsgButtons::Ok, MsgIcon::None, kAppTitle);
    markSettingsChanged();
}

// Writes the factory mode to the image at once, without waiting for Accept. Declining the question
// leaves both image and page as they were.
void frmJob::restoreDefaults()
{
    if (!confirmDefault(kDefaultQuestion))
        return;
    m_option1.at(kFactoryMode)->setChecked(true);
    storeMode(m_state.image, kFactoryMode);
    // Needed when the factory option was already checked, as setChecked() then signals nothing.
    focusStep(kFactoryMode);
    focusOption(kFactoryMode);
}
