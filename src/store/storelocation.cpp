#include "storelocation.h"

#include "userstore.h"

#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>

namespace {

const QString kSqliteScheme = QStringLiteral("sqlite:");
const QString kUsage = QStringLiteral("use sqlite:/path/file.sqlite or postgresql://USER@HOST[:PORT]/DB");

std::optional<StoreLocation> failed(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return std::nullopt;
}

} // namespace

QString StoreLocation::display() const
{
    if (backend == StoreBackend::Sqlite)
        return kSqliteScheme + path;
    QString url = QStringLiteral("postgresql://");
    if (!user.isEmpty())
        url += user + QLatin1Char('@');
    const bool socket = host.startsWith(QLatin1Char('/'));
    if (!socket)
        url += host;
    if (port > 0)
        url += QLatin1Char(':') + QString::number(port);
    url += QLatin1Char('/') + database;
    if (socket)
        url += QStringLiteral("?host=") + host;
    return url;
}

QString defaultStorePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/Orvix850/records.sqlite");
}

std::optional<StoreLocation> parseStoreLocation(const QString &text, QString *error)
{
    StoreLocation location;
    if (text.startsWith(kSqliteScheme)) {
        location.path = text.mid(kSqliteScheme.size());
        // sqlite:///abs/path as some tools write it.
        if (location.path.startsWith(QStringLiteral("//")))
            location.path = location.path.mid(2);
        if (location.path.isEmpty())
            return failed(error, QStringLiteral("%1: no file named; %2").arg(text, kUsage));
        return location;
    }
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || (scheme != QLatin1String("postgresql") && scheme != QLatin1String("postgres")))
        return failed(error, QStringLiteral("%1: not a database URL; %2").arg(text, kUsage));
    if (!url.password().isEmpty())
        return failed(error, QStringLiteral("a password is not taken in the database URL; put it in ~/.pgpass "
                                            "(or the file PGPASSFILE names)"));
    location.backend = StoreBackend::PostgreSQL;
    location.user = url.userName();
    location.host = url.host();
    location.port = url.port(-1);
    location.database = url.path().mid(1);
    const QUrlQuery query(url);
    if (query.hasQueryItem(QStringLiteral("host"))) {
        const QString socket = query.queryItemValue(QStringLiteral("host"), QUrl::FullyDecoded);
        if (!socket.startsWith(QLatin1Char('/')))
            return failed(error, QStringLiteral("%1: host= names the folder of the server's socket, from /").arg(text));
        location.host = socket;
    }
    if (location.host.isEmpty())
        return failed(error, QStringLiteral("%1: no server named; %2").arg(text, kUsage));
    return location;
}

std::optional<StoreLocation> chooseStoreLocation(const QString &given, const UserStore &store, QString *error)
{
    if (!given.isEmpty())
        return parseStoreLocation(given, error);
    const QString configured = store.value(kDatabaseSection, kDatabaseKey);
    if (!configured.isEmpty()) {
        std::optional<StoreLocation> location = parseStoreLocation(configured, error);
        if (!location && error)
            *error = QStringLiteral("[%1] %2 in the per-user store: %3").arg(kDatabaseSection, kDatabaseKey, *error);
        return location;
    }
    StoreLocation location;
    location.path = defaultStorePath();
    return location;
}
