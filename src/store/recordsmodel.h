// The store's records, or their counts, as a table model over the query itself: rows are fetched
// as a view shows them, never copied whole.
#pragma once

#include "recordfilter.h"

#include <QSqlQueryModel>

class RecordStore;

class RecordsModel : public QSqlQueryModel
{
    Q_OBJECT

public:
    using QSqlQueryModel::QSqlQueryModel;

    // One row per record: scan time (or "none"), scanner, barcode, upload time, upload.
    bool showRecords(const RecordStore &store, const RecordFilter &filter);
    // One row per group: its key and the quantity.
    bool showCounts(const RecordStore &store, const RecordFilter &filter, CountBy by);
    // Nothing shown, and no query held on the store's connection.
    void release();
    // Why the last query failed; empty when it ran.
    QString error() const { return m_error; }

    int columnCount(const QModelIndex &parent = {}) const override;
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    bool run(const RecordStore &store, const struct BoundSql &sql);
    bool failed(const struct Failure &failure);

    // Without a query the base model would offer more rows forever.
    bool m_active = false;
    bool m_counts = false;
    CountBy m_countBy = CountBy::Barcode;
    QString m_countKey;
    QString m_error;
};
