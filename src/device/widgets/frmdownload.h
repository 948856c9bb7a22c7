// The upload page: the scanner's data as raw data or as text, the last raw upload converted, and
// the maintenance actions, each started with OK.
#pragma once

#include "devicemessage.h"
#include "settingpage.h"
#include "uploadexchange.h"

#include <memory>

class Clock;
class MessageBoxes;
class PacedBar;
class ServingSettle;
class UploadRecorder;
class QCheckBox;
class QDialog;
class QColor;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class SerialPort;
struct Progress;
enum class LinkCheckFor;

class frmDownLoad : public SettingPage
{
    Q_OBJECT

public:
    frmDownLoad(AppState &state, const Seams &seams, QWidget *parent = nullptr);
    // Every upload also goes into the records store through recorder; its settle is waited for on
    // a thread of the page's own while the window serves its events.
    frmDownLoad(AppState &state, const Seams &seams, std::unique_ptr<UploadRecorder> recorder,
                QWidget *parent = nullptr);
    ~frmDownLoad() override;

    void activate() override;

protected:
    void showEvent(QShowEvent *event) override;
    // Enter presses OK.
    void keyPressEvent(QKeyEvent *event) override;
    // The text viewer, shown modally with the upload text.
    virtual void showUploadText(const QByteArray &text);
    // A maintenance dialog, shown modally.
    virtual void showDialog(QDialog &dialog);

private:
    // Where the bar stands once a press is over.
    enum class Bar {
        Empty,
        Full,
        Kept, // as it stood before the press
    };

    void buildControls();
    void load();
    void okPressed();

    Bar uploadRawData();
    Bar uploadText();
    Bar convertHeldStream();
    // false when no upload came, and the press ends.
    bool upload();
    void saveRawData();

    // The maintenance actions.
    Bar eraseData();
    void changePassword();
    void switchRealTimeClock();
    void switchMachineId();
    // The link check before a dialog that talks to the scanner; false when it told a failure.
    bool linkCheckPassed(LinkCheckFor action);

    void returnToIdle(Bar bar);
    void showFlags();
    void showStatus(const QString &text, const QColor &colour);
    Progress barProgress();
    void tell(const DeviceMessage &message);

    std::unique_ptr<SerialPort> m_port;
    Clock &m_clock;
    MessageBoxes &m_boxes;
    // The settle's thread ends before the recorder that it used goes.
    std::unique_ptr<UploadRecorder> m_recorder;
    std::unique_ptr<ServingSettle> m_settle;

    QLabel *m_label1 = nullptr;
    QGroupBox *m_frame1 = nullptr;
    QCheckBox *m_check1 = nullptr;
    QCheckBox *m_check2 = nullptr;
    QRadioButton *m_optUDR = nullptr;
    QLabel *m_label2 = nullptr;
    QRadioButton *m_optDDtH = nullptr;
    QLabel *m_label3 = nullptr;
    QRadioButton *m_optCRD = nullptr;
    QLabel *m_label4 = nullptr;
    QRadioButton *m_optEDiR = nullptr;
    QRadioButton *m_optCP = nullptr;
    QRadioButton *m_optEDRTC = nullptr;
    QRadioButton *m_optEDMID = nullptr;
    QProgressBar *m_progressBarM = nullptr;
    // The steps of the upload and the conversion come by the thousand; the bar paints at display speed.
    PacedBar *m_pacedBar = nullptr;
    QPushButton *m_cmdOK = nullptr;
    QLabel *m_lbd = nullptr;

    bool m_loaded = false;
    // What the last upload that brought bytes came to, for its notice.
    DeviceMessage m_uploadNotice;
    UploadVerdict m_uploadVerdict;
};
