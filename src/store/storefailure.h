// Why an upload could not be kept in the records database, in words that name the database first.
#pragma once

#include <QString>

// The store's errors begin "the records database URL: "; a sentence that already says "the records
// database" keeps "URL: reason" of it.
inline QString storeFailureReason(const QString &error)
{
    static const QString kPrefix = QStringLiteral("the records database ");
    return error.startsWith(kPrefix) ? error.mid(kPrefix.size()) : error;
}
