#include "leadingnumber.h"

#include <QByteArray>
#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

namespace {

// Further exponent digits cannot change whether a number overflows.
constexpr int kExponentLimit = 100000;

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n');
}

// The text without its blanks, as ASCII; any other character becomes one that ends a number, so
// that digits of other scripts are never read as digits.
QByteArray compacted(const QString &text)
{
    QByteArray ascii;
    ascii.reserve(text.size());
    for (QChar c : text) {
        if (isBlank(c))
            continue;
        ascii.append(c.unicode() < 0x80 ? char(c.unicode()) : '\x7f');
    }
    return ascii;
}

bool isDecimalDigit(char c)
{
    return c >= '0' && c <= '9';
}

int digitValue(char c, int base)
{
    int value = base;
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'A' && c <= 'F')
        value = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
    return value < base ? value : -1;
}

// The digits after "&H" or "&O"; none read as 0.
double radixNumber(const QByteArray &text, qsizetype from, int base)
{
    double value = 0;
    for (qsizetype i = from; i < text.size(); ++i) {
        const int digit = digitValue(text.at(i), base);
        if (digit < 0)
            break;
        value = value * base + digit;
    }
    return value;
}

double decimalNumber(const QByteArray &text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text.at(i) == '+' || text.at(i) == '-'))
        negative = text.at(i++) == '-';

    std::string integerDigits;
    while (i < text.size() && isDecimalDigit(text.at(i)))
        integerDigits += text.at(i++);
    std::string fractionDigits;
    if (i < text.size() && text.at(i) == '.') {
        ++i;
        while (i < text.size() && isDecimalDigit(text.at(i)))
            fractionDigits += text.at(i++);
    }
    if (integerDigits.empty() && fractionDigits.empty())
        return 0;

    // An exponent counts only when at least one digit follows the letter and its sign.
    int exponent = 0;
    if (i < text.size() && (text.at(i) == 'E' || text.at(i) == 'e')) {
        qsizetype j = i + 1;
        bool negativeExponent = false;
        if (j < text.size() && (text.at(j) == '+' || text.at(j) == '-'))
            negativeExponent = text.at(j++) == '-';
        for (; j < text.size() && isDecimalDigit(text.at(j)); ++j)
            exponent = std::min(exponent * 10 + (text.at(j) - '0'), kExponentLimit);
        if (negativeExponent)
            exponent = -exponent;
    }

    const std::string number = (integerDigits.empty() ? std::string("0") : integerDigits) + '.'
                               + (fractionDigits.empty() ? std::string("0") : fractionDigits) + 'e'
                               + std::to_string(exponent);
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    Q_UNUSED(end);
    if (error == std::errc::result_out_of_range) {
        // Too large or too small for a double: the place of the first significant digit tells which.
        const auto firstSignificant = integerDigits.find_first_not_of('0');
        const qsizetype magnitude = firstSignificant != std::string::npos
                                        ? qsizetype(integerDigits.size() - firstSignificant) + exponent
                                        : -qsizetype(fractionDigits.find_first_not_of('0')) + exponent;
        value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -value : value;
}

} // namespace

double leadingNumber(const QString &text)
{
    const QByteArray compact = compacted(text);
    if (compact.size() >= 2 && compact.at(0) == '&') {
        const char radix = compact.at(1);
        if (radix == 'H' || radix == 'h')
            return radixNumber(compact, 2, 16);
        if (radix == 'O' || radix == 'o')
            return radixNumber(compact, 2, 8);
        return 0;
    }
    return decimalNumber(compact);
}
