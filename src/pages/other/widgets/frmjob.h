// The scan mode page: the job mode options, the chosen mode's label and its picture.
#pragma once

#include "settingpage.h"

#include <QList>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class frmJob : public SettingPage
{
    Q_OBJECT

public:
    frmJob(AppState &state, const Seams &seams, QWidget *parent = nullptr);

    void activate() override;

private:
    void buildControls();
    // Selects the mode of byte 93 and shows it; a byte that names no mode selects nothing.
    void showStoredMode();
    void focusOption(int index);
    void focusStep(int index);
    void accept();
    void restoreDefaults();

    QGroupBox *m_frame1 = nullptr;
    QButtonGroup *m_modes = nullptr;
    // By mode index.
    QList<QRadioButton *> m_option1;
    QLabel *m_lblMode = nullptr;
    QLabel *m_picture1 = nullptr;
    QPushButton *m_cmdAccept = nullptr;
    QPushButton *m_cmdDefault = nullptr;

    // What Accept stores: the mode whose option was selected last, or byte 93 as the refresh found it.
    quint8 m_currentMode = 0;
};
