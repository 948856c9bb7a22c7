// Values kept per user between runs.
#pragma once

#include <QString>

class UserStore
{
public:
    virtual ~UserStore() = default;

    virtual QString value(const QString &section, const QString &key) const = 0;
    virtual void setValue(const QString &section, const QString &key, const QString &value) = 0;
    // "where: why" when the store is there but its values could not be read; empty otherwise.
    virtual QString unreadable() const { return {}; }
};
