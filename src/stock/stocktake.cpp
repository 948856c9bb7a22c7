/*
 * Adds the counts up by item, or by item and site, and then uses up these tallies against the
 * list. Each listed item takes its tally out of the hash, so what remains afterwards was not
 * expected. Every row passes through one step that updates the summary before the options can drop
 * it. No item and site may be listed twice, as the second row would find its tally gone and show
 * as not counted.
 */
#include "stocktake.h"

#include <QHash>
#include <algorithm>

namespace {

using ItemKey = std::pair<QString, QString>; // item, site (null when none or not per site)

struct Tally
{
    qint64 quantity = 0;
    qint64 scans = 0;
};

// Only for listed items that have a tally; the other two statuses depend on which side lacks the
// item, not on the difference.
StockStatus statusOf(qint64 difference)
{
    if (difference < 0)
        return StockStatus::Short;
    return difference > 0 ? StockStatus::Over : StockStatus::Match;
}

void addToSummary(StockTakeSummary &summary, const StockTakeRow &row)
{
    switch (row.status) {
    case StockStatus::Match:
        ++summary.matchedItems;
        break;
    case StockStatus::Short:
        ++summary.shortItems;
        break;
    case StockStatus::Over:
        ++summary.overItems;
        break;
    case StockStatus::NotCounted:
        ++summary.notCountedItems;
        break;
    case StockStatus::NotExpected:
        ++summary.notExpectedItems;
        break;
    }
    // The sign decides here, not the status: expected 10 and counted 7 adds 3 to unitsShort, while
    // an uncounted item expected at -2 has a difference of 2 and adds to unitsOver.
    if (row.difference < 0)
        summary.unitsShort -= row.difference;
    else
        summary.unitsOver += row.difference;
}

} // namespace

QString stockStatusText(StockStatus status)
{
    switch (status) {
    case StockStatus::Match:
        return QStringLiteral("match");
    case StockStatus::Short:
        return QStringLiteral("short");
    case StockStatus::Over:
        return QStringLiteral("over");
    case StockStatus::NotCounted:
        return QStringLiteral("not counted");
    case StockStatus::NotExpected:
        return QStringLiteral("not expected");
    }
    return {};
}

StockTake takeStock(const ItemList &list, const QList<ItemCount> &counts, const StockTakeOptions &options)
{
    StockTake take;
    take.perSite = list.hasSites;

    QHash<ItemKey, Tally> tallies;
    tallies.reserve(counts.size());
    for (const ItemCount &count : counts) {
        // A tally made from such a count would turn a listed item from not counted into counted as
        // 0. A record of quantity 0 has a scan and so gets through.
        if (count.scans == 0 && count.quantity == 0)
            continue;
        // A missing tally is created at 0, so pieces add up in any order. Without sites in the
        // list every key has a null site, and 3 at one site and 4 at another make 7.
        Tally &tally = tallies[{count.item, take.perSite ? count.site : QString()}];
        tally.quantity += count.quantity;
        tally.scans += count.scans;
    }

    const auto keep = [&](StockTakeRow row) {
        addToSummary(take.summary, row);
        if (!options.onlyDifferences || row.status != StockStatus::Match)
            take.rows.append(std::move(row));
    };

    for (const ListedItem &listed : list.items) {
        StockTakeRow row;
        row.item = listed.item;
        row.site = take.perSite ? listed.site : QString();
        row.description = listed.description;
        row.expected = listed.expected;
        const auto found = tallies.constFind({row.item, row.site});
        if (found == tallies.cend()) {
            row.difference = -listed.expected;
            row.status = StockStatus::NotCounted;
        } else {
            row.counted = found->quantity;
            row.scans = found->scans;
            row.difference = row.counted - listed.expected;
            row.status = statusOf(row.difference);
            // Comes last because found is invalid once erased.
            tallies.erase(found);
        }
        keep(std::move(row));
    }

    // A hash has no fixed order, so the keys are sorted to give the same rows each time; those
    // without a site come first.
    QList<ItemKey> unexpected = tallies.keys();
    std::sort(unexpected.begin(), unexpected.end(), [](const ItemKey &a, const ItemKey &b) {
        return std::tie(a.second, a.first) < std::tie(b.second, b.first);
    });
    for (const ItemKey &key : unexpected) {
        const Tally tally = tallies.value(key);
        StockTakeRow row;
        row.item = key.first;
        row.site = key.second;
        row.counted = tally.quantity;
        row.scans = tally.scans;
        // expected stays unset and the whole count is the difference, so 4 counted adds 4 to the
        // units over.
        row.difference = tally.quantity;
        row.status = StockStatus::NotExpected;
        keep(std::move(row));
    }
    return take;
}

QString stockTakeSummaryText(const StockTakeSummary &summary)
{
    return QStringLiteral(
               "%1 matched, %2 short, %3 over, %4 not counted, %5 not expected; %6 units short, %7 units over")
        .arg(summary.matchedItems)
        .arg(summary.shortItems)
        .arg(summary.overItems)
        .arg(summary.notCountedItems)
        .arg(summary.notExpectedItems)
        .arg(summary.unitsShort)
        .arg(summary.unitsOver);
}
