/*
 * Turns layout text into an ordered list of fields, and uses such a list to take a record's data
 * apart. Parsing tries auto, then the numbered modes, then a field list, and its failures carry an
 * empty where for the caller to fill in. Applying a layout does not fail: data that does not fit
 * comes back whole as the item, marked unreadable, without anything read before the mismatch. One
 * table of field names serves both parsing and printing, so a printed layout can be read back.
 */
#include "recordlayout.h"

#include <QRegularExpression>
#include <QVarLengthArray>

namespace {

// Keeps quantities within 999999, far inside an int. Under auto it also decides what is a
// quantity: "A,1234567" is an item as a whole.
constexpr int kMaxQuantityDigits = 6;

struct NamedLayout
{
    int mode;
    QList<LayoutField> fields;
};

// Built once, on first use. The order of the fields in an entry is their order in the data.
const QList<NamedLayout> &namedLayouts()
{
    using F = LayoutField;
    static const QList<NamedLayout> layouts = {
        {1, {F::Item, F::Quantity}},
        {4, {F::Item, F::Quantity, F::Site}},
        {5, {F::Item, F::Item2, F::Quantity, F::Site}},
        {8, {F::Item, F::Item2, F::Quantity}},
    };
    return layouts;
}

struct FieldName
{
    LayoutField field;
    QLatin1StringView name;
};

// Every LayoutField needs an entry: one without could not be given in a list, and recordLayoutText
// would print it as an empty name.
constexpr FieldName kFieldNames[] = {
    {LayoutField::Item, QLatin1StringView("item")},     {LayoutField::Quantity, QLatin1StringView("quantity")},
    {LayoutField::Site, QLatin1StringView("site")},     {LayoutField::Item2, QLatin1StringView("item2")},
    {LayoutField::Ignore, QLatin1StringView("ignore")},
};

QLatin1StringView fieldName(LayoutField field)
{
    for (const FieldName &named : kFieldNames) {
        if (named.field == field)
            return named.name;
    }
    return {};
}

std::optional<LayoutField> fieldOfName(QStringView name)
{
    for (const FieldName &named : kFieldNames) {
        if (name.compare(named.name, Qt::CaseInsensitive) == 0)
            return named.field;
    }
    return std::nullopt;
}

Failure refused(const QString &text)
{
    return Failure{Failure::Kind::Refused, {}, text};
}

QString quoted(QStringView text)
{
    return QLatin1Char('"') + text.toString() + QLatin1Char('"');
}

const QString &layoutNamesHint()
{
    static const QString hint = QStringLiteral(
        "give \"auto\", \"Mode 1\", \"Mode 4\", \"Mode 5\", \"Mode 8\" or a list of the fields item, quantity, "
        "site, item2 and ignore");
    return hint;
}

// Expects trimmed text that is neither auto nor a mode, which parseRecordLayout has dealt with.
// The order is kept, ignored fields included, because applyRecordLayout matches fields to parts by
// position.
Result<RecordLayout> parseFieldList(const QString &text)
{
    RecordLayout layout;
    const QStringList names = text.split(QLatin1Char(','));
    for (qsizetype n = 0; n < names.size(); ++n) {
        const QString name = names.at(n).trimmed();
        // split keeps empty parts, so "item,,site" is refused here for its field 2.
        if (name.isEmpty())
            return refused(QStringLiteral("field %1 of %2 is empty").arg(n + 1).arg(quoted(text)));
        const std::optional<LayoutField> field = fieldOfName(name);
        // A single unknown word, such as "automatic", may be meant as a layout name, so this
        // message offers every accepted form and not just the fields.
        if (!field && names.size() == 1)
            return refused(QStringLiteral("%1 is no layout: %2").arg(quoted(text), layoutNamesHint()));
        if (!field) {
            return refused(QStringLiteral("%1 names the unknown field %2: the fields are item, quantity, site, "
                                          "item2 and ignore")
                               .arg(quoted(text), quoted(name)));
        }
        // Ignored fields store nothing and may repeat; with any other field twice, the later part
        // would overwrite the earlier.
        if (*field != LayoutField::Ignore && layout.fields.contains(*field))
            return refused(QStringLiteral("%1 names %2 twice").arg(quoted(text), fieldName(*field)));
        layout.fields.append(*field);
    }
    // This also keeps a list apart from auto, which is a layout with no fields.
    if (!layout.fields.contains(LayoutField::Item))
        return refused(QStringLiteral("%1 names no item field").arg(quoted(text)));
    return layout;
}

// Makes a blank field null and not merely empty, which the item check in applyRecordLayout relies
// on. "A,3, " under Mode 4 gives a null site.
QString fieldText(QStringView field)
{
    const QStringView trimmed = field.trimmed();
    return trimmed.isEmpty() ? QString() : trimmed.toString();
}

// Starts from fresh fields, so the quantity is 1 and both site and item2 are null. The data is
// kept with its blanks.
RecordFields unreadable(const QString &data)
{
    RecordFields fields;
    fields.item = data;
    fields.readable = false;
    return fields;
}

// "A1,12" gives item A1 with quantity 12. "A1,B2", "A1,2,3" and ",5" each miss a condition and
// become one item as they stand.
RecordFields applyAuto(const QString &data)
{
    const qsizetype comma = data.indexOf(QLatin1Char(','));
    if (comma >= 0 && data.indexOf(QLatin1Char(','), comma + 1) < 0) {
        const QStringView item = QStringView(data).left(comma).trimmed();
        const std::optional<int> quantity = scannerQuantity(QStringView(data).mid(comma + 1).trimmed());
        if (!item.isEmpty() && quantity) {
            RecordFields fields;
            fields.item = item.toString();
            fields.quantity = *quantity;
            return fields;
        }
    }
    RecordFields fields;
    fields.item = data.trimmed();
    // Under auto, only data that is empty or all blanks is unreadable.
    if (fields.item.isEmpty())
        return unreadable(data);
    return fields;
}

} // namespace

