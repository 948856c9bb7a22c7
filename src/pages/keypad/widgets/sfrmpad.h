// The hex keypad: a small modal tool window that builds a string of hexadecimal digits.
#pragma once

#include "hexkeypad.h"

#include <QDialog>

class QPushButton;

class sfrmPad : public QDialog
{
    Q_OBJECT

public:
    explicit sfrmPad(QWidget *parent = nullptr);

    // Opens the keypad modally; the entry when it was closed with "Enter", else empty.
    static QString ask(QWidget *parent);

    // The keypad result so far: empty unless "Enter" was pressed.
    QString result() const { return m_keypad.result(); }

private:
    QPushButton *addKey(const QString &name, const QString &text);
    void showEntry();

    HexKeypad m_keypad;
};
