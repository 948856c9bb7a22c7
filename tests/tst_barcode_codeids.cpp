// The code identifier rows against the settings image, and their duplicate rule, without windows.
#include "codeids.h"
#include "tabcycle.h"

#include <QtTest>

using namespace barcode;

namespace {

// Gives every data byte the same value, so a test can tell a byte that was written from one left
// alone: starting from 0x77, a cleared byte reads 0 and an untouched one still 0x77.
SettingsImage filled(quint8 value)
{
    SettingsImage image;
    for (int n = 0; n < SettingsImage::kDataBytes; ++n)
        image.setByte(n, value);
    return image;
}

// Looks the row up by caption, so the tests need no fixed index. An unknown caption ends the whole
// run in qFatal, which is why callers use the result unchecked.
int rowCalled(const QString &caption)
{
    const auto rows = codeIdRows();
    for (int n = 0; n < int(rows.size()); ++n)
        if (caption == QLatin1String(rows[n].caption))
            return n;
    qFatal("no row %s", qPrintable(caption));
}

} // namespace

class TestBarcodeCodeIds : public QObject
{
    Q_OBJECT

private slots:
    // Column by column, top to bottom, with each row's byte; "Code 4" has none.
    void rowsInOrder()
    {
        // One comparison pins order, captions and bytes together. The order matters further down:
        // the duplicate tests name rows by index, 5 for EAN-13 and 10 for Code 128. The bytes 64
        // to 76 each occur once, and 15 is the only one outside that run.
        const QList<QPair<QString, int>> expected = {
            {"Code 39 / Code 32", 67},
            {"Industrial 2 of 5", 70},
            {"China Postage", 76},
            {"Code 93", 73},
            {"MSI/PLESSEY", 75},
            {"EAN-13", 64},
            {"UPC-E", 66},
            {"Code 4", -1},
            {"Interleaved 2 of 5", 71},
            {"Matrix 2 of 5", 69},
            {"Code 128", 72},
            {"Code 11", 74},
            {"CODABAR / NW7", 68},
            {"EAN-8", 65},
            {"UPC-A", 15},
        };
        QList<QPair<QString, int>> found;
        for (const CodeIdRow &row : codeIdRows())
            found.append({row.caption, row.byte});
        QCOMPARE(found, expected);
        QCOMPARE(codeIdRowUsable(rowCalled("Code 4")), false);
        QCOMPARE(codeIdRowUsable(rowCalled("UPC-A")), true);
    }

    void refresh()
    {
        // Zero means no identifier: such a row comes back unchecked and empty. Any other byte set
        // here comes back checked, in upper-case hex without a leading zero, so 0x05 shows as "5".
        SettingsImage image = filled(0x00);
        image.setByte(64, 0x41);
        image.setByte(65, 0x05);
        image.setByte(15, 0x07);
        image.setByte(68, 0xFF);
        const QList<CodeIdState> rows = refreshCodeIds(image);
        QCOMPARE(rows.size(), 15);
        QCOMPARE(rows.at(rowCalled("EAN-13")), (CodeIdState{true, "41"}));
        QCOMPARE(rows.at(rowCalled("EAN-8")), (CodeIdState{true, "5"}));
        QCOMPARE(rows.at(rowCalled("UPC-A")), (CodeIdState{true, "7"}));
        QCOMPARE(rows.at(rowCalled("CODABAR / NW7")), (CodeIdState{true, "FF"}));
        QCOMPARE(rows.at(rowCalled("Code 128")), (CodeIdState{false, ""}));
        QCOMPARE(rows.at(rowCalled("Code 4")), (CodeIdState{false, ""}));

        // Accepting what the refresh showed writes the same bytes back.
        const SettingsImage after = acceptCodeIds(rows, filled(0x33));
        QCOMPARE(after.byte(64), quint8(0x41));
        QCOMPARE(after.byte(65), quint8(0x05));
        QCOMPARE(after.byte(15), quint8(0x07));
        QCOMPARE(after.byte(68), quint8(0xFF));
        // The unchecked row is written too: the 0x33 that was there becomes 0.
        QCOMPARE(after.byte(72), quint8(0x00));
    }

