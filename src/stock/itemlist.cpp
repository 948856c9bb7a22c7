/*
 * Turns the bytes of an exported CSV into expected items, or into the first failure met on the
 * way. The bytes are decoded as a whole, the first row that is not blank becomes the header, and
 * its names are resolved to column numbers by which the rows below are read. Row faults travel as
 * plain text to the parser, which adds the caller's where. Reading from a device only gathers the
 * bytes and hands them to the same parser, so both ways accept and refuse the same lists.
 */
#include "itemlist.h"

#include "csvrows.h"

#include <QHash>
#include <QIODevice>
#include <QStringDecoder>
#include <algorithm>
#include <variant>

namespace {

// Nine digits keep a value below 1,000,000,000, so the sum in wholeNumber cannot overflow. The
// message about a bad quantity quotes this number too.
constexpr int kMaxExpectedDigits = 9;

enum class Role {
    Item,
    Description,
    Expected,
    Site
};

struct RoleName
{
    Role role;
    QLatin1StringView name;
};

// In the order of precedence within a role.
constexpr RoleName kRoleNames[] = {
    {Role::Item, QLatin1StringView("item")},
    {Role::Item, QLatin1StringView("barcode")},
    {Role::Item, QLatin1StringView("ean")},
    {Role::Item, QLatin1StringView("sku")},
    {Role::Description, QLatin1StringView("description")},
    {Role::Description, QLatin1StringView("name")},
    {Role::Expected, QLatin1StringView("expected")},
    {Role::Expected, QLatin1StringView("quantity")},
    {Role::Expected, QLatin1StringView("qty")},
    {Role::Site, QLatin1StringView("site")},
};
constexpr int kRoleNameCount = int(std::size(kRoleNames));

// The column of each role; -1 when the header names none.
struct Columns
{
    // Required, like expected: columnsOf refuses a header that leaves either at -1.
    int item = -1;
    // Optional, like site: at -1 fieldAt reads it as a null text.
    int description = -1;
    int expected = -1;
    int site = -1;
};

// For faults in the list itself; a device that cannot be read is reported as Unavailable instead.
Failure refused(const QString &where, const QString &text)
{
    return Failure{Failure::Kind::Refused, where, text};
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Qt's decoder turns broken UTF-16 into replacement characters without saying so.
bool isValidUtf16(QByteArrayView bytes, bool bigEndian)
{
    // A code unit takes two bytes. The loop below also relies on an even size when it reads at +
    // 1.
    if (bytes.size() % 2 != 0)
        return false;
    // True while the unit just read was a high surrogate, which a low one must follow.
    bool lowDue = false;
    for (qsizetype at = 0; at < bytes.size(); at += 2) {
        const auto first = uchar(bytes.at(at));
        const auto second = uchar(bytes.at(at + 1));
        const char16_t unit = bigEndian ? char16_t(first << 8 | second) : char16_t(second << 8 | first);
        // One comparison catches a low surrogate that nothing announced and a high one followed by
        // something else: D83D DE00 passes, D83D 0041 fails at its second unit.
        if (QChar::isLowSurrogate(unit) != lowDue)
            return false;
        lowDue = QChar::isHighSurrogate(unit);
    }
    // A high surrogate at the very end lacks its other half.
    return !lowDue;
}

// Tries marked UTF-16, then UTF-8, then Latin-1. Latin-1 gives a character for any byte, so none
// is returned only for marked UTF-16 that is broken.
std::optional<QString> decoded(QByteArrayView bytes)
{
    const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(bytes);
    if (marked == QStringConverter::Utf16LE || marked == QStringConverter::Utf16BE) {
        if (!isValidUtf16(bytes, marked == QStringConverter::Utf16BE))
            return std::nullopt;
        return QStringDecoder(*marked)(bytes);
    }
    // Stateless makes a sequence cut off at the end an error; otherwise the decoder would hold it
    // back as input still to be continued.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    // Read as Latin-1, a UTF-8 mark would become three characters in front of the first column
    // name, which would then match no role.
    return QString::fromLatin1(bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes);
}

// Works in two passes: the first notes the column of each known name, the second lets the names
// claim their roles. For the header "EAN,Qty,Item" the first pass finds ean in 0, qty in 1 and
// item in 2; the item column is then 2, as "item" outranks "ean", and expected is 1.
Result<Columns> columnsOf(const CsvRow &header, const QString &where)
{
    // The rank, in kRoleNames, of the name that gave each column.
    int rank[kRoleNameCount];
    // 0 is a real column, so a name not seen needs -1.
    std::fill(std::begin(rank), std::end(rank), -1);
    for (int column = 0; column < header.fields.size(); ++column) {
        const QString name = header.fields.at(column).trimmed();
        for (int n = 0; n < kRoleNameCount; ++n) {
            if (name.compare(kRoleNames[n].name, Qt::CaseInsensitive) != 0)
                continue;
            // Only the same name twice is refused; two different names of one role are settled by
            // precedence below.
            if (rank[n] >= 0) {
                return refused(where, QStringLiteral("line %1: columns %2 and %3 are both named %4")
                                          .arg(header.line)
                                          .arg(rank[n] + 1)
                                          .arg(column + 1)
                                          .arg(quoted(kRoleNames[n].name)));
            }
            rank[n] = column;
        }
    }
    Columns columns;
    // Runs from the last name to the first, so that a name of higher precedence overwrites the
    // column a lower one set.
    for (int n = kRoleNameCount - 1; n >= 0; --n) {
        if (rank[n] < 0)
            continue;
        switch (kRoleNames[n].role) {
        case Role::Item:
            columns.item = rank[n];
            break;
        case Role::Description:
            columns.description = rank[n];
            break;
        case Role::Expected:
            columns.expected = rank[n];
            break;
        case Role::Site:
            columns.site = rank[n];
            break;
        }
    }
    if (columns.item < 0) {
        return refused(
            where, QStringLiteral("line %1: no column names the item (item, barcode, ean or sku)").arg(header.line));
    }
    if (columns.expected < 0) {
        return refused(where,
                       QStringLiteral("line %1: no column names the expected quantity (expected, quantity or qty)")
                           .arg(header.line));
    }
    return columns;
}

// A column of -1 and a row too short to reach the column both give a null text, so a row may leave
// out its last fields and callers need only test for empty.
QString fieldAt(const CsvRow &row, int column)
{
    return column >= 0 && column < row.fields.size() ? row.fields.at(column).trimmed() : QString();
}

// Takes an optional sign and ASCII digits: "-12" gives -12 and "+007" gives 7, while "1,000",
// "12.0" and a lone "-" give none.
std::optional<qint64> wholeNumber(const QString &text)
{
    QStringView digits(text);
    bool negative = false;
    if (digits.startsWith(u'-') || digits.startsWith(u'+')) {
        negative = digits.front() == u'-';
        digits = digits.sliced(1);
    }
    // The sign is off by now and does not count towards the limit; leading zeros do.
    if (digits.isEmpty() || digits.size() > kMaxExpectedDigits)
        return std::nullopt;
    qint64 value = 0;
    for (QChar c : digits) {
        // QChar::isDigit would also let digits of other scripts through, for which the subtraction
        // below gives wrong values.
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return negative ? -value : value;
}

// A row without any fields is blank too, as all_of holds for an empty range.
bool isBlank(const CsvRow &row)
{
    return std::all_of(row.fields.begin(), row.fields.end(),
                       [](const QString &field) { return field.trimmed().isEmpty(); });
}

// The row as an item; the fault's text otherwise.
std::variant<ListedItem, QString> itemOfRow(const CsvRow &row, const Columns &columns, qsizetype headerFields)
{
    const QString at = QStringLiteral("line %1: ").arg(row.line);
    // Surplus fields pass while they are blank. Under a header of two columns "A,5,," is read, but
    // "A,5,,x" is refused as having 4 fields.
    for (qsizetype n = headerFields; n < row.fields.size(); ++n) {
        if (!row.fields.at(n).trimmed().isEmpty()) {
            return at + QStringLiteral("%1 fields, but the header names %2").arg(row.fields.size()).arg(headerFields);
        }
    }
    ListedItem listed;
    listed.line = row.line;
    listed.item = fieldAt(row, columns.item);
    // Checked before the quantity, whose messages name the item.
    if (listed.item.isEmpty())
        return at + QStringLiteral("no item");
    const QString expected = fieldAt(row, columns.expected);
    if (expected.isEmpty())
        return at + QStringLiteral("no expected quantity for item %1").arg(quoted(listed.item));
    const std::optional<qint64> number = wholeNumber(expected);
    if (!number) {
        return at
               + QStringLiteral("the expected quantity %1 of item %2 is no whole number of at most %3 digits")
                     .arg(quoted(expected), quoted(listed.item), QString::number(kMaxExpectedDigits));
    }
    listed.expected = *number;
    listed.description = fieldAt(row, columns.description);
    const QString site = fieldAt(row, columns.site);
    // fieldAt can return an empty text that is not null, so only a site with content is assigned;
    // parseItemList tests isNull to word its message.
    if (!site.isEmpty())
        listed.site = site;
    return listed;
}

} // namespace

Result<ItemList> parseItemList(QByteArrayView bytes, const QString &where)
{
    // Comes before decoding, which takes memory in proportion to the bytes. A list of exactly the
    // limit passes.
    if (bytes.size() > kItemListLimit)
        return refused(where, QStringLiteral("the item list is larger than %1 MB").arg(kItemListLimit / (1024 * 1024)));
    const std::optional<QString> text = decoded(bytes);
    if (!text)
        return refused(where, QStringLiteral("the item list is marked as UTF-16 but is no valid UTF-16"));

    // The reader keeps a view of the text, so text must outlive it.
    CsvReader reader(*text, csvSeparator(*text));
    std::optional<CsvRow> header = reader.next();
    while (header && isBlank(*header))
        header = reader.next();
    // next() gives none at a fault as well as at the end, so a broken first row would otherwise be
    // reported as an empty list.
    if (reader.fault())
        return refused(where, *reader.fault());
    if (!header)
        return refused(where, QStringLiteral("the item list is empty"));
    const Result<Columns> columns = columnsOf(*header, where);
    if (!columns.ok())
        return columns.failure();

    ItemList list;
    // Depends on the header alone: a site column with nothing in it still makes this true.
    list.hasSites = columns.value().site >= 0;
    QHash<std::pair<QString, QString>, int> lineOf;
    while (const std::optional<CsvRow> row = reader.next()) {
        if (isBlank(*row))
            continue;
        std::variant<ListedItem, QString> read = itemOfRow(*row, columns.value(), header->fields.size());
        if (const QString *fault = std::get_if<QString>(&read))
            return refused(where, *fault);
        ListedItem &listed = std::get<ListedItem>(read);
        const auto key = std::make_pair(listed.item, listed.site);
        // Texts are compared exactly, so "ab1" and "AB1" are two items, and one item may appear
        // once at each site.
        if (const auto before = lineOf.constFind(key); before != lineOf.cend()) {
            const QString what =
                listed.site.isNull()
                    ? QStringLiteral("item %1").arg(quoted(listed.item))
                    : QStringLiteral("item %1 at site %2").arg(quoted(listed.item), quoted(listed.site));
            return refused(where, QStringLiteral("line %1: %2 is listed on line %3 already")
                                      .arg(QString::number(listed.line), what, QString::number(*before)));
        }
        // key holds its own copies, so moving listed away afterwards leaves the hash intact.
        lineOf.insert(key, listed.line);
        list.items.append(std::move(listed));
    }
    // A fault ends the loop just as the end of the text does; without this check the rows before
    // it would pass as the whole list.
    if (reader.fault())
        return refused(where, *reader.fault());
    if (list.items.isEmpty())
        return refused(where, QStringLiteral("the item list holds no items, only its header"));
    return list;
}

Result<ItemList> readItemList(QIODevice &device, const QString &where)
{
    constexpr qint64 kChunk = 1024 * 1024;
    QByteArray bytes;
    // One byte past the limit is enough to refuse the list.
    while (bytes.size() <= kItemListLimit) {
        const qsizetype had = bytes.size();
        // Grows the buffer for the next read, which is cut back below to what arrived. With
        // exactly 64 MB held, this asks for 1 byte more.
        bytes.resize(had + qMin<qint64>(kChunk, kItemListLimit + 1 - had));
        const qint64 got = device.read(bytes.data() + had, bytes.size() - had);
        if (got < 0)
            return Failure{Failure::Kind::Unavailable, where, device.errorString()};
        bytes.resize(had + got);
        // Only a read of 0 counts as the end; a short read just goes round again.
        if (got == 0)
            break;
    }
    return parseItemList(bytes, where);
}
