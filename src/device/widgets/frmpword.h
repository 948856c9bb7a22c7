// The login dialog: picks the COM port and has the scanner check the password.
#pragma once

#include "loginsession.h"

#include <QDialog>
#include <memory>

struct AppState;
class Clock;
class MessageBoxes;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class SerialPort;
struct Seams;

class frmPword : public QDialog
{
    Q_OBJECT

public:
    frmPword(AppState &state, const Seams &seams, QWidget *parent = nullptr);
    ~frmPword() override;

    // Every way of closing comes through here, so start-up always learns the outcome.
    void done(int result) override;
    // The scanner refused the password once more than the dialog allows, which ended it.
    bool refusedForGood() const { return m_session.refusals() > LoginSession::kRefusalsAllowed; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    bool passwordKey(QKeyEvent *event);
    void logIn();
    void clearPassword();

    AppState &m_state;
    std::unique_ptr<SerialPort> m_port;
    Clock &m_clock;
    MessageBoxes &m_boxes;
    LoginSession m_session;

    QLabel *m_label1 = nullptr;
    QComboBox *m_combo1 = nullptr;
    QLabel *m_lbEYP = nullptr;
    QLineEdit *m_txtUserName = nullptr;
    QLabel *m_label2 = nullptr;
    QPushButton *m_cmdOK = nullptr;
    QPushButton *m_cmdCancel = nullptr;

    bool m_centred = false;
};
