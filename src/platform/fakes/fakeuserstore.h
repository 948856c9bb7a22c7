// A per-user store in memory.
#pragma once

#include "userstore.h"

#include <QMap>

// Keeps the entries in one public map under "section/key", which a test can fill or inspect
// directly; a key never set reads as empty.
class FakeUserStore : public UserStore
{
public:
    QString value(const QString &section, const QString &key) const override
    {
        return values.value(section + QLatin1Char('/') + key);
    }
    void setValue(const QString &section, const QString &key, const QString &value) override
    {
        values.insert(section + QLatin1Char('/') + key, value);
    }

    QMap<QString, QString> values;
};
