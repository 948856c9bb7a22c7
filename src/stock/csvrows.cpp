/*
 * Delimited text is read a row at a time, with a separator that can be guessed beforehand from the
 * first line that is not blank. The reader holds a view, so the text must outlive it. Its position
 * only moves forward, and line ends are counted as they are passed, also inside quotes, so that
 * rows and faults can name their line. A fault is kept and ends the reading: later calls give no
 * row, just as at the end of the text.
 */
#include "csvrows.h"

namespace {

constexpr QChar kQuote = u'"';

bool isLineEnd(QChar c)
{
    return c == u'\n' || c == u'\r';
}

// Where the first line that holds more than blanks starts.
qsizetype firstRowAt(QStringView text)
{
    // The line's start is returned rather than its first visible character, so leading tabs still
    // count as separators.
    qsizetype start = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text.at(at);
        if (isLineEnd(c))
            start = at + 1;
        else if (!c.isSpace())
            return start;
    }
    return start;
}

} // namespace

QChar csvSeparator(QStringView text)
{
    const QChar candidates[] = {u',', u';', u'\t'};
    int counts[3] = {};
    bool quoted = false;
    // Separators inside quotes do not count: "a,b";c gives one semicolon and no comma. A doubled
    // quote flips the state twice and so leaves it unchanged.
    for (QChar c : text.sliced(firstRowAt(text))) {
        if (c == kQuote)
            quoted = !quoted;
        else if (!quoted && isLineEnd(c))
            break;
        for (int n = 0; n < 3; ++n) {
            if (!quoted && c == candidates[n])
                ++counts[n];
        }
    }
    int best = 0;
    for (int n = 1; n < 3; ++n) {
        // On a tie the earlier candidate stays, so a line without separators gives the comma.
        if (counts[n] > counts[best])
            best = n;
    }
    return candidates[best];
}

CsvReader::CsvReader(QStringView text, QChar separator)
    : m_text(text)
    , m_separator(separator)
{
}

bool CsvReader::atLineEnd() const
{
    return m_at < m_text.size() && isLineEnd(m_text.at(m_at));
}

// Call only at a line end; CR LF counts as one.
void CsvReader::skipLineEnd()
{
    if (m_text.at(m_at) == u'\r' && m_at + 1 < m_text.size() && m_text.at(m_at + 1) == u'\n')
        ++m_at;
    ++m_at;
    ++m_line;
}

// From the opening quote to just behind the closing one.
bool CsvReader::readQuoted(QString &field)
{
    const int opened = m_line;
    ++m_at;
    while (m_at < m_text.size()) {
        const QChar c = m_text.at(m_at);
        if (c == kQuote) {
            // A doubled quote stands for one: "a""b" reads as a"b.
            if (m_at + 1 < m_text.size() && m_text.at(m_at + 1) == kQuote) {
                field += kQuote;
                m_at += 2;
                continue;
            }
            ++m_at;
            return true;
        }
        if (isLineEnd(c)) {
            const qsizetype from = m_at;
            skipLineEnd();
            field += m_text.mid(from, m_at - from);
            continue;
        }
        field += c;
        ++m_at;
    }
    m_fault = QStringLiteral("line %1: a quoted field is not closed").arg(opened);
    return false;
}

std::optional<CsvRow> CsvReader::next()
{
    if (m_fault || m_at >= m_text.size())
        return std::nullopt;
    CsvRow row;
    row.line = m_line;
    for (;;) {
        QString field;
        if (m_at < m_text.size() && m_text.at(m_at) == kQuote) {
            if (!readQuoted(field))
                return std::nullopt;
            if (m_at < m_text.size() && m_text.at(m_at) != m_separator && !atLineEnd()) {
                m_fault = QStringLiteral("line %1: text follows the closing quote of field %2")
                              .arg(m_line)
                              .arg(row.fields.size() + 1);
                return std::nullopt;
            }
        } else {
            const qsizetype from = m_at;
            while (m_at < m_text.size() && m_text.at(m_at) != m_separator && !atLineEnd())
                ++m_at;
            field = m_text.mid(from, m_at - from).toString();
        }
        row.fields.append(field);
        // Checked only after a field is added, so "a," at the end of the text gives two fields,
        // the second empty.
        if (m_at >= m_text.size())
            return row;
        if (atLineEnd()) {
            skipLineEnd();
            return row;
        }
        ++m_at; // the separator
    }
}
