/*
 * Shows either records or grouped counts, reading cells straight from the running query.
 * showRecords() and showCounts() set the mode, build the SQL and pass it to run(); a failure at
 * either step ends in failed(), which empties the model and keeps the message. data(),
 * columnCount() and headerData() all follow m_counts, since the two queries have different
 * columns.
 */
#include "recordsmodel.h"

#include "recordqueries.h"
#include "recordrow.h"
#include "recordstore.h"
#include "recordtime.h"
#include "streamrecords.h"

#include <QSqlQuery>

namespace {

// The records query's columns that the table shows.
enum RecordColumn {
    // The captions in headerData() follow this order, and kRecordColumns, standing last, is the
    // number of columns.
    ScanTime,
    Scanner,
    Barcode,
    UploadTime,
    Upload,
    kRecordColumns
};
// Positions in the SELECT of recordqueries::records(); a column moved there must be moved here
// too.
constexpr int kTimeColumn = 0;
constexpr int kRawColumn = 1;
constexpr int kScannerColumn = 2;
constexpr int kBarcodeColumn = 4;
constexpr int kUtcColumn = 5;
constexpr int kOffsetColumn = 6;
constexpr int kUploadIdColumn = 7;
constexpr int kCountColumns = 2;

} // namespace

bool RecordsModel::showRecords(const RecordStore &store, const RecordFilter &filter)
{
    // Set before run(), because setQuery() resets the model and attached views then ask for
    // columns by the mode.
    m_counts = false;
    const Result<BoundSql> sql = recordqueries::records(filter);
    return sql.ok() ? run(store, sql.value()) : failed(sql.failure());
}

bool RecordsModel::showCounts(const RecordStore &store, const RecordFilter &filter, CountBy by)
{
    m_counts = true;
    m_countBy = by;
    // Indexed by the value of CountBy, so the order must match that enum.
    const char *keys[] = {"Barcode", "Scanner", "Day", "Hour"};
    m_countKey = QString::fromLatin1(keys[int(by)]);
    const Result<BoundSql> sql = recordqueries::count(filter, by);
    return sql.ok() ? run(store, sql.value()) : failed(sql.failure());
}

void RecordsModel::release()
{
    m_active = false;
    clear();
}

bool RecordsModel::canFetchMore(const QModelIndex &parent) const
{
    return m_active && QSqlQueryModel::canFetchMore(parent);
}

bool RecordsModel::failed(const Failure &failure)
{
    m_error = storeFailureText(failure);
    release();
    return false;
}

bool RecordsModel::run(const RecordStore &store, const BoundSql &sql)
{
    Result<QSqlQuery> query = store.sql().run(sql, false);
    if (!query.ok())
        return failed(query.failure());
    m_error.clear();
    setQuery(std::move(query.value()));
    m_active = true;
    return true;
}

int RecordsModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid() || QSqlQueryModel::columnCount() == 0)
        return 0;
    return m_counts ? kCountColumns : kRecordColumns;
}

QVariant RecordsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // A records column is not the query column of the same number, so the base model would answer
    // other roles for the wrong field.
    if (role != Qt::DisplayRole)
        return m_counts ? QSqlQueryModel::data(index, role) : QVariant();
    // The query's own columns, also those the table does not show.
    const auto at = [&](int column) { return QSqlQueryModel::data(createIndex(index.row(), column)); };
    if (m_counts) {
        if (index.column() != 0)
            return at(index.column());
        switch (m_countBy) {
        case CountBy::Barcode:
            return shownText(at(0).toString());
        case CountBy::Scanner:
            return at(0);
        case CountBy::Day:
            // The query gives a day number; times kDay it is a time as recordtime counts it. Hours
            // go the same way with kHour.
            return recordtime::dayText(at(0).toLongLong() * recordtime::kDay);
        case CountBy::Hour:
            return recordtime::hourText(at(0).toLongLong() * recordtime::kHour);
        }
        return {};
    }
    switch (index.column()) {
    case ScanTime: {
        // The time column alone is not enough: for a record without a valid scan time it holds the
        // upload's time, and only raw tells the two apart.
        const std::optional<qint64> scanned = scanTimeOfRow(at(kTimeColumn).toLongLong(), at(kRawColumn).toByteArray());
        return scanned ? QVariant(recordtime::text(*scanned)) : QVariant(QStringLiteral("none"));
    }
    case Scanner:
        return at(kScannerColumn);
    case Barcode:
        return shownText(at(kBarcodeColumn).toString());
    case UploadTime:
        return recordtime::isoWithOffset(at(kUtcColumn).toLongLong(), at(kOffsetColumn).toInt());
    case Upload:
        return at(kUploadIdColumn);
    default:
        return {};
    }
}

QVariant RecordsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QSqlQueryModel::headerData(section, orientation, role);
    if (m_counts)
        return section == 0 ? m_countKey : QStringLiteral("Quantity");
    const char *captions[] = {"Scan time", "Scanner", "Barcode", "Upload time", "Upload"};
    return section >= 0 && section < kRecordColumns ? QString::fromLatin1(captions[section]) : QVariant();
}