// Does not trim, so callers do that first. "007" gives 7, and "0" gives a valid 0, so test the
// optional and not the number.
std::optional<int> scannerQuantity(QStringView text)
{
    if (text.isEmpty() || text.size() > kMaxQuantityDigits)
        return std::nullopt;
    int value = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

Result<RecordLayout> parseRecordLayout(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return refused(QStringLiteral("no layout given: ") + layoutNamesHint());
    if (trimmed.compare(QLatin1StringView("auto"), Qt::CaseInsensitive) == 0)
        return RecordLayout{};
    static const QRegularExpression modeName(QStringLiteral("^mode\\s*(\\d+)$"),
                                             QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch mode = modeName.match(trimmed);
    if (mode.hasMatch()) {
        for (const NamedLayout &named : namedLayouts()) {
            // Compared as text, so a long row of digits cannot overflow, and "Mode 04" matches
            // nothing.
            if (mode.captured(1) == QString::number(named.mode))
                return RecordLayout{named.fields};
        }
        return refused(QStringLiteral("%1 names no layout: %2").arg(quoted(trimmed), layoutNamesHint()));
    }
    return parseFieldList(trimmed);
}

// A layout does not remember the mode it was parsed from: Mode 4 comes out as
// "item,quantity,site".
QString recordLayoutText(const RecordLayout &layout)
{
    if (layout.isAuto())
        return QStringLiteral("auto");
    QStringList names;
    for (LayoutField field : layout.fields)
        names.append(fieldName(field));
    return names.join(QLatin1Char(','));
}

RecordFields applyRecordLayout(const RecordLayout &layout, const QString &data)
{
    if (layout.isAuto())
        return applyAuto(data);

    // Views into data, so splitting copies no text.
    QVarLengthArray<QStringView, 8> parts;
    qsizetype start = 0;
    // Stops at one part more than the layout has fields, which is enough to tell that there are
    // too many: with two fields, "A,1,2,3" yields A, 1 and 2 and is refused below.
    while (parts.size() <= layout.fields.size()) {
        const qsizetype comma = data.indexOf(QLatin1Char(','), start);
        // A length of -1 takes the rest. After a trailing comma that is an empty part, which still
        // counts as a field.
        parts.append(QStringView(data).mid(start, comma < 0 ? -1 : comma - start));
        if (comma < 0)
            break;
        start = comma + 1;
    }
    if (parts.size() != layout.fields.size())
        return unreadable(data);

    RecordFields fields;
    for (qsizetype n = 0; n < parts.size(); ++n) {
        switch (layout.fields.at(n)) {
        case LayoutField::Item:
            fields.item = fieldText(parts.at(n));
            if (fields.item.isNull())
                return unreadable(data);
            break;
        case LayoutField::Quantity: {
            const std::optional<int> quantity = scannerQuantity(parts.at(n).trimmed());
            // A blank quantity makes the record unreadable too; it does not fall back to 1.
            if (!quantity)
                return unreadable(data);
            fields.quantity = *quantity;
            break;
        }
        case LayoutField::Site:
            fields.site = fieldText(parts.at(n));
            break;
        case LayoutField::Item2:
            fields.item2 = fieldText(parts.at(n));
            break;
        case LayoutField::Ignore:
            break;
        }
    }
    return fields;
}
