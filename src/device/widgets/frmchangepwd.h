// The change-password dialog: the current password checked on the PC, the new one typed twice,
// then sent to the scanner.
#pragma once

#include <QDialog>
#include <memory>

struct AppState;
class Clock;
class MessageBoxes;
class QLabel;
class QLineEdit;
class QPushButton;
class SerialPort;
struct Seams;
struct DeviceMessage;

namespace passwordform {
struct Verdict;
}

class frmChangePwd : public QDialog
{
    Q_OBJECT

public:
    frmChangePwd(AppState &state, const Seams &seams, QWidget *parent = nullptr);
    ~frmChangePwd() override;

protected:
    // The key filter of the three boxes, and what the focus does as it enters them.
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Opening puts the focus in the current password box.
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    // A character key that the boxes do not take.
    bool keyRefused(const QLineEdit *box, const QKeyEvent *event);
    void newBoxEntered();
    void okPressed();
    void follow(const passwordform::Verdict &verdict);
    void clearBoxes();
    void tell(const DeviceMessage &message);

    AppState &m_state;
    std::unique_ptr<SerialPort> m_port;
    Clock &m_clock;
    MessageBoxes &m_boxes;

    QLabel *m_label1 = nullptr;
    QLineEdit *m_txtCurrentPwd = nullptr;
    QLabel *m_label2 = nullptr;
    QLineEdit *m_txtNewPwd = nullptr;
    QLabel *m_label3 = nullptr;
    QLineEdit *m_txtConfirmNewPwd = nullptr;
    QPushButton *m_cmdOK = nullptr;
    QPushButton *m_cmdCancel = nullptr;

    // Set while a refused current password is being told, so that the focus coming back does
    // not tell it twice.
    bool m_refusing = false;
    // Set while an OK press runs.
    bool m_pressing = false;
};
