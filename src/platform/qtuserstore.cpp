#include "qtuserstore.h"

#include <QDir>
#include <QFile>

QtUserStore::QtUserStore()
    : m_settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Orvix850"), QStringLiteral("Orvix850"))
{
}

QString QtUserStore::value(const QString &section, const QString &key) const
{
    // A value with commas that the user wrote without quotes comes back from QSettings as a list.
    const QVariant value = m_settings.value(section + QLatin1Char('/') + key);
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

void QtUserStore::setValue(const QString &section, const QString &key, const QString &value)
{
    m_settings.setValue(section + QLatin1Char('/') + key, value);
    m_settings.sync();
}

QString QtUserStore::unreadable() const
{
    const QString path = m_settings.fileName();
    if (!QFile::exists(path))
        return {};
    QString problem;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        problem = QStringLiteral("cannot be read: ") + file.errorString();
    // QSettings finds a broken section header; text holds no NUL byte.
    else if (m_settings.status() == QSettings::FormatError || file.readAll().contains('\0'))
        problem = QStringLiteral("not a settings file");
    if (problem.isEmpty())
        return {};
    const QString home = QDir::homePath() + QLatin1Char('/');
    const QString shown = path.startsWith(home) ? QStringLiteral("~/") + path.mid(home.size()) : path;
    return shown + QStringLiteral(": ") + problem;
}
