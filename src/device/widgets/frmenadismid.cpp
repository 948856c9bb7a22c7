#include "frmenadismid.h"

#include "appstate.h"
#include "formcontrols.h"
#include "seams.h"
#include "uploadflags.h"

#include <QPushButton>
#include <QRadioButton>

namespace {

const QString kCaption = QStringLiteral("     Orvix Utility: Enable/Disable Download Data With Machine ID");
constexpr int kWidthTwips = 5655;
constexpr int kHeightTwips = 2610;
constexpr int kButtonWidthTwips = 1215;
constexpr int kButtonHeightTwips = 375;

} // namespace

frmEnaDisMID::frmEnaDisMID(AppState &state, const Seams &seams, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_state(state)
    , m_store(seams.store)
{
    setObjectName(QStringLiteral("frmEnaDisMID"));
    setWindowTitle(kCaption);
    setFont(formcontrols::arial(9.75, true));
    setFixedSize(windowlayout::pixels(kWidthTwips), windowlayout::pixels(kHeightTwips));
    buildControls();
}

void frmEnaDisMID::buildControls()
{
    using formcontrols::placed;
    m_optEnable = placed(new QRadioButton(QStringLiteral("Enable"), this), QStringLiteral("optEnable"), 2010, 330);
    m_optDisable = placed(new QRadioButton(QStringLiteral("Disable"), this), QStringLiteral("optDisable"), 2010, 990);

    const QSize buttonSize(windowlayout::pixels(kButtonWidthTwips), windowlayout::pixels(kButtonHeightTwips));
    m_cmdOK = placed(new QPushButton(QStringLiteral("OK"), this), QStringLiteral("cmdOK"), 1290, 1740);
    m_cmdCancel = placed(new QPushButton(QStringLiteral("Cancel"), this), QStringLiteral("cmdCancel"), 3540, 1770);
    for (QPushButton *button : {m_cmdOK, m_cmdCancel})
        button->resize(buttonSize);
    m_cmdOK->setDefault(true);

    connect(m_cmdOK, &QPushButton::clicked, this, &frmEnaDisMID::okPressed);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmEnaDisMID::reject);
}

void frmEnaDisMID::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    (m_state.machineId ? m_optEnable : m_optDisable)->setChecked(true);
}

void frmEnaDisMID::okPressed()
{
    // Written also when nothing changed, so the stored value is always one of the two.
    writeMachineId(m_state, m_store, m_optEnable->isChecked());
    accept();
}
