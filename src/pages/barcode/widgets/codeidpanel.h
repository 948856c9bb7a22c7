// The "Code ID Setting" tab's rows in three columns of five, with their enabling and duplicate rules.
#pragma once

#include "codeids.h"
#include "keypadbutton.h"

#include <QList>
#include <QWidget>

class MessageBoxes;
class QCheckBox;
class QLineEdit;
class QToolButton;

class CodeIdPanel : public QWidget
{
    Q_OBJECT

public:
    // boxes is kept by reference and must outlive the panel.
    CodeIdPanel(MessageBoxes &boxes, KeypadAsk askKeypad, QWidget *parent);

    QList<barcode::CodeIdState> states() const;
    void setStates(const QList<barcode::CodeIdState> &states);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Borrowed pointers: the widgets belong to the row's cell through their Qt parents, so copying
    // or dropping a Row deletes nothing.
    struct Row
    {
        QCheckBox *check = nullptr;
        QLineEdit *box = nullptr;
        QToolButton *pad = nullptr;
    };

    QWidget *makeRow(int n, MessageBoxes &boxes);
    void rowChecked(int n, bool checked);
    void fillFromKeypad(int n);
    void checkDuplicate(int n);

    MessageBoxes &m_boxes;
    KeypadAsk m_askKeypad;
    // Position n is row n of codeIdRows(); the handlers rely on it.
    QList<Row> m_rows;
};
