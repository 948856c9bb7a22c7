// A "Barcode Length" group: the two forms, each with its box, keypad button and "(Hex)", and the option rule.
#pragma once

#include "barcodelengths.h"
#include "keypadbutton.h"

#include <QGroupBox>

class MessageBoxes;
class QLineEdit;
class QRadioButton;
class QToolButton;

class LengthGroupBox : public QGroupBox
{
    Q_OBJECT

public:
    LengthGroupBox(const barcode::LengthGroup &group, MessageBoxes &boxes, KeypadAsk askKeypad, QWidget *parent);

    barcode::LengthStates states() const;
    void setStates(const barcode::LengthStates &states);
    // After a failed length check: the box's whole text selected, and the focus when it can take it.
    void markProblem(barcode::LengthProblem problem);

private:
    void addForm(int row, const QString &caption, const QString &name, int limit, QRadioButton *&option,
                 QLineEdit *&box, QToolButton *&pad, MessageBoxes &boxes);
    void applyOptionRule();
    void fillFromKeypad(QLineEdit *box, int limit);

    KeypadAsk m_askKeypad;
    QRadioButton *m_fourOption = nullptr;
    QLineEdit *m_fourBox = nullptr;
    QToolButton *m_fourPad = nullptr;
    QRadioButton *m_sixOption = nullptr;
    QLineEdit *m_sixBox = nullptr;
    QToolButton *m_sixPad = nullptr;
};
