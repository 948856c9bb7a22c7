// A data and cache folder of the test's own, so that nothing it archives reaches the user's.
#pragma once

#include <QFile>
#include <QTemporaryDir>

class PrivateDataHome
{
public:
    PrivateDataHome()
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("data"))));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("cache"))));
    }
    QString dataHome() const { return m_dir.filePath(QStringLiteral("data")); }

private:
    QTemporaryDir m_dir;
};