    void accept_data()
    {
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("stored");
        QTest::newRow("two digits") << true << "4F" << 0x4F;
        QTest::newRow("one digit") << true << "A" << 0x0A;
        QTest::newRow("leading zero") << true << "0A" << 0x0A;
        // Stores the same 0 as an unchecked row, so a refresh could not tell the two apart.
        QTest::newRow("checked, empty") << true << "" << 0;
        QTest::newRow("unchecked with text") << false << "41" << 0;
        // The lone digit is the whole value, 0x04, and not the high half of 0x40.
        QTest::newRow("a mark after a digit") << true << "4-" << 0x04;
    }
    void accept()
    {
        QFETCH(bool, checked);
        QFETCH(QString, text);
        QFETCH(int, stored);
        QList<CodeIdState> rows = defaultCodeIds();
        rows[rowCalled("Code 128")] = {checked, text};
        // Code 128 keeps its identifier in byte 72. Starting from 0x77 proves that an expected 0
        // was written and not just found there.
        const SettingsImage after = acceptCodeIds(rows, filled(0x77));
        QCOMPARE(int(after.byte(72)), stored);
    }

    void defaultThenAcceptClearsOnlyTheCodeIds()
    {
        const SettingsImage after = acceptTab(Tab::CodeId, defaultControls(Tab::CodeId), filled(0x77)).image;
        // Walks the whole image: the fourteen identifier bytes must be 0 and all others still
        // 0x77, so a write to a neighbouring byte fails here.
        for (int n = 0; n < SettingsImage::kDataBytes; ++n)
            QCOMPARE(int(after.byte(n)), (n == 15 || (n >= 64 && n <= 76)) ? 0 : 0x77);
        for (const CodeIdState &row : defaultControls(Tab::CodeId).codeIds)
            QCOMPARE(row, (CodeIdState{false, ""}));
    }

    void duplicates_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("duplicateOf"); // -1: none
        const QStringList empty(15);
        QStringList same = empty;
        same[5] = "41";  // EAN-13
        same[10] = "41"; // Code 128
        QTest::newRow("the newer row") << same << 10 << 5;
        // The same pair is asked from both sides, since the answer is the other row, never the one
        // asked about.
        QTest::newRow("the older row") << same << 5 << 10;
        QStringList three = same;
        // Rows 2, 5 and 10 now hold "41"; asked about row 10, the lowest index wins, so the answer
        // is 2 and not 5.
        three[2] = "41";
        QTest::newRow("the first in row order") << three << 10 << 2;
        QStringList leadingZero = empty;
        leadingZero[0] = "0A";
        leadingZero[1] = "A";
        // Both texts would be stored as 0x0A, yet they are no duplicates: the rule compares the
        // texts, not the bytes.
        QTest::newRow("0A and A") << leadingZero << 1 << -1;
        // The other rows are just as empty, but empty texts never count as duplicates.
        QTest::newRow("an empty row") << empty << 3 << -1;
        QStringList letterCase = empty;
        letterCase[0] = "4a";
        letterCase[1] = "4A";
        QTest::newRow("exact strings") << letterCase << 1 << -1;
    }
    void duplicates()
    {
        QFETCH(QStringList, texts);
        QFETCH(int, row);
        QFETCH(int, duplicateOf);
        // The qualifier is needed: the fetched int of the same name hides the function here.
        const std::optional<int> found = barcode::duplicateOf(texts, row);
        QCOMPARE(found.value_or(-1), duplicateOf);
    }

    void keypadResultIsCutToTwo()
    {
        QCOMPARE(codeIdFromKeypad("123"), QStringLiteral("12"));
        QCOMPARE(codeIdFromKeypad("7"), QStringLiteral("7"));
        QCOMPARE(codeIdFromKeypad(""), QString());
        QCOMPARE(kDuplicateCodeIdMessage, QStringLiteral("CODE ID may not duplicate !! "));
    }
};

QTEST_APPLESS_MAIN(TestBarcodeCodeIds)
#include "tst_barcode_codeids.moc"
