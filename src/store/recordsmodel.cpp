#include "recordsmodel.h"

#include "recordqueries.h"
#include "recordstore.h"
#include "timefilter.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// The records query's columns that the table shows.
enum RecordColumn {
    ScanTime,
    Scanner,
    Barcode,
    UploadTime,
    Upload,
    kRecordColumns
};
constexpr int kUtcColumn = 3;
constexpr int kOffsetColumn = 4;
constexpr int kUploadIdColumn = 5;
constexpr int kCountColumns = 2;

} // namespace

bool RecordsModel::showRecords(const RecordStore &store, const RecordFilter &filter)
{
    m_counts = false;
    return run(store, recordqueries::records(filter).prepare(store.database(), false));
}

bool RecordsModel::showCounts(const RecordStore &store, const RecordFilter &filter, CountBy by)
{
    m_counts = true;
    const char *keys[] = {"Barcode", "Scanner", "Day", "Hour"};
    m_countKey = QString::fromLatin1(keys[int(by)]);
    return run(store, recordqueries::count(filter, by).prepare(store.database(), false));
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

bool RecordsModel::run(const RecordStore &store, QSqlQuery query)
{
    if (!query.exec()) {
        m_error = QStringLiteral("the records database %1: %2").arg(store.name(), query.lastError().text());
        release();
        return false;
    }
    m_error.clear();
    setQuery(std::move(query));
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
    if (m_counts || !index.isValid())
        return QSqlQueryModel::data(index, role);
    if (role != Qt::DisplayRole)
        return {};
    // The query's own columns, also those the table does not show.
    const auto at = [&](int column) { return QSqlQueryModel::data(createIndex(index.row(), column)); };
    switch (index.column()) {
    case ScanTime: {
        const QVariant time = at(0);
        return time.isNull() ? QStringLiteral("none") : time;
    }
    case Scanner:
        return at(1);
    case Barcode:
        return at(2);
    case UploadTime:
        return isoWithOffset(at(kUtcColumn).toString(), at(kOffsetColumn).toInt());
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
