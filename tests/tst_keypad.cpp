// The hex keypad: what its keys do to the entry, the result it leaves, and its window.
#include "findchild.h"
#include "hexkeypad.h"
#include "sfrmpad.h"

#include <QPushButton>
#include <QtTest>

// Clicks the keypad's buttons by their object names and reads the entry from the window title and
// the outcome from result(). The entry grows and shrinks with the keys, but it becomes the result
// only through Enter; closing the window leaves the result empty. Both ways end with the pad
// hidden, and the result is read after that.
class TestKeypad : public QObject
{
    Q_OBJECT

private slots:
    void keys_data()
    {
        QTest::addColumn<QString>("keys"); // "<" the arrow, "C" CLR, "E" Enter, "x" the close box
        QTest::addColumn<QString>("result");
        QTest::newRow("1 A F Enter") << "1AFE"
                                     << "1AF";
        QTest::newRow("1 2 arrow 3 Enter") << "12<3E"
                                           << "13";
        QTest::newRow("4 CLR Enter") << "4CE"
                                     << "";
        // The digits typed before the close box are dropped, not handed over.
        QTest::newRow("5 6 close box") << "56x"
                                       << "";
        // The arrow does nothing when there is no digit to take away, and typing goes on as usual.
        QTest::newRow("arrow on an empty entry") << "<<7E"
                                                 << "7";
        QTest::newRow("no limit on the length") << "0123456789E"
                                                << "0123456789";
    }
    void keys()
    {
        QFETCH(QString, keys);
        QFETCH(QString, result);
        sfrmPad pad;
        // show() returns at once, where exec() would wait for the pad to close and the clicks
        // below would never come.
        pad.show();
        for (QChar key : keys) {
            if (key == QLatin1Char('x')) {
                pad.close();
                break;
            }
            // 'C' and 'E' stand for CLR and Enter in these strings, so the digit keys C and E
            // can't be reached from the table. Any other character is its own key: '7' clicks
            // cmd7.
            const QString name = key == QLatin1Char('<')   ? QStringLiteral("cmdBack")
                                 : key == QLatin1Char('C') ? QStringLiteral("cmdCLR")
                                 : key == QLatin1Char('E') ? QStringLiteral("cmdEnter")
                                                           : QStringLiteral("cmd") + key;
            child<QPushButton>(&pad, name)->click();
        }
        QVERIFY(!pad.isVisible());
        QCOMPARE(pad.result(), result);
    }

    void titleShowsTheEntry()
    {
        sfrmPad pad;
        pad.show();
        // Trimmed, so a title of blanks alone also passes as empty.
        QCOMPARE(pad.windowTitle().trimmed(), QString());
        child<QPushButton>(&pad, "cmdB")->click();
        child<QPushButton>(&pad, "cmd3")->click();
        QCOMPARE(pad.windowTitle(), QStringLiteral("B3"));
        // Nothing counts until Enter.
        QCOMPARE(pad.result(), QString());
    }

    void layout()
    {
        sfrmPad pad;
        pad.show();
        QVERIFY(pad.isModal());
        QVERIFY(pad.windowFlags() & Qt::Tool);
        QVERIFY(!(pad.windowFlags() & Qt::WindowMinMaxButtonsHint));
        // Four rows of four digit keys, then the arrow, CLR and Enter, each wider than the last.
        const QString digits = HexKeypad::digits();
        for (int n = 0; n < 16; ++n) {
            auto *key = child<QPushButton>(&pad, QStringLiteral("cmd") + digits.at(n));
            QCOMPARE(key->text(), QString(digits.at(n)));
            // n - n % 4 is the first key of the row: for key 6 that is key 4.
            auto *first = child<QPushButton>(&pad, QStringLiteral("cmd") + digits.at(n - n % 4));
            QCOMPARE(key->y(), first->y());
            QCOMPARE(key->width(), first->width());
            QCOMPARE(key->width(), key->height());
        }
        auto *back = child<QPushButton>(&pad, "cmdBack");
        auto *clr = child<QPushButton>(&pad, "cmdCLR");
        auto *enter = child<QPushButton>(&pad, "cmdEnter");
        QVERIFY(back->y() > child<QPushButton>(&pad, "cmdC")->y());
        QVERIFY(back->width() < clr->width() && clr->width() < enter->width());
        QVERIFY(!back->icon().isNull());
        // Enter may pass the right edge of the F key by one pixel at most.
        QVERIFY(enter->geometry().right() <= child<QPushButton>(&pad, "cmdF")->geometry().right() + 1);
    }
};

QTEST_MAIN(TestKeypad)
#include "tst_keypad.moc"
