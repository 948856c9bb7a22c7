// Reading the number that a box's text begins with, as the setting pages read typed numbers.
#pragma once

#include <QString>

// Blanks, tabs and line feeds are ignored wherever they stand. A decimal number (an optional
// sign, digits with an optional decimal point, an optional exponent) is read up to the first
// character that cannot continue it; "&H" starts a hexadecimal and "&O" an octal number. Text
// that begins with no number reads as 0. A number too large for a double reads as an infinity of
// its sign, so that a range check refuses it rather than seeing a wrapped value.
double leadingNumber(const QString &text);
