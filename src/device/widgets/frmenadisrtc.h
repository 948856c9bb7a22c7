// The real-time clock dialog: time-stamping of the uploaded records on or off, and the scanner's
// clock set to the PC's time.
#pragma once

#include "clocksync.h"

#include <QDialog>
#include <memory>

struct AppState;
class Clock;
class MessageBoxes;
class QCheckBox;
class QPushButton;
class QRadioButton;
class SerialPort;
struct Seams;
struct DeviceMessage;
class UserStore;

class frmEnaDisRTC : public QDialog
{
    Q_OBJECT

public:
    frmEnaDisRTC(AppState &state, const Seams &seams, QWidget *parent = nullptr);
    ~frmEnaDisRTC() override;

signals:
    // The flag has just been set and the dialog closed; the message comes next, and the upload
    // page's status box is to show the flag before it.
    void realTimeClockEnabled();

protected:
    // Opening chooses the options from the flag and the host-time choice.
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void okPressed();
    void disableClock();
    // Tells a failed sync itself; the flag then stays as it was.
    ClockSyncOutcome syncClock();
    void enableClock(bool hostTime);
    void tell(const DeviceMessage &message);

    AppState &m_state;
    std::unique_ptr<SerialPort> m_port;
    Clock &m_clock;
    MessageBoxes &m_boxes;
    UserStore &m_store;

    QRadioButton *m_optEnable = nullptr;
    QCheckBox *m_chkSyncUpHostTime = nullptr;
    QRadioButton *m_optDisable = nullptr;
    QPushButton *m_cmdOK = nullptr;
    QPushButton *m_cmdCancel = nullptr;
    // Set while an OK press runs.
    bool m_pressing = false;
};
