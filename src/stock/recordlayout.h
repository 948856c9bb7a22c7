// Record layouts: which comma-separated field of a record's data is the item, the quantity, the site.
#pragma once

#include "failure.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

enum class LayoutField {
    Item,
    Quantity,
    Site,
    Item2,
    Ignore, // read past, whatever it holds
};

// No fields: auto, which takes "ITEM,DIGITS" (1 to 6 digits) as item and quantity and any other
// data as an item counted once.
struct RecordLayout
{
    QList<LayoutField> fields;

    bool isAuto() const { return fields.isEmpty(); }
    bool operator==(const RecordLayout &) const = default;
};

// What a layout reads from one record.
struct RecordFields
{
    QString item;
    int quantity = 1; // 0 to 999999; 0 is a count of none, which still counts the item as counted
    QString site;     // null when the layout has none or the field is empty
    QString item2;    // likewise
    // False when the layout does not fit the data (fields missing or too many, no item, a quantity
    // that is no number of 1 to 6 digits). The item is then the data as it came, counted once and
    // at no site: it is never added to a real item with a quantity made up, and it shows under its
    // own text wherever items are listed.
    bool readable = true;

    bool operator==(const RecordFields &) const = default;
};

// "auto"; "Mode 1" (item,quantity), "Mode 4" (item,quantity,site), "Mode 5"
// (item,item2,quantity,site), "Mode 8" (item,item2,quantity), with or without the blank; or a list
// of the fields item, quantity, site, item2, ignore, with exactly one item and any of the others at
// most once (ignore as often as needed). Case and blanks around the words do not matter. Anything
// else is refused, its message saying what is wrong.
Result<RecordLayout> parseRecordLayout(const QString &text);

// "auto", or the field list ("item,quantity,site"), which parseRecordLayout reads back as the same.
QString recordLayoutText(const RecordLayout &layout);

// The layout applied to a record's data (the caller decides how its bytes became text). Every field
// is read without the blanks around it. Under a field list the data must have as many fields as
// the list names.
RecordFields applyRecordLayout(const RecordLayout &layout, const QString &data);

// A quantity as the scanner keys it: 1 to 6 ASCII digits, nothing else; none otherwise.
std::optional<int> scannerQuantity(QStringView text);
