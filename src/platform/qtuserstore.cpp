#include "qtuserstore.h"

QtUserStore::QtUserStore()
    : m_settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Orvix850"), QStringLiteral("Orvix850"))
{
}

QString QtUserStore::value(const QString &section, const QString &key) const
{
    return m_settings.value(section + QLatin1Char('/') + key).toString();
}

void QtUserStore::setValue(const QString &section, const QString &key, const QString &value)
{
    m_settings.setValue(section + QLatin1Char('/') + key, value);
    m_settings.sync();
}
