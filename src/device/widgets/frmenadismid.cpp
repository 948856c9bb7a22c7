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

} // namespace

frmEnaDisMID::frmEnaDisMID(AppState &state, const Seams &seams, QWidget *parent)
    : QDialog(parent, formcontrols::kFixedDialog)
    , m_state(state)
    , m_store(seams.store)
{
    formcontrols::setUpFixedDialog(*this, QStringLiteral("frmEnaDisMID"), kCaption, kWidthTwips, kHeightTwips);
    buildControls();
}

void frmEnaDisMID::buildControls()
{
    using formcontrols::placed;
    m_optEnable = placed(new QRadioButton(QStringLiteral("Enable"), this), QStringLiteral("optEnable"), 2010, 330);
    m_optDisable = placed(new QRadioButton(QStringLiteral("Disable"), this), QStringLiteral("optDisable"), 2010, 990);

    const formcontrols::OkCancel buttons = formcontrols::addOkCancel(*this, {1290, 1740}, {3540, 1770});
    m_cmdOK = buttons.ok;
    m_cmdCancel = buttons.cancel;

    connect(m_cmdOK, &QPushButton::clicked, this, &frmEnaDisMID::okPressed);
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
