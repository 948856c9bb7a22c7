// The barcode page's hexadecimal alphabet: the key filter of its hex boxes and the reading of a digit pair.
#pragma once

#include <QString>
#include <QStringView>

namespace barcode {

inline const QString kHexAlphabet = QStringLiteral("0123456789ABCDEF");
// Beside every hex box.
inline const QString kHexLabel = QStringLiteral("(Hex)");

inline const QString kFormatErrorText =
    QStringLiteral("Use the following characters only:   \r\n\r\n") + kHexAlphabet + u' ';
inline const QString kFormatErrorTitle = QStringLiteral("Format Error");

// A key typed into a hex box arrives in upper case.
QChar typedHexKey(QChar key);
// True when the filter turns the (upper-cased) key away. Every code up to that of "0" passes
// unchecked: control keys, the blank and the marks from "!" to "/".
bool hexKeyRejected(QChar key);

// The first two characters read as a hexadecimal number: blanks are skipped, reading stops at the
// first character that is no hex digit, no digit at all gives 0. So "0A" is 10, "4/" 4, "/4" 0.
quint8 hexPair(QStringView text);

// Two upper-case digits, with a leading zero below 0x10.
QString hexByte(quint8 value);

} // namespace barcode
