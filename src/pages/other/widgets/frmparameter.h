// The general parameter page: buzzer pitch and duration with their sliders, the 3-second scan
// delay, and the hidden power-on beeper, machine-ID prefix and case mode.
#pragma once

#include "generalparameters.h"
#include "settingpage.h"

#include <QList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QGroupBox;

class frmParameter : public SettingPage
{
    Q_OBJECT

public:
    frmParameter(AppState &state, const Seams &seams, QWidget *parent = nullptr);

    void activate() override;

private:
    void buildControls();
    QRadioButton *caseOption(generalparameters::CaseMode mode) const;
    void followEachOther(QLineEdit *box, QSlider *slider, const generalparameters::NumberSetting &setting);
    void refresh();
    generalparameters::Controls readControls() const;
    void refuse(QLineEdit *box);
    void accept();
    void restoreDefaults();

    QLabel *m_label1 = nullptr;
    QGroupBox *m_frame1 = nullptr;
    // In the order of the case-mode options.
    QList<QRadioButton *> m_caseOptions;
    QLabel *m_lblPitch = nullptr;
    QLineEdit *m_txtPitch = nullptr;
    QSlider *m_slider1 = nullptr;
    QLabel *m_lblDuration = nullptr;
    QLineEdit *m_txtDuration = nullptr;
    QSlider *m_slider2 = nullptr;
    QCheckBox *m_chkPowerOnBeeper = nullptr;
    QCheckBox *m_chkMachineID = nullptr;
    QCheckBox *m_chkScanDelay = nullptr;
    QPushButton *m_cmdAccept = nullptr;
    QPushButton *m_cmdDefault = nullptr;
};
