#include "recordsshown.h"

#include <QDateTime>

namespace {

const QString kShownTime = QStringLiteral("yyyy-MM-dd HH:mm:ss");

} // namespace

QString RecordsShown::localTime(const QString &text)
{
    const QDateTime time = QDateTime::fromString(text, Qt::ISODate);
    if (!time.isValid())
        return text;
    // A time without an offset is local already; one with an offset goes into the local zone.
    return time.toLocalTime().toString(kShownTime);
}

RecordsShown::Column RecordsShown::columnKind(int column) const
{
    // By the captions the store's models give their columns.
    const QString caption = headerData(column, Qt::Horizontal).toString();
    if (caption == QStringLiteral("Scan time") || caption == QStringLiteral("Upload time"))
        return Column::Time;
    if (caption == QStringLiteral("Upload") || caption == QStringLiteral("Quantity"))
        return Column::Number;
    return Column::Text;
}

QVariant RecordsShown::data(const QModelIndex &index, int role) const
{
    if (role == Qt::TextAlignmentRole)
        return columnKind(index.column()) == Column::Number ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                            : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    const QVariant value = QIdentityProxyModel::data(index, role);
    if (role == Qt::DisplayRole && columnKind(index.column()) == Column::Time)
        return localTime(value.toString());
    return value;
}
