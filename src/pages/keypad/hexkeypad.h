// What the hex keypad's keys do to its entry, and the result it leaves for its caller.
#pragma once

#include <QString>

class HexKeypad
{
public:
    static constexpr int kKeysPerRow = 4;
    // "0" to "F", in the order of the keypad's four rows of digits.
    static const QString &digits();

    // "0" to "9" and "A" to "F" append themselves; anything else is ignored.
    void digit(QChar key);
    // The arrow key: the last character goes; on an empty entry nothing happens.
    void backspace();
    void clear() { m_entry.clear(); }
    // "Enter": the entry becomes the result.
    void enter();

    QString entry() const { return m_entry; }
    // The entry when "Enter" was pressed, else empty.
    QString result() const { return m_entered ? m_entry : QString(); }

private:
    QString m_entry;
    bool m_entered = false;
};
