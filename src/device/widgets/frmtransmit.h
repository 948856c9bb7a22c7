// The transmit page: the fixed line settings for information and the Transmit button.
#pragma once

#include "settingpage.h"

#include <memory>

class Clock;
class MessageBoxes;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class SerialPort;

class frmTransmit : public SettingPage
{
    Q_OBJECT

public:
    frmTransmit(AppState &state, const Seams &seams, QWidget *parent = nullptr);
    ~frmTransmit() override;

    void activate() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void load();
    void showPortNumber();
    int portBoxNumber() const;
    void tabClicked();
    void transmit();

    std::unique_ptr<SerialPort> m_port;
    Clock &m_clock;
    MessageBoxes &m_boxes;

    QLabel *m_label1 = nullptr;
    QLabel *m_label3 = nullptr;
    QProgressBar *m_progressBar1 = nullptr;
    QTabWidget *m_sstab1 = nullptr;
    QComboBox *m_sport = nullptr;
    QPushButton *m_command2 = nullptr;

    bool m_loaded = false;
    bool m_transmitting = false;
};
