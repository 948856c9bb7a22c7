// Scanner data shown on a terminal: control characters escaped, the rest untouched.
#include "terminaltext.h"

#include <QTest>

// Runs terminalText() over a table of inputs and compares each result with the exact text
// expected. Control characters must come out as visible escapes, either a short form such as \t or
// a two-digit \x07, while printable text passes through as it came.
class TerminalTextTest : public QObject
{
    Q_OBJECT

private slots:
    void escapes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << QStringLiteral("4006381333931,5") << QStringLiteral("4006381333931,5");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("colour") << QStringLiteral("\x1b[31mX\a") << QStringLiteral("\\x1b[31mX\\x07");
        QTest::newRow("title and clear") << QStringLiteral("\x1b]0;pwned\a\x1b[2J")
                                         << QStringLiteral("\\x1b]0;pwned\\x07\\x1b[2J");
        QTest::newRow("tab, line feed, carriage return")
            << QStringLiteral("A\tB\nC\rD") << QStringLiteral("A\\tB\\nC\\rD");
        QTest::newRow("NUL") << QString(QStringLiteral("A") + QChar(0) + QStringLiteral("B"))
                             << QStringLiteral("A\\x00B");
        // 0x9b is a C1 control, the one-character form of ESC [, so escaping only the codes below
        // 0x20 would let it reach the terminal.
        QTest::newRow("DEL and C1") << QString(QStringLiteral("A") + QChar(0x7f) + QChar(0x9b) + QStringLiteral("B"))
                                    << QStringLiteral("A\\x7f\\x9bB");
        QTest::newRow("8-bit letters stay") << QStringLiteral("Grüße€ é") << QStringLiteral("Grüße€ é");
        // Since a backslash is not doubled, the output is for reading and cannot be turned back
        // into the input.
        QTest::newRow("a backslash stays") << QStringLiteral("A\\%B") << QStringLiteral("A\\%B");
    }
    void escapes()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(terminalText(text), shown);
    }
};

QTEST_APPLESS_MAIN(TerminalTextTest)
#include "tst_terminaltext.moc"
