// The machine-ID dialog: whether the upload text begins with the scanner's machine ID.
#pragma once

#include <QDialog>

struct AppState;
class QPushButton;
class QRadioButton;
struct Seams;
class UserStore;

class frmEnaDisMID : public QDialog
{
    Q_OBJECT

public:
    frmEnaDisMID(AppState &state, const Seams &seams, QWidget *parent = nullptr);

protected:
    // Opening chooses the option from the flag.
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void okPressed();

    AppState &m_state;
    UserStore &m_store;

    QRadioButton *m_optEnable = nullptr;
    QRadioButton *m_optDisable = nullptr;
    QPushButton *m_cmdOK = nullptr;
    QPushButton *m_cmdCancel = nullptr;
};
