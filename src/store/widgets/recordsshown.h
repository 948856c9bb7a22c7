// The records and counts as the Records page's table shows them: times as local date and time,
// numbers to the right, whatever model the rows come from.
#pragma once

#include <QIdentityProxyModel>

class RecordsShown : public QIdentityProxyModel
{
    Q_OBJECT

public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // "2024-05-17T08:01:00" (a scan time, local), "2024-05-17T06:01:00Z" or "...+02:00" (an
    // upload's time, with its offset): "2024-05-17 08:01:00" in this computer's time zone. Other
    // text as it is.
    static QString localTime(const QString &text);

private:
    enum class Column {
        Text,
        Time,
        Number,
    };
    Column columnKind(int column) const;
};
