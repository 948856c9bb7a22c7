// The stock-take: what was counted held against what an item list expects.
#pragma once

#include "itemlist.h"

#include <QList>
#include <QString>
#include <optional>

// What the records say of one item, or of one item at one site.
struct ItemCount
{
    QString item;
    QString site;        // null for records at no site, and for counts not split by site
    qint64 quantity = 0; // the records' quantities added up
    qint64 scans = 0;    // how many records
};

enum class StockStatus {
    Match,       // counted as many as expected
    Short,       // counted fewer
    Over,        // counted more
    NotCounted,  // listed, but no record of it (a record of quantity 0 counts it, as none)
    NotExpected, // counted, but not on the list
};

// "match", "short", "over", "not counted", "not expected".
QString stockStatusText(StockStatus status);

struct StockTakeRow
{
    QString item;
    QString site; // null unless the stock-take is per site, or the row names none
    QString description;
    std::optional<qint64> expected; // none when not expected
    qint64 counted = 0;
    qint64 scans = 0;
    qint64 difference = 0; // counted - expected; counted alone when not expected
    StockStatus status = StockStatus::Match;
};

struct StockTakeSummary
{
    int matchedItems = 0;
    int shortItems = 0;
    int overItems = 0;
    int notCountedItems = 0;
    int notExpectedItems = 0;
    // Every row's difference below 0 added up (as a positive number), and every one above 0: what
    // is missing of the listed items not counted is short, what was counted of those not expected
    // is over.
    qint64 unitsShort = 0;
    qint64 unitsOver = 0;

    bool operator==(const StockTakeSummary &) const = default;
};

struct StockTakeOptions
{
    bool onlyDifferences = false; // leave out the rows that match; the summary still counts them
};

struct StockTake
{
    bool perSite = false; // the list has sites: every item at every site on its own
    // The list's items in its order, then those not expected by site and item (as text, so a run
    // and its export always agree).
    QList<StockTakeRow> rows;
    StockTakeSummary summary; // of every row, whatever the options leave out
};

// Per item and site when the list has sites, else per item (counts at several sites added up).
// Counts of an item may come in several pieces; those with no scans and no quantity say nothing.
StockTake takeStock(const ItemList &list, const QList<ItemCount> &counts, const StockTakeOptions &options = {});

// "12 matched, 3 short, 1 over, 2 not counted, 4 not expected; 17 units short, 5 units over".
QString stockTakeSummaryText(const StockTakeSummary &summary);
