/*
 * Edits a string of digits and marks it entered; lower-case letters are refused, since digits()
 * holds capitals only.
 */
#include "hexkeypad.h"

const QString &HexKeypad::digits()
{
    static const QString all = QStringLiteral("0123456789ABCDEF");
    return all;
}

void HexKeypad::digit(QChar key)
{
    if (digits().contains(key))
        m_entry += key;
}

void HexKeypad::backspace()
{
    m_entry.chop(1);
}

void HexKeypad::enter()
{
    m_entered = true;
}
