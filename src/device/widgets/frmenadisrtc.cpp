#include "frmenadisrtc.h"

#include "appstate.h"
#include "clock.h"
#include "clocksync.h"
#include "clocksyncmessages.h"
#include "formcontrols.h"
#include "linehold.h"
#include "messageboxes.h"
#include "seams.h"
#include "serialport.h"
#include "uploadflags.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>

namespace {

const QString kCaption = QStringLiteral("     Orvix Utility: Enable/Disable RTC");
constexpr int kWidthTwips = 4905;
constexpr int kHeightTwips = 2340;
// Before the flag is switched without a word to the scanner.
constexpr int kSwitchWaitMs = 400;

} // namespace

frmEnaDisRTC::frmEnaDisRTC(AppState &state, const Seams &seams, QWidget *parent)
    : QDialog(parent, formcontrols::kFixedDialog)
    , m_state(state)
    , m_port(seams.newPort())
    , m_clock(seams.clock)
    , m_boxes(seams.boxes)
    , m_store(seams.store)
{
    formcontrols::setUpFixedDialog(*this, QStringLiteral("frmEnaDisRTC"), kCaption, kWidthTwips, kHeightTwips);
    buildControls();
}

frmEnaDisRTC::~frmEnaDisRTC() = default;

void frmEnaDisRTC::buildControls()
{
    using formcontrols::placed;
    m_optEnable = placed(new QRadioButton(QStringLiteral("Enable"), this), QStringLiteral("optEnable"), 360, 240);
    m_chkSyncUpHostTime = placed(new QCheckBox(QStringLiteral("Sync Up with Host Time"), this),
                                 QStringLiteral("chkSyncUpHostTime"), 960, 600);
    m_chkSyncUpHostTime->setEnabled(false);
    m_optDisable = placed(new QRadioButton(QStringLiteral("Disable"), this), QStringLiteral("optDisable"), 360, 1080);

    const formcontrols::OkCancel buttons = formcontrols::addOkCancel(*this, {750, 1560}, {3000, 1560});
    m_cmdOK = buttons.ok;
    m_cmdCancel = buttons.cancel;

    // Only an enabled clock can be synced.
    connect(m_optEnable, &QRadioButton::toggled, m_chkSyncUpHostTime, &QCheckBox::setEnabled);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmEnaDisRTC::okPressed);
}

void frmEnaDisRTC::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_state.realTimeClock) {
        m_optEnable->setChecked(true);
        m_chkSyncUpHostTime->setChecked(m_state.hostTimeChoice);
    } else {
        m_optDisable->setChecked(true);
        m_chkSyncUpHostTime->setChecked(false);
    }
}

void frmEnaDisRTC::okPressed()
{
    // The waits below serve the event loop; a second press meanwhile does nothing.
    if (m_pressing)
        return;
    m_pressing = true;
    const auto pressOver = qScopeGuard([this] { m_pressing = false; });
    if (m_optDisable->isChecked()) {
        disableClock();
        return;
    }
    const bool sync = m_chkSyncUpHostTime->isChecked();
    if (sync) {
        const ClockSyncOutcome outcome = syncClock();
        if (!clockSyncEnables(outcome))
            return;
        // A confirmed clock is switched on at once; one that was not, as if no sync had been asked.
        if (outcome == ClockSyncOutcome::Confirmed) {
            enableClock(true);
            return;
        }
    }
    m_clock.waitMs(kSwitchWaitMs);
    enableClock(sync);
}

void frmEnaDisRTC::disableClock()
{
    m_clock.waitMs(kSwitchWaitMs);
    accept();
    // The message comes while the flag is still set.
    tell({kRecordNotTimestamped, MsgIcon::Information, kTimestampTitle});
    writeRealTimeClock(m_state, m_store, false);
    m_state.hostTimeChoice = false;
}

ClockSyncOutcome frmEnaDisRTC::syncClock()
{
    const QDateTime pressedAt = m_clock.now();
    m_port->bindTo(m_state.portNumber);
    std::optional<HeldLine> line = holdLine(*m_port, m_boxes);
    if (!line)
        return ClockSyncOutcome::PortError;
    const ClockSyncResult result = ClockSync(*line, m_clock).run(m_state.loginPassword, pressedAt);
    if (clockSyncEnables(result.outcome))
        return result.outcome;
    // A read-back that never came leaves the dialog open for another try.
    if (result.outcome != ClockSyncOutcome::NoReadBack)
        reject();
    tell(clockSyncFailure(result.outcome, m_state.portNumber, m_port->errorString()));
    return result.outcome;
}

void frmEnaDisRTC::enableClock(bool hostTime)
{
    writeRealTimeClock(m_state, m_store, true);
    accept();
    emit realTimeClockEnabled();
    QCoreApplication::processEvents();
    tell({kRecordTimestamped, MsgIcon::Information, kTimestampTitle});
    m_state.hostTimeChoice = hostTime;
}

void frmEnaDisRTC::tell(const DeviceMessage &message)
{
    if (!message.text.isEmpty())
        m_boxes.show(message.text, MsgButtons::Ok, message.icon, message.title);
}
