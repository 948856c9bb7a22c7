/*
 * Copies the text up to its first control character as it is and goes through the rest one
 * character at a time; text without a control character is returned without building a new string.
 */
#include "terminaltext.h"

namespace {

bool isControl(char16_t c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}

} // namespace

QString terminalText(const QString &text)
{
    qsizetype first = 0;
    while (first < text.size() && !isControl(text.at(first).unicode()))
        ++first;
    if (first == text.size())
        return text;
    QString shown = text.left(first);
    shown.reserve(text.size() + 8);
    for (qsizetype i = first; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        switch (c) {
        case u'\t':
            shown += QLatin1String("\\t");
            break;
        case u'\n':
            shown += QLatin1String("\\n");
            break;
        case u'\r':
            shown += QLatin1String("\\r");
            break;
        default:
            // Padded to two hex digits, so 0x07 gives \x07; no control character is above 0x9f.
            if (isControl(c))
                shown += QStringLiteral("\\x%1").arg(int(c), 2, 16, QLatin1Char('0'));
            else
                shown += QChar(c);
        }
    }
    return shown;
}
