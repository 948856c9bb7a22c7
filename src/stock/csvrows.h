// Rows of CSV text as RFC 4180 quotes them, each with the line of the file it starts on.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

struct CsvRow
{
    int line = 0; // from 1
    QStringList fields;
};

// The one of comma, semicolon and tab that the first row holds most of outside quotes; a comma
// when it holds none.
QChar csvSeparator(QStringView text);

// Reads rows one at a time, so that a large file is never held twice over. A field that starts
// with a quote runs to the closing quote, "" standing for a quote, across separators and line
// ends; a quote inside an unquoted field is kept as it is. Rows end in CR LF, LF or CR.
class CsvReader
{
public:
    CsvReader(QStringView text, QChar separator);

    // The next row; none at the end of the text or at a fault.
    std::optional<CsvRow> next();
    // "line 4: a quoted field is not closed"; none while there is no fault.
    const std::optional<QString> &fault() const { return m_fault; }

private:
    bool atLineEnd() const;
    void skipLineEnd();
    bool readQuoted(QString &field);

    QStringView m_text;
    QChar m_separator;
    qsizetype m_at = 0;
    int m_line = 1;
    std::optional<QString> m_fault;
};
