// The transmit page: the fixed line settings for information and the Transmit button.
#pragma once

#include <QWidget>

struct AppState;
class Clock;
class MessageBoxes;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class SerialPort;
struct Seams;

class frmTransmit : public QWidget
{
    Q_OBJECT

public:
    frmTransmit(AppState &state, SerialPort &port, const Seams &seams, QWidget *parent = nullptr);

    // The main window calls this whenever it brings the page to the front.
    void activate();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    bool load();
    void showPortNumber();
    int portBoxNumber() const;
    void tabClicked();
    void transmit();

    AppState &m_state;
    SerialPort &m_port;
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
