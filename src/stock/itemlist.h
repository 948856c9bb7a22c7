// Item lists: the stock that the user's own system expects, read from the CSV it exports.
#pragma once

#include "failure.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

class QIODevice;

struct ListedItem
{
    QString item;
    QString description; // empty when the list has none
    qint64 expected = 0; // a whole number of at most 9 digits, negative when the books say so
    QString site;        // null when the list has no site column or the row names none
    int line = 0;        // the line of the file its row starts on
};

struct ItemList
{
    QList<ListedItem> items; // in the file's order; item and site together never twice
    bool hasSites = false;   // the header names a site column
};

// The most an item list may hold: 64 MB.
inline constexpr qsizetype kItemListLimit = 64 * 1024 * 1024;

// A CSV with a header row naming its columns, case-insensitively: the item (item, barcode, ean or
// sku), the expected quantity (expected, quantity or qty), and optionally the description
// (description or name) and the site; other columns are read past. When a role is named by two of
// its names, the one listed first wins ("item" over "ean"). Comma, semicolon or tab separated,
// whichever the header row holds most of; RFC 4180 quoting; CR LF or LF line ends; UTF-8 with or
// without BOM, UTF-16 with BOM, else Latin-1 (bytes that are no valid UTF-8). Blanks around the
// fields do not count, and rows with nothing in them are skipped.
// Nothing is kept from a list that is larger than kItemListLimit, names no item or expected column,
// holds no items, or has a row that cannot be read: no item, an expected quantity that is no whole
// number, more fields than the header names, an item (at a site) listed before. The failure is
// Refused, with where as given and the text naming the line and what is wrong.
Result<ItemList> parseItemList(QByteArrayView bytes, const QString &where);

// The same from a device open for reading (a file, standard input), reading no more than the
// limit allows; a read error is Unavailable, in the device's words.
Result<ItemList> readItemList(QIODevice &device, const QString &where);
