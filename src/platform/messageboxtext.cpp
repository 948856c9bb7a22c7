/*
 * Copies the text one character at a time and adds an invisible joiner wherever a line could break
 * inside a word.
 */
#include "messageboxtext.h"

namespace messageboxtext {

QString laidOut(const QString &text)
{
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QString out;
    out.reserve(plain.size() + plain.size() / 8);
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const QChar c = plain.at(i);
        out += c;
        const bool breaksAfter = c == u'-' || c == u'/' || c == u'\\';
        // "a-b" gets a joiner after the hyphen; "a - b" and a hyphen at the very end get none.
        const bool wordGoesOn = i + 1 < plain.size() && !plain.at(i + 1).isSpace();
        if (breaksAfter && wordGoesOn)
            out += kWordJoiner;
    }
    return out;
}

} // namespace messageboxtext
