// The Records page's table over StoreSearch: rows fetched a page at a time as a view scrolls, off
// the window's thread, and a newer search in place of the one before at once.
#pragma once

#include "recordstore.h"
#include "storelocation.h"
#include "storesearch.h"

#include <QAbstractTableModel>

#include <memory>
#include <vector>

class RecordsSearchModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // rowsAPage: how many rows each fetch asks for.
    explicit RecordsSearchModel(const StoreLocation &location, int rowsAPage = 200, QObject *parent = nullptr);
    ~RecordsSearchModel() override;

    // Shows the rows of a new search: none until its first rows come.
    void search(const SearchRequest &request);
    // Until the first rows of the search come.
    bool searching() const { return m_searching; }
    // How many rows the search matches; -1 until known.
    qint64 matching() const { return m_matching; }
    // Why the search failed; empty when it did not.
    QString failure() const { return m_failure; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    void fetchMore(const QModelIndex &parent = {}) override;

signals:
    // The first rows came (or the search failed).
    void searched();
    void matchingKnown(qint64 rows);
    void failed(const QString &message);

private:
    void take(int search, const Result<SearchPage> &page);
    void fail(const Failure &failure);

    StoreSearch m_search;
    const int m_rowsAPage;
    int m_current = 0; // the search shown
    SearchRequest m_request;
    bool m_searching = false;
    bool m_fetching = false;
    bool m_atEnd = true;
    qint64 m_matching = -1;
    QString m_failure;
    std::vector<StoredRecord> m_records;
    std::vector<Quantity> m_counts;
};
