// The per-user store in QSettings ("Orvix850", "Orvix850").
#pragma once

#include "userstore.h"

#include <QSettings>

class QtUserStore : public UserStore
{
public:
    QtUserStore();

    // A value written by hand with commas and no quotes ("item, quantity") reads as it stands, less
    // the blanks around its commas.
    QString value(const QString &section, const QString &key) const override;
    void setValue(const QString &section, const QString &key, const QString &value) override;
    // "cannot be read: Permission denied" or "not a settings file", after the file's place (with
    // ~ for the home folder).
    QString unreadable() const override;

private:
    mutable QSettings m_settings;
};
