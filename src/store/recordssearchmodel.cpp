/*
 * Turns the replies of an asynchronous store search into table rows. A search empties the table
 * and waits for two replies, the first page and the total; scrolling asks for more pages through
 * canFetchMore and fetchMore, and all pages end in take. Each reply carries the number its search
 * had, and one that no longer equals m_current is dropped, so rows of two searches never mix.
 * m_request.counts picks which of the two vectors the table shows.
 */
#include "recordssearchmodel.h"

namespace {

// The values are column numbers, in the order of the captions in headerData; kRecordColumns stays
// last, so it equals their number, 5.
enum RecordColumn {
    ScanTime,
    Scanner,
    Barcode,
    UploadTime,
    Upload,
    kRecordColumns
};
constexpr int kCountColumns = 2;

} // namespace

RecordsSearchModel::RecordsSearchModel(const StoreLocation &location, int rowsAPage, QObject *parent)
    : QAbstractTableModel(parent)
    , m_search(location)
    , m_rowsAPage(std::max(1, rowsAPage))
{
}

RecordsSearchModel::~RecordsSearchModel() = default;

void RecordsSearchModel::search(const SearchRequest &request)
{
    // Replies still under way hold an older number and are dropped by it.
    const int search = ++m_current;
    beginResetModel();
    m_request = request;
    m_records.clear();
    m_counts.clear();
    m_searching = true;
    m_fetching = true;
    m_atEnd = false;
    m_matching = -1;
    m_failure.clear();
    endResetModel();
    const StoreSearch::Replies replies = m_search.start(request, m_rowsAPage);
    replies.rows.then(this, [this, search](const Result<SearchPage> &page) {
        take(search, page);
        // Asked again after take: a slot on failed may have started a newer search, and the flag
        // is then that one's.
        if (search == m_current) {
            m_searching = false;
            emit searched();
        }
    });
    replies.matching.then(this, [this, search](const Result<qint64> &matching) {
        // A failed count leaves matching at -1 and the rows as they are.
        if (search != m_current || !matching.ok())
            return;
        m_matching = matching.value();
        emit matchingKnown(m_matching);
    });
}

void RecordsSearchModel::take(int search, const Result<SearchPage> &page)
{
    if (search != m_current)
        return;
    m_fetching = false;
    if (!page.ok()) {
        // A newer search is there already when this one was cancelled.
        if (page.failure().kind != Failure::Kind::Cancelled)
            fail(page.failure());
        return;
    }
    const SearchPage &rows = page.value();
    const int added = int(m_request.counts ? rows.counts.size() : rows.records.size());
    if (added > 0) {
        // With 200 rows shown and 50 added, the new ones are 200 to 249. An empty page must not
        // get here, for its last row would come before its first.
        const int first = rowCount();
        beginInsertRows({}, first, first + added - 1);
        if (m_request.counts)
            m_counts.insert(m_counts.end(), rows.counts.begin(), rows.counts.end());
        else
            m_records.insert(m_records.end(), rows.records.begin(), rows.records.end());
        endInsertRows();
    }
    m_atEnd = rows.atEnd;
}

void RecordsSearchModel::fail(const Failure &failure)
{
    // Stops canFetchMore, so a view does not ask for the failed page over and over; rows that came
    // before stay.
    m_atEnd = true;
    m_failure = storeFailureText(failure);
    emit failed(m_failure);
}

int RecordsSearchModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return int(m_request.counts ? m_counts.size() : m_records.size());
}

int RecordsSearchModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return m_request.counts ? kCountColumns : kRecordColumns;
}

QVariant RecordsSearchModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    if (m_request.counts) {
        const Quantity &quantity = m_counts[size_t(index.row())];
        return index.column() == 0 ? QVariant(quantity.key) : QVariant(quantity.quantity);
    }
    const StoredRecord &record = m_records[size_t(index.row())];
    switch (index.column()) {
    case ScanTime:
        return record.scanTime.isNull() ? QStringLiteral("none") : record.scanTime;
    case Scanner:
        return record.scanner;
    case Barcode:
        return record.barcode;
    case UploadTime:
        return record.uploadTime;
    case Upload:
        return record.uploadId;
    default:
        return {};
    }
}

QVariant RecordsSearchModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (m_request.counts) {
        // Picked by the number behind m_request.by, so the order must follow that enum.
        const char *keys[] = {"Barcode", "Scanner", "Day", "Hour"};
        return section == 0 ? QString::fromLatin1(keys[int(m_request.by)]) : QStringLiteral("Quantity");
    }
    const char *captions[] = {"Scan time", "Scanner", "Barcode", "Upload time", "Upload"};
    return section >= 0 && section < kRecordColumns ? QString::fromLatin1(captions[section]) : QVariant();
}

bool RecordsSearchModel::canFetchMore(const QModelIndex &parent) const
{
    // A search sets m_fetching at once, so no second page is asked for before the first has come.
    return !parent.isValid() && !m_atEnd && !m_fetching;
}

void RecordsSearchModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    m_fetching = true;
    const int search = m_current;
    m_search.more(m_rowsAPage).then(this, [this, search](const Result<SearchPage> &page) { take(search, page); });
}
