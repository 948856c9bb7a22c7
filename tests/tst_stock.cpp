// Counting stock: record layouts and which one applies, item lists from CSV, the stock-take.
#include "fakeuserstore.h"
#include "itemlist.h"
#include "layoutchoice.h"
#include "qtuserstore.h"
#include "recordlayout.h"
#include "stocktake.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The failure's message, for QVERIFY2, which reads it whatever the outcome.
template <class T>
QString why(const Result<T> &result)
{
    // An ok result gives a null string and is not asked for a failure that it does not hold.
    return result.ok() ? QString() : result.failure().message();
}

// Each item as "line:item|description|expected", then "@site" when it has one.
QStringList described(const ItemList &list)
{
    // The site is tested for null and not for empty, because null is how a list says that an item
    // has no site. A full row reads "2:4006|Soap|5@Main".
    QStringList rows;
    for (const ListedItem &listed : list.items) {
        rows.append(QString::number(listed.line) + QLatin1Char(':') + listed.item + QLatin1Char('|')
                    + listed.description + QLatin1Char('|') + QString::number(listed.expected)
                    + (listed.site.isNull() ? QString() : QLatin1Char('@') + listed.site));
    }
    return rows;
}

// Each row as "item[@site]|description|expected|counted|scans|difference|status", "-" for no
// expected quantity.
QStringList described(const StockTake &take)
{
    // For example "A@S2|Soap|2|3|1|1|over": item A at site S2, 2 expected, 3 counted in 1 scan, 1
    // too many. The expected quantity is optional and is read only when it is set.
    QStringList rows;
    for (const StockTakeRow &row : take.rows) {
        rows.append(QStringList{row.item + (row.site.isNull() ? QString() : QLatin1Char('@') + row.site),
                                row.description, row.expected ? QString::number(*row.expected) : QStringLiteral("-"),
                                QString::number(row.counted), QString::number(row.scans),
                                QString::number(row.difference), stockStatusText(row.status)}
                        .join(QLatin1Char('|')));
    }
    return rows;
}

// "A=5/2" is item A, quantity 5 in 2 scans; "A@S1=5/2" the same at site S1.
QList<ItemCount> itemCounts(const QStringList &texts)
{
    QList<ItemCount> parsed;
    for (const QString &text : texts) {
        // Compiled once for all calls. The item ends at the first @ or equals sign, so neither can
        // be part of an item in these tables.
        static const QRegularExpression form(QStringLiteral("^([^@=]+)(?:@([^=]+))?=(\\d+)/(\\d+)$"));
        const QRegularExpressionMatch match = form.match(text);
        Q_ASSERT(match.hasMatch());
        // A text without a site is turned into a null string, the form that stands for no site
        // elsewhere in these tests.
        parsed.append({match.captured(1), match.captured(2).isEmpty() ? QString() : match.captured(2),
                       match.captured(3).toLongLong(), match.captured(4).toLongLong()});
    }
    return parsed;
}

QByteArray utf16WithBom(const QString &text)
{
    // The two bytes FF FE mark little-endian UTF-16, so the low byte of each unit has to go first
    // below: ü, U+00FC, becomes FC 00.
    QByteArray bytes("\xFF\xFE");
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xff));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

ItemList itemList(const QByteArray &csv)
{
    // The helper returns a list and so cannot use QVERIFY, which returns without a value. A list
    // that does not parse is a mistake in the test's own table and ends the whole run with its
    // message.
    const Result<ItemList> list = parseItemList(csv, QStringLiteral("items.csv"));
    if (!list.ok())
        qFatal("%s", qPrintable(list.failure().message()));
    return list.value();
}

// A device whose every read fails, as a file on a failing disk does.
class FailingDevice : public QIODevice
{
public:
    FailingDevice()
    {
        // Opened first and given its error text afterwards, so that nothing done by the opening
        // can replace the text that reportsAReadError expects.
        open(QIODevice::ReadOnly);
        setErrorString(QStringLiteral("Input/output error"));
    }

protected:
    // For a QIODevice -1 means an error, where 0 would mean that there is no data at the moment.
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64) override { return -1; }
};

} // namespace

class StockTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Before the first QSettings, so that the user's own store is never read or written.
        QVERIFY(m_home.isValid());
        // The variables change for this process alone. choosesLayoutsFromTheUsersOwnFile later
        // builds the path of its settings file from XDG_CONFIG_HOME as set here.
        for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
            const QString folder = m_home.filePath(QString::fromLatin1(name));
            QVERIFY(QDir().mkpath(folder));
            qputenv(name, QFile::encodeName(folder));
        }
    }

    // A layout named or listed reads back as its field list; anything else is refused, saying why.
    void parsesLayouts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("layout"); // as recordLayoutText gives it; empty when refused
        QTest::addColumn<QString>("refusal");
        // The common end of the refusals for a text that is no layout at all. Messages about a
        // single field of a list do not carry it.
        const QString names = QStringLiteral(": give \"auto\", \"Mode 1\", \"Mode 4\", \"Mode 5\", \"Mode 8\" or a "
                                             "list of the fields item, quantity, site, item2 and ignore");
        QTest::newRow("auto") << "auto"
                              << "auto" << QString();
        // Outer blanks and capitals do not matter, and the layout reads back in its plain form,
        // auto.
        QTest::newRow("auto in capitals, blanks around") << "  AUTO "
                                                         << "auto" << QString();
        QTest::newRow("Mode 1") << "Mode 1"
                                << "item,quantity" << QString();
        // The blank between the word and the number may be missing or, as in the next row,
        // doubled.
        QTest::newRow("mode1") << "mode1"
                               << "item,quantity" << QString();
        QTest::newRow("MODE  4") << "MODE  4"
                                 << "item,quantity,site" << QString();
        QTest::newRow("Mode 5") << "Mode 5"
                                << "item,item2,quantity,site" << QString();
        QTest::newRow("Mode 8") << "Mode 8"
                                << "item,item2,quantity" << QString();
        QTest::newRow("field list") << "item,ignore,quantity"
                                    << "item,ignore,quantity" << QString();
        QTest::newRow("field list, any case, blanks") << " Item , QUANTITY,Site "
                                                      << "item,quantity,site" << QString();
        // ignore may stand more than once because it keeps nothing. Two item or two quantity
        // fields would leave open which one counts, and are refused further down.
        QTest::newRow("ignore more than once") << "ignore,item,ignore"
                                               << "ignore,item,ignore" << QString();
        QTest::newRow("the item alone") << "item"
                                        << "item" << QString();

        QTest::newRow("nothing") << "  " << QString() << QStringLiteral("no layout given") + names;
        // A word of the form "Mode n" without a layout behind it gets another message than an
        // unknown word such as qty. Both quote the text as it was typed.
        QTest::newRow("a mode without a layout") << "Mode 2" << QString() << "\"Mode 2\" names no layout" + names;
        QTest::newRow("Mode 0") << "mode 0" << QString() << "\"mode 0\" names no layout" + names;
        QTest::newRow("an unknown word") << "qty" << QString() << "\"qty\" is no layout" + names;
        // The comma makes this a field list, so the message names the wrong field, qty, and lists
        // the fields instead of the modes.
        QTest::newRow("an unknown field")
            << "item,qty" << QString()
            << "\"item,qty\" names the unknown field \"qty\": the fields are item, quantity, site, item2 and ignore";
        // Names are compared without regard to case, so item and Item are the same field.
        QTest::newRow("item twice") << "item,Item" << QString() << "\"item,Item\" names item twice";
        QTest::newRow("quantity twice") << "item,quantity,quantity" << QString()
                                        << "\"item,quantity,quantity\" names quantity twice";
        // A layout may do without a quantity, as the row with the item alone shows, but not
        // without an item.
        QTest::newRow("no item") << "quantity,site" << QString() << "\"quantity,site\" names no item field";
        QTest::newRow("an empty field") << "item,,quantity" << QString() << "field 2 of \"item,,quantity\" is empty";
        // Fields are counted from 1, and a comma at the end opens one more: "item,quantity," has
        // an empty third field.
        QTest::newRow("a trailing comma") << "item,quantity," << QString() << "field 3 of \"item,quantity,\" is empty";
    }
    void parsesLayouts()
    {
        QFETCH(QString, text);
        QFETCH(QString, layout);
        QFETCH(QString, refusal);
        const Result<RecordLayout> parsed = parseRecordLayout(text);
        // An empty layout column marks a row that has to be refused; the others are checked here
        // and leave.
        if (!layout.isEmpty()) {
            QVERIFY2(parsed.ok(), qPrintable(why(parsed)));
            QCOMPARE(recordLayoutText(parsed.value()), layout);
            // The text written for a layout has to parse to an equal layout, so it can be stored
            // and read again without loss.
            const Result<RecordLayout> again = parseRecordLayout(layout);
            QVERIFY(again.ok());
            QVERIFY(again.value() == parsed.value());
            return;
        }
        QVERIFY(!parsed.ok());
        QCOMPARE(parsed.failure().kind, Failure::Kind::Refused);
        QCOMPARE(parsed.failure().message(), refusal);
    }

    void appliesLayouts_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("quantity");
        QTest::addColumn<QString>("site"); // null when none
        QTest::addColumn<QString>("item2");
        QTest::addColumn<bool>("readable");
        // A null string, not an empty one. The difference is checked, because null says that the
        // record has no such field.
        const QString none;

        QTest::newRow("auto: an item alone") << "auto"
                                             << "4006381333931"
                                             << "4006381333931" << 1 << none << none << true;
        // Under auto the text after a single comma is a quantity when it is one to six digits.
        // Otherwise the whole text is the item, counted once.
        QTest::newRow("auto: item and quantity") << "auto"
                                                 << "4006381333931,5"
                                                 << "4006381333931" << 5 << none << none << true;
        QTest::newRow("auto: six digits") << "auto"
                                          << "4006381333931,999999"
                                          << "4006381333931" << 999999 << none << none << true;
        // The zeros only fill the field: 000120 is 120.
        QTest::newRow("auto: leading zeros") << "auto"
                                             << "4006381333931,000120"
                                             << "4006381333931" << 120 << none << none << true;
        // Zero is a quantity like any other and is not replaced by 1.
        QTest::newRow("auto: quantity 0") << "auto"
                                          << "4006381333931,0"
                                          << "4006381333931" << 0 << none << none << true;
        QTest::newRow("auto: blanks around") << "auto"
                                             << " 4006381333931 , 5 "
                                             << "4006381333931" << 5 << none << none << true;
        // 1234567 has one digit more than a quantity may have. Under auto this does not make the
        // record unreadable: the whole text, comma included, becomes the item.
        QTest::newRow("auto: seven digits are part of the item")
            << "auto"
            << "4006381333931,1234567"
            << "4006381333931,1234567" << 1 << none << none << true;
        QTest::newRow("auto: a negative number is part of the item") << "auto"
                                                                     << "4006381333931,-5"
                                                                     << "4006381333931,-5" << 1 << none << none << true;
        QTest::newRow("auto: a word is part of the item") << "auto"
                                                          << "ABC-12,5x"
                                                          << "ABC-12,5x" << 1 << none << none << true;
        // With two commas auto does not choose a field. It takes the text as one item, even though
        // the 5 at the end looks like a quantity.
        QTest::newRow("auto: three fields are one item") << "auto"
                                                         << "A,B,5"
                                                         << "A,B,5" << 1 << none << none << true;
        QTest::newRow("auto: no item before the quantity") << "auto"
                                                           << ",5"
                                                           << ",5" << 1 << none << none << true;
        // The character is a digit in the Unicode sense but not one of 0 to 9, so it must not be
        // taken as the quantity 3.
        QTest::newRow("auto: digits of another script")
            << "auto" << QStringLiteral("A,\u0663") << QStringLiteral("A,\u0663") << 1 << none << none << true;
        QTest::newRow("auto: 8-bit text")
            << "auto" << QStringLiteral("Grüße,3") << QStringLiteral("Grüße") << 3 << none << none << true;
        // The one text that auto cannot read. The item keeps the three blanks as they came,
        // untrimmed.
        QTest::newRow("auto: blanks only") << "auto"
                                           << "   "
                                           << "   " << 1 << none << none << false;

        QTest::newRow("Mode 1") << "Mode 1"
                                << "4006381333931,5"
                                << "4006381333931" << 5 << none << none << true;
        QTest::newRow("Mode 1: quantity 0") << "Mode 1"
                                            << "4006381333931,000000"
                                            << "4006381333931" << 0 << none << none << true;
        QTest::newRow("Mode 1: blanks around") << "Mode 1"
                                               << " 4006 , 7 "
                                               << "4006" << 7 << none << none << true;
        // A layout given by name demands its quantity. A record that does not fit is not dropped:
        // its whole text becomes the item with quantity 1, and readable is false.
        QTest::newRow("Mode 1: no quantity") << "Mode 1"
                                             << "4006381333931"
                                             << "4006381333931" << 1 << none << none << false;
        QTest::newRow("Mode 1: an empty quantity") << "Mode 1"
                                                   << "4006381333931,"
                                                   << "4006381333931," << 1 << none << none << false;
        QTest::newRow("Mode 1: a word") << "Mode 1"
                                        << "4006381333931,five"
                                        << "4006381333931,five" << 1 << none << none << false;
        QTest::newRow("Mode 1: negative") << "Mode 1"
                                          << "4006381333931,-1"
                                          << "4006381333931,-1" << 1 << none << none << false;
        // 1000000 is the smallest number with seven digits, one above the largest quantity
        // allowed.
        QTest::newRow("Mode 1: seven digits") << "Mode 1"
                                              << "4006381333931,1000000"
                                              << "4006381333931,1000000" << 1 << none << none << false;
        // Signs are refused here, while the expected quantities of an item list may carry one.
        QTest::newRow("Mode 1: a sign") << "Mode 1"
                                        << "4006,+5"
                                        << "4006,+5" << 1 << none << none << false;
        QTest::newRow("Mode 1: no item") << "Mode 1"
                                         << " ,5"
                                         << " ,5" << 1 << none << none << false;
        // The number of fields has to match exactly; a third field is not quietly ignored.
        QTest::newRow("Mode 1: a field too many") << "Mode 1"
                                                  << "4006,5,S1"
                                                  << "4006,5,S1" << 1 << none << none << false;

        QTest::newRow("Mode 4") << "Mode 4"
                                << "4006,5,SHELF-A"
                                << "4006" << 5 << "SHELF-A" << none << true;
        // Blanks are removed at both ends but kept inside, so " B 2 " becomes "B 2".
        QTest::newRow("Mode 4: a site with a blank inside") << "Mode 4"
                                                            << "4006,5, B 2 "
                                                            << "4006" << 5 << "B 2" << none << true;
        // An empty site is allowed and becomes null, whereas an empty item or quantity makes the
        // record unreadable.
        QTest::newRow("Mode 4: an empty site") << "Mode 4"
                                               << "4006,5, "
                                               << "4006" << 5 << none << none << true;
        QTest::newRow("Mode 4: no site") << "Mode 4"
                                         << "4006,5"
                                         << "4006,5" << 1 << none << none << false;
        // A record is read whole or not at all. Since x is no quantity, the site S1, which would
        // fit, is not reported separately either.
        QTest::newRow("Mode 4: a bad quantity loses the site too") << "Mode 4"
                                                                   << "4006,x,S1"
                                                                   << "4006,x,S1" << 1 << none << none << false;
        // The second item stands before the quantity, so the fields are A, B, 3 and S1 in the
        // order of the layout.
        QTest::newRow("Mode 5") << "Mode 5"
                                << "A,B,3,S1"
                                << "A" << 3 << "S1"
                                << "B" << true;
        QTest::newRow("Mode 5: an empty second item") << "Mode 5"
                                                      << "A,,3,S1"
                                                      << "A" << 3 << "S1" << none << true;
        QTest::newRow("Mode 8") << "Mode 8"
                                << "A,B,3"
                                << "A" << 3 << none << "B" << true;
        // Mode 8 wants three fields and finds two, so a scanner set to the wrong mode shows up as
        // unreadable records and not as wrong quantities.
        QTest::newRow("Mode 8: records of Mode 1") << "Mode 8"
                                                   << "A,3"
                                                   << "A,3" << 1 << none << none << false;

        QTest::newRow("a field ignored") << "item,ignore,quantity"
                                         << "A,junk,4"
                                         << "A" << 4 << none << none << true;
        // An ignored field still has to be there to be counted, but it may be empty.
        QTest::newRow("an empty field ignored") << "item,ignore,quantity"
                                                << "A,,4"
                                                << "A" << 4 << none << none << true;
        // The layout names no quantity, so each record counts as 1.
        QTest::newRow("the item second") << "ignore,item"
                                         << "2024-05-01,A"
                                         << "A" << 1 << none << none << true;
        QTest::newRow("item and site") << "item,site"
                                       << "A,S"
                                       << "A" << 1 << "S" << none << true;
        // Unlike auto, this layout splits at the comma, finds two fields where it wants one and
        // calls the record unreadable.
        QTest::newRow("the item alone: a comma does not fit") << "item"
                                                              << "A,5"
                                                              << "A,5" << 1 << none << none << false;
    }
    void appliesLayouts()
    {
        QFETCH(QString, layout);
        QFETCH(QString, data);
        QFETCH(QString, item);
        QFETCH(int, quantity);
        QFETCH(QString, site);
        QFETCH(QString, item2);
        QFETCH(bool, readable);
        const Result<RecordLayout> parsed = parseRecordLayout(layout);
        QVERIFY(parsed.ok());
        const RecordFields fields = applyRecordLayout(parsed.value(), data);
        QCOMPARE(fields.item, item);
        QCOMPARE(fields.quantity, quantity);
        QCOMPARE(fields.site, site);
        // Two strings compare equal when one is null and the other empty, so the comparison above
        // cannot tell a missing site from an empty one. The same holds for the second item below.
        QCOMPARE(fields.site.isNull(), site.isNull());
        QCOMPARE(fields.item2, item2);
        QCOMPARE(fields.item2.isNull(), item2.isNull());
        QCOMPARE(fields.readable, readable);
    }

    // --layout over the scanner's own setting over the user's; only the one in force is read.
    void choosesLayouts_data()
    {
        // Kept apart from the text, because an option given with an empty text has to be refused,
        // while one not given at all falls back to the settings.
        QTest::addColumn<bool>("given");
        QTest::addColumn<QString>("givenText");
        QTest::addColumn<QString>("everyScanner"); // [Records] Layout
        QTest::addColumn<QString>("scannerKey");   // the key of one scanner's setting
        QTest::addColumn<QString>("scannerText");
        QTest::addColumn<QString>("machineId");
        QTest::addColumn<QString>("layout"); // empty when refused
        QTest::addColumn<QString>("refusal");
        const QString id = QStringLiteral("ORVIX001");
        const QString key = QStringLiteral("Layout/ORVIX001");

        QTest::newRow("nothing set") << false << QString() << QString() << QString() << QString() << id << "auto"
                                     << QString();
        QTest::newRow("every scanner") << false << QString() << "Mode 1" << QString() << QString() << id
                                       << "item,quantity" << QString();
        QTest::newRow("the scanner's own first")
            << false << QString() << "Mode 1" << key << "Mode 4" << id << "item,quantity,site" << QString();
        // The key holds the machine ID, so the setting for ORVIX002 must not touch ORVIX001, which
        // gets the one for every scanner.
        QTest::newRow("another scanner's is not this one's") << false << QString() << "Mode 1"
                                                             << "Layout/ORVIX002"
                                                             << "Mode 4" << id << "item,quantity" << QString();
        // Blanks around the ID are dropped before the key is formed, so " ORVIX001 " finds
        // Layout/ORVIX001.
        QTest::newRow("the machine ID without its blanks") << false << QString() << QString() << key << "Mode 8"
                                                           << " ORVIX001 "
                                                           << "item,item2,quantity" << QString();
        // Without an ID the key would be a bare "Layout/". Even a value stored there must not be
        // used.
        QTest::newRow("no machine ID") << false << QString() << "Mode 1"
                                       << "Layout/"
                                       << "Mode 4" << QString() << "item,quantity" << QString();
        QTest::newRow("given over both") << true << "item,ignore,quantity"
                                         << "Mode 1" << key << "Mode 4" << id << "item,ignore,quantity" << QString();
        // A setting of blanks counts as absent and lets the next one decide, here Mode 5 for every
        // scanner.
        QTest::newRow("a blank setting is no setting")
            << false << QString() << "Mode 5" << key << "  " << id << "item,item2,quantity,site" << QString();
        // Both settings are unusable, yet the option wins without a complaint, since a setting
        // that does not apply is not parsed.
        QTest::newRow("given over bad settings") << true << "auto"
                                                 << "Mode 2" << key << "nonsense" << id << "auto" << QString();
        QTest::newRow("the scanner's own over a bad one for all")
            << false << QString() << "Mode 2" << key << "Mode 1" << id << "item,quantity" << QString();

        // A bad layout in force is refused. Falling back to Mode 1 would read the records in a way
        // that the user did not ask for.
        QTest::newRow("bad given") << true << "Mode 2"
                                   << "Mode 1" << QString() << QString() << id << QString()
                                   << "--layout: \"Mode 2\" names no layout";
        QTest::newRow("given empty") << true << ""
                                     << "Mode 1" << QString() << QString() << id << QString()
                                     << "--layout: no layout given";
        // The message starts with the place of the bad setting, section and key, so the user knows
        // which entry to correct.
        QTest::newRow("the scanner's own bad")
            << false << QString() << "Mode 1" << key << "item,item" << id << QString()
            << "[Records] Layout/ORVIX001: \"item,item\" names item twice";
        QTest::newRow("bad for all") << false << QString() << "qty" << QString() << QString() << id << QString()
                                     << "[Records] Layout: \"qty\" is no layout";
    }
    void choosesLayouts()
    {
        QFETCH(bool, given);
        QFETCH(QString, givenText);
        QFETCH(QString, everyScanner);
        QFETCH(QString, scannerKey);
        QFETCH(QString, scannerText);
        QFETCH(QString, machineId);
        QFETCH(QString, layout);
        QFETCH(QString, refusal);
        FakeUserStore store;
        // A value is stored only when the row has one, so the store really lacks the key in the
        // rows without a setting.
        if (!everyScanner.isEmpty())
            store.setValue("Records", "Layout", everyScanner);
        if (!scannerKey.isEmpty())
            store.setValue("Records", scannerKey, scannerText);
        const Result<RecordLayout> chosen =
            chooseRecordLayout(given ? std::optional<QString>(givenText) : std::nullopt, store, machineId);
        if (!layout.isEmpty()) {
            QVERIFY2(chosen.ok(), qPrintable(why(chosen)));
            QCOMPARE(recordLayoutText(chosen.value()), layout);
            return;
        }
        QVERIFY(!chosen.ok());
        QCOMPARE(chosen.failure().kind, Failure::Kind::Refused);
        // Only the start is compared, because messages about an unknown layout go on with the list
        // of what may be given.
        QVERIFY2(chosen.failure().message().startsWith(refusal), qPrintable(why(chosen)));
    }

    // The settings as a user writes them into the per-user store by hand, field lists with commas.
    void choosesLayoutsFromTheUsersOwnFile()
    {
        const QString folder = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Orvix850");
        QVERIFY(QDir().mkpath(folder));
        QFile file(folder + QStringLiteral("/Orvix850.conf"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The commas stand unquoted, as a user would type them. QSettings reads such a value as a
        // list of strings, so the store has to hand it back as one text for the layout to be
        // found.
        file.write("[Records]\nLayout=item, ignore, quantity\nLayout/ORVIX001=Mode 4\nLayout/ORVIX002=ignore,item\n");
        file.close();
        // Created after the file has been written and closed, so it finds the finished contents.
        const QtUserStore store;
        // Returns the message when the choice is refused, so a failed comparison shows the reason
        // at once.
        const auto chosen = [&](const QString &id) {
            const Result<RecordLayout> layout = chooseRecordLayout(std::nullopt, store, id);
            return layout.ok() ? recordLayoutText(layout.value()) : layout.failure().message();
        };
        QCOMPARE(chosen("ORVIX001"), QStringLiteral("item,quantity,site"));
        QCOMPARE(chosen("ORVIX002"), QStringLiteral("ignore,item"));
        // This scanner has no entry of its own and gets the one for every scanner, with the blanks
        // after the commas gone.
        QCOMPARE(chosen("ORVIX003"), QStringLiteral("item,ignore,quantity"));
        // Taken away again, so that the file has no effect on tests that run later.
        QVERIFY(QFile::remove(file.fileName()));
    }

    void readsItemLists_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<bool>("hasSites");

        QTest::newRow("comma, CR LF") << QByteArray("item,description,expected\r\n4006,Soap,5\r\n4007,Brush,0\r\n")
                                      << QStringList{"2:4006|Soap|5", "3:4007|Brush|0"} << false;
        // The separator is found from the header. Once it is the semicolon, a comma is ordinary
        // text in a field.
        QTest::newRow("semicolon, a comma in a field")
            << QByteArray("EAN;Name;Qty\n4006;Seife, klein;5\n") << QStringList{"2:4006|Seife, klein|5"} << false;
        QTest::newRow("tab") << QByteArray("SKU\tDescription\tQuantity\nA-1\tSoap; large\t12\n")
                             << QStringList{"2:A-1|Soap; large|12"} << false;
        // The three bytes of the mark have to go before the header is read, or the first column
        // would not be recognised as item.
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBFitem,description,expected\n4006,Grüße,5\n")
                                        << QStringList{"2:4006|Grüße|5"} << false;
        QTest::newRow("UTF-8") << QByteArray("item,description,expected\n4006,Grüße €,5\n")
                               << QStringList{"2:4006|Grüße €|5"} << false;
        // FC and DF followed by a plain letter are not valid UTF-8, so the text is taken as
        // Latin-1. The literal is split because the e would otherwise belong to the escape.
        QTest::newRow("Latin-1") << QByteArray("item;description;qty\n4006;Gr\xFC\xDF"
                                               "e;5\n")
                                 << QStringList{"2:4006|Grüße|5"} << false;
        // The mark at the start promises UTF-8, but the text does not keep the promise. It is
        // still read as Latin-1, and the three bytes must not stick to the name of the first
        // column.
        QTest::newRow("Latin-1 with what looks like a BOM")
            << QByteArray("\xEF\xBB\xBFitem;description;qty\n4006;Gr\xFC\xDF"
                          "e;5\n")
            << QStringList{"2:4006|Grüße|5"} << false;
        QTest::newRow("UTF-16 with BOM, as a spreadsheet's Unicode text")
            << utf16WithBom(QStringLiteral("Item\tName\tQty\r\n4006\tGrüße\t5\r\n")) << QStringList{"2:4006|Grüße|5"}
            << false;
        // Columns are found by name, not by place. Location is no known name and is passed over,
        // while Site sets hasSites and goes with the item.
        QTest::newRow("other names, other order, other columns")
            << QByteArray("Qty,Location,Barcode,Site,Name\n5,Shelf 3,4006,Main,Soap\n")
            << QStringList{"2:4006|Soap|5@Main"} << true;
        QTest::newRow("names in capitals") << QByteArray("ITEM,EXPECTED\nA,1\n") << QStringList{"2:A||1"} << false;
        // When several columns could name the item, a fixed rank decides and not the order in the
        // file: ean wins although sku stands first. The next two rows show the same for the
        // quantity and the description.
        QTest::newRow("ean before sku") << QByteArray("sku,ean,qty\nS-1,4006,5\n") << QStringList{"2:4006||5"} << false;
        QTest::newRow("expected before quantity")
            << QByteArray("item,quantity,expected\nA,1,2\n") << QStringList{"2:A||2"} << false;
        QTest::newRow("description before name")
            << QByteArray("item,name,description,qty\nA,Short,Long,2\n") << QStringList{"2:A|Long|2"} << false;
        // A doubled quote inside a quoted field stands for one quote, and a comma there does not
        // separate.
        QTest::newRow("quotes") << QByteArray("item,description,expected\n\"4006\",\"Soap, \"\"large\"\"\",\"5\"\n")
                                << QStringList{"2:4006|Soap, \"large\"|5"} << false;
        QTest::newRow("a line break in quotes moves the lines on")
            << QByteArray("item,description,expected\n4006,\"two\nlines\",5\n4007,x,1\n")
            << QStringList{"2:4006|two\nlines|5", "4:4007|x|1"} << false;
        // A quote has its special meaning only at the start of a field; in 12" pipe it is an inch
        // sign.
        QTest::newRow("a quote inside an unquoted field")
            << QByteArray("item,description,qty\nP-1,12\" pipe,3\n") << QStringList{"2:P-1|12\" pipe|3"} << false;
        QTest::newRow("blanks around fields")
            << QByteArray(" item , expected \n 4006 , 5 \n") << QStringList{"2:4006||5"} << false;
        QTest::newRow("empty rows skipped")
            << QByteArray("\nitem;qty\n\n4006;5\n;;\n \n4007;1\n") << QStringList{"4:4006||5", "7:4007||1"} << false;
        QTest::newRow("no line end at the end") << QByteArray("item,qty\nA,1") << QStringList{"2:A||1"} << false;
        // An expected quantity may be negative and has up to nine digits, so 999999999 is the
        // largest.
        QTest::newRow("zero, signs, negative stock")
            << QByteArray("item,qty\nA,0\nB,+4\nC,-3\nD,999999999\n")
            << QStringList{"2:A||0", "3:B||4", "4:C||-3", "5:D||999999999"} << false;
        // Fields past the header's are accepted as long as they are empty, which is how some
        // programs pad their rows. One with text is refused in refusesItemLists.
        QTest::newRow("empty fields past the header's")
            << QByteArray("item,qty\nA,1,,\n") << QStringList{"2:A||1"} << false;
        // A column missing at the end of a row counts as empty, which is allowed for a
        // description.
        QTest::newRow("fewer fields than the header")
            << QByteArray("item,qty,description\nA,1\n") << QStringList{"2:A||1"} << false;
        // The same item may be listed once for each site and once without one. The empty site
        // becomes null, so described adds no @ to the last row.
        QTest::newRow("sites: one item at two, a row at none")
            << QByteArray("item,site,qty\nA,S1,1\nA,S2,2\nA,,3\n") << QStringList{"2:A||1@S1", "3:A||2@S2", "4:A||3"}
            << true;
    }
    void readsItemLists()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QStringList, items);
        QFETCH(bool, hasSites);
        const Result<ItemList> parsed = parseItemList(csv, QStringLiteral("items.csv"));
        QVERIFY2(parsed.ok(), qPrintable(why(parsed)));
        QCOMPARE(described(parsed.value()), items);
        QCOMPARE(parsed.value().hasSites, hasSites);

        // The same bytes through a device have to give the same items as through parseItemList.
        QBuffer device(&csv);
        QVERIFY(device.open(QIODevice::ReadOnly));
        const Result<ItemList> read = readItemList(device, QStringLiteral("items.csv"));
        QVERIFY(read.ok());
        QCOMPARE(described(read.value()), items);
    }

    // Nothing is kept from a list with a row that cannot be read; the message names the line.
    void refusesItemLists_data()
    {
        QTest::addColumn<QByteArray>("csv");
        // Without the name of the list, which the test puts in front of each message.
        QTest::addColumn<QString>("refusal");

        QTest::newRow("a word for a quantity")
            << QByteArray("item,expected\n4006,5\n4007,five\n4008,1\n")
            << "line 3: the expected quantity \"five\" of item \"4007\" is no whole number of at most 9 digits";
        QTest::newRow("a fraction") << QByteArray("item,expected\n4006,5.5\n")
                                    << "line 2: the expected quantity \"5.5\" of item \"4006\" is no whole number of "
                                       "at most 9 digits";
        // The separator is the semicolon, so 1,000 arrives as one field. It is refused and not
        // taken as 1 or 1000.
        QTest::newRow("a thousands separator")
            << QByteArray("item;qty\n4006;1,000\n")
            << "line 2: the expected quantity \"1,000\" of item \"4006\" is no whole number of at most 9 digits";
        QTest::newRow("ten digits")
            << QByteArray("item,qty\n4006,1000000000\n")
            << "line 2: the expected quantity \"1000000000\" of item \"4006\" is no whole number of at most 9 digits";
        QTest::newRow("a sign alone") << QByteArray("item,qty\n4006,-\n")
                                      << "line 2: the expected quantity \"-\" of item \"4006\" is no whole number of "
                                         "at most 9 digits";
        // An empty quantity has a message of its own and is not read as 0, which would be a real
        // expectation.
        QTest::newRow("no expected quantity")
            << QByteArray("item,description,qty\n4006,Soap,\n") << "line 2: no expected quantity for item \"4006\"";
        // The item is blank but the row holds other text, so it is not skipped like an empty row.
        QTest::newRow("no item") << QByteArray("item,description,qty\n ,Soap,5\n") << "line 2: no item";
        QTest::newRow("an item twice") << QByteArray("item,qty\n4006,5\n4007,1\n4006,2\n")
                                       << "line 4: item \"4006\" is listed on line 2 already";
        // Parts such as %1 and %3 look like the place holders of QString::arg. If the message were
        // filled step by step, a later step would replace the %2 inside the item's own text.
        QTest::newRow("an item with a percent sign twice")
            << QByteArray("item,site,qty\n%1%3,%2,1\n%1%3,%2,1\n")
            << "line 3: item \"%1%3\" at site \"%2\" is listed on line 2 already";
        QTest::newRow("a bad quantity of an item with a percent sign")
            << QByteArray("item,qty\n%3,x\n")
            << "line 2: the expected quantity \"x\" of item \"%3\" is no whole number of at most 9 digits";
        QTest::newRow("an item twice at a site") << QByteArray("item,site,qty\nA,S1,1\nA,S2,1\nA,S1,3\n")
                                                 << "line 4: item \"A\" at site \"S1\" is listed on line 2 already";
        QTest::newRow("a field past the header's")
            << QByteArray("item,qty\n4006,5,7\n") << "line 2: 3 fields, but the header names 2";
        QTest::newRow("a line counted after a quoted line break")
            << QByteArray("item,description,qty\n1,\"a\r\nb\",1\n2,c,x\n")
            << "line 4: the expected quantity \"x\" of item \"2\" is no whole number of at most 9 digits";
        QTest::newRow("a quote not closed")
            << QByteArray("item,qty\n4006,\"5\n4007,1\n") << "line 2: a quoted field is not closed";
        QTest::newRow("text after a closing quote")
            << QByteArray("item,qty\n4006,\"5\"0\n") << "line 2: text follows the closing quote of field 2";
        QTest::newRow("no item column") << QByteArray("code,expected\nA,1\n")
                                        << "line 1: no column names the item (item, barcode, ean or sku)";
        QTest::newRow("no expected column")
            << QByteArray("item,description\nA,Soap\n")
            << "line 1: no column names the expected quantity (expected, quantity or qty)";
        // The bar is not a known separator. The header is then a single column named "item|qty",
        // which names no item.
        QTest::newRow("separated by something else")
            << QByteArray("item|qty\nA|1\n") << "line 1: no column names the item (item, barcode, ean or sku)";
        // The names differ only in case. Taking one of them would hide a doubt about which
        // quantity is meant.
        QTest::newRow("two columns of one name")
            << QByteArray("item,qty,Qty\nA,1,2\n") << "line 1: columns 2 and 3 are both named \"qty\"";
        QTest::newRow("empty") << QByteArray() << "the item list is empty";
        QTest::newRow("a BOM and blank lines") << QByteArray("\xEF\xBB\xBF\r\n\r\n") << "the item list is empty";
        // The row with only a separator counts as empty, so no item is left. This gets another
        // message than an input without a header.
        QTest::newRow("the header alone")
            << QByteArray("item,qty\r\n,\r\n") << "the item list holds no items, only its header";
        // Eleven bytes: the mark, four characters of two bytes and a single byte left over. The
        // length has to be given because the literal holds zero bytes.
        QTest::newRow("UTF-16 cut in half")
            << QByteArray("\xFF\xFEi\0t\0e\0m\0\xD8", 11) << "the item list is marked as UTF-16 but is no valid UTF-16";
        // Big-endian this time. D800 is the first half of a surrogate pair, and the t that follows
        // is not its second half.
        QTest::newRow("UTF-16 with half a character")
            << QByteArray("\xFE\xFF\0i\xD8\0\0t", 8) << "the item list is marked as UTF-16 but is no valid UTF-16";
    }
    void refusesItemLists()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QString, refusal);
        const Result<ItemList> parsed = parseItemList(csv, QStringLiteral("items.csv"));
        QVERIFY(!parsed.ok());
        QCOMPARE(parsed.failure().kind, Failure::Kind::Refused);
        // The name passed to the parser stands in front of each refusal, so the user sees which
        // file is meant.
        QCOMPARE(parsed.failure().message(), QStringLiteral("items.csv: ") + refusal);
    }

    // The limit is kept while reading, so that a huge input is never held whole.
    void refusesAnItemListAboveTheLimit()
    {
        const QString refusal = QStringLiteral("items.csv: the item list is larger than 64 MB");
        QByteArray csv("item,qty\nA,1\n");
        // Blanks fill the text up to exactly 1 MB above the limit. The start is a good list, so
        // the size alone can be the reason for the refusal.
        csv.append(kItemListLimit + 1024 * 1024 - csv.size(), ' ');
        QCOMPARE(parseItemList(csv, QStringLiteral("items.csv")).failure().message(), refusal);

        QBuffer device(&csv);
        QVERIFY(device.open(QIODevice::ReadOnly));
        const Result<ItemList> read = readItemList(device, QStringLiteral("items.csv"));
        QVERIFY(!read.ok());
        QCOMPARE(read.failure().message(), refusal);
        // One byte past the limit is enough to know that the input is too large. The position
        // shows that the rest of the additional megabyte was never read.
        QCOMPARE(device.pos(), qint64(kItemListLimit) + 1);
    }

    void readsItemListsInMoreThanOneRead()
    {
        QByteArray csv("item,qty\n");
        // Each row is 13 digits, a comma, one digit and a line end, 16 bytes, so 150000 rows and
        // the header make 2400009 bytes.
        for (int n = 0; n < 150000; ++n)
            csv += QByteArray::number(4000000000000LL + n) + ',' + QByteArray::number(n % 7) + '\n';
        // Keeps the test honest: were the rows made shorter, the list could fit into fewer reads
        // than the test is meant to need.
        QVERIFY(csv.size() > 2 * 1024 * 1024);
        QBuffer device(&csv);
        QVERIFY(device.open(QIODevice::ReadOnly));
        const Result<ItemList> read = readItemList(device, QStringLiteral("items.csv"));
        QVERIFY(read.ok());
        QCOMPARE(read.value().items.size(), 150000);
        // The last item shows that no row was lost or cut where two reads meet. Its quantity is
        // 149999 % 7 = 3.
        QCOMPARE(read.value().items.last().item, QStringLiteral("4000000149999"));
        QCOMPARE(read.value().items.last().expected, 149999 % 7);
    }

    void reportsAReadError()
    {
        FailingDevice device;
        const Result<ItemList> read = readItemList(device, QStringLiteral("items.csv"));
        QVERIFY(!read.ok());
        // Unavailable and not Refused, because the device failed and nothing was found wrong with
        // the contents. The message passes on the device's own error text.
        QCOMPARE(read.failure().kind, Failure::Kind::Unavailable);
        QCOMPARE(read.failure().message(), QStringLiteral("items.csv: Input/output error"));
    }

    void takesStock_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QStringList>("counts");
        QTest::addColumn<bool>("onlyDifferences");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("summary");

        const QByteArray list("item,description,qty\nA,Soap,5\nB,Brush,3\nC,Comb,2\nD,Dye,0\nE,Eraser,4\nF,File,3\n");
        // The counts are in another order than the list, so the rows below show that the list's
        // order wins. F was scanned with quantity 0 and E not at all, which gives short for F and
        // not counted for E.
        const QStringList counted{"X=7/2", "C=4/3", "A=5/2", "B=1/1", "D=0/1", "F=0/1"};
        const QStringList rows{"A|Soap|5|5|2|0|match",   "B|Brush|3|1|1|-2|short",        "C|Comb|2|4|3|2|over",
                               "D|Dye|0|0|1|0|match",    "E|Eraser|4|0|0|-4|not counted", "F|File|3|0|1|-3|short",
                               "X||-|7|2|7|not expected"};
        // The units short are 2 for B, 4 for E and 3 for F, 9 together. The units over are 2 for C
        // and 7 for X, which the list does not hold, also 9.
        const QString summary =
            QStringLiteral("2 matched, 2 short, 1 over, 1 not counted, 1 not expected; 9 units short, 9 units over");
        QTest::newRow("every status") << list << counted << false << rows << summary;
        // The two matches, A and D, are left out of the rows, but the summary still covers the
        // whole stock-take.
        QTest::newRow("only the differences")
            << list << counted << true << QStringList{rows.at(1), rows.at(2), rows.at(4), rows.at(5), rows.at(6)}
            << summary;
        // The list knows no sites, so the three counts of A are one: 2+1+2 = 5 pieces in 1+1+2 = 4
        // scans, which matches.
        QTest::newRow("counts in pieces and at sites are added up for a list without sites")
            << QByteArray("item,qty\nA,5\n") << QStringList{"A@S1=2/1", "A=1/1", "A@S2=2/2"} << false
            << QStringList{"A||5|5|4|0|match"}
            << "1 matched, 0 short, 0 over, 0 not counted, 0 not expected; 0 units short, 0 units over";
        // A count without a scan is no count. A stays not counted, and Q, which is not on the
        // list, gets no row at all.
        QTest::newRow("a count that says nothing leaves the item not counted")
            << QByteArray("item,qty\nA,5\n") << QStringList{"A=0/0", "Q=0/0"} << false
            << QStringList{"A||5|0|0|-5|not counted"}
            << "0 matched, 0 short, 0 over, 1 not counted, 0 not expected; 5 units short, 0 units over";
        // Listed items keep the list's order, B before A. Those not expected follow, sorted by
        // item: M, X, Z.
        QTest::newRow("not expected by item, after the list")
            << QByteArray("item,qty\nB,1\nA,1\n") << QStringList{"Z=1/1", "A=1/1", "M=2/1", "B=1/1", "X=3/3"} << false
            << QStringList{"B||1|1|1|0|match", "A||1|1|1|0|match", "M||-|2|1|2|not expected", "X||-|3|3|3|not expected",
                           "Z||-|1|1|1|not expected"}
            << "2 matched, 0 short, 0 over, 0 not counted, 3 not expected; 0 units short, 6 units over";
        // The difference is counted minus expected, so nothing counted against -3 is 3 over, and 1
        // against -2 is 3 over as well. The status of A is still not counted, although its units
        // are in the sum of 6.
        QTest::newRow("negative stock on the books")
            << QByteArray("item,qty\nA,-3\nB,-2\n") << QStringList{"B=1/1"} << false
            << QStringList{"A||-3|0|0|3|not counted", "B||-2|1|1|3|over"}
            << "0 matched, 0 short, 1 over, 1 not counted, 0 not expected; 0 units short, 6 units over";
        // B expects 0 and has no scan. The difference is 0, but it is not a match, because nobody
        // has looked.
        QTest::newRow("nothing counted") << QByteArray("item,qty\nA,2\nB,0\n") << QStringList{} << false
                                         << QStringList{"A||2|0|0|-2|not counted", "B||0|0|0|0|not counted"}
                                         << "0 matched, 0 short, 0 over, 2 not counted, 0 not expected; 2 units "
                                            "short, 0 units over";

        // With sites in the list, a count applies only to its own site. B counted without a site
        // does not serve B at S1: the one stays not counted, the other is not expected. C is
        // listed without a site and is matched by a count without one. Among the rows not
        // expected, those without a site come first.
        QTest::newRow("per site")
            << QByteArray("item,site,description,qty\nA,S1,Soap,5\nA,S2,Soap,2\nB,S1,Brush,1\nC,,Comb,1\n")
            << QStringList{"A@S1=5/5", "A@S2=3/1", "A@S3=1/1", "B=1/1", "C=1/1", "A=2/1"} << false
            << QStringList{"A@S1|Soap|5|5|5|0|match",   "A@S2|Soap|2|3|1|1|over",  "B@S1|Brush|1|0|0|-1|not counted",
                           "C|Comb|1|1|1|0|match",      "A||-|2|1|2|not expected", "B||-|1|1|1|not expected",
                           "A@S3||-|1|1|1|not expected"}
            << "2 matched, 0 short, 1 over, 1 not counted, 3 not expected; 1 units short, 5 units over";
        QTest::newRow("per site, only the differences")
            << QByteArray("item,site,qty\nA,S1,5\nA,S2,2\n") << QStringList{"A@S1=5/5", "A@S2=1/1"} << true
            << QStringList{"A@S2||2|1|1|-1|short"}
            << "1 matched, 1 short, 0 over, 0 not counted, 0 not expected; 1 units short, 0 units over";
    }
    void takesStock()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QStringList, counts);
        QFETCH(bool, onlyDifferences);
        QFETCH(QStringList, rows);
        QFETCH(QString, summary);
        // Whether counts are kept per site follows from the list alone: the site column decides,
        // not the counts.
        const ItemList list = itemList(csv);
        const StockTake take = takeStock(list, itemCounts(counts), {onlyDifferences});
        QCOMPARE(take.perSite, list.hasSites);
        QCOMPARE(described(take), rows);
        // The summary text is compared separately from the rows, since with onlyDifferences it
        // covers more than they show.
        QCOMPARE(stockTakeSummaryText(take.summary), summary);
    }

    // Totals beyond 32 bits: ten million records of six-digit quantities.
    void takesStockOfLargeCounts()
    {
        const ItemList list = itemList("item,qty\nA,999999999\n");
        // 10000000 * 999999 is 9999990000000, far beyond 32 bits. The LL suffix makes the
        // multiplication itself run in 64 bits. Less the 999999999 expected, 9998990000001 units
        // are over.
        const qint64 counted = 10'000'000LL * 999'999;
        const StockTake take = takeStock(list, {{QStringLiteral("A"), QString(), counted, 10'000'000}});
        QCOMPARE(take.rows.size(), 1);
        QCOMPARE(take.rows.at(0).difference, counted - 999'999'999);
        QCOMPARE(take.rows.at(0).status, StockStatus::Over);
        QCOMPARE(take.summary.unitsOver, counted - 999'999'999);
    }

private:
    // A member, so the folder exists before initTestCase points the environment to it and stays
    // until the last test is done. It is then removed with its contents.
    QTemporaryDir m_home;
};

// Runs the tests without any application object, so a test added here cannot use what needs one,
// such as an event loop.
QTEST_APPLESS_MAIN(StockTest)
#include "tst_stock.moc"
