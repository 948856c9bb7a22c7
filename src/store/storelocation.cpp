/*
 * Turns a database URL into a StoreLocation or a refusal, and a StoreLocation back into text for
 * messages and for Qt's PostgreSQL driver. Text starting with sqlite: goes to parseSqlite; the
 * rest is cut up by split while still percent-encoded, checked for a password, then decoded part
 * by part and completed by takeQuery. Decoding comes after splitting, so an encoded '@', '/' or
 * '&' cannot move a boundary. Nothing here opens a database or checks that a file or server
 * exists.
 */
#include "storelocation.h"

#include "userstore.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

namespace {

const QString kSqliteScheme = QStringLiteral("sqlite:");
const QString kUsage = QStringLiteral("use sqlite:/path/file.sqlite or postgresql://USER@HOST[:PORT]/DB");
const QString kNoPassword = QStringLiteral("a password is not taken in the database URL; put it in ~/.pgpass (or the "
                                           "file PGPASSFILE names)");

// libpq's connection keywords (PostgreSQL 15) that the query may hold besides host, port, dbname
// and user; password and sslpassword are secrets and refused.
const QStringList kParameters{
    QStringLiteral("application_name"),
    QStringLiteral("channel_binding"),
    QStringLiteral("client_encoding"),
    QStringLiteral("connect_timeout"),
    QStringLiteral("fallback_application_name"),
    QStringLiteral("gssencmode"),
    QStringLiteral("gsslib"),
    QStringLiteral("hostaddr"),
    QStringLiteral("keepalives"),
    QStringLiteral("keepalives_count"),
    QStringLiteral("keepalives_idle"),
    QStringLiteral("keepalives_interval"),
    QStringLiteral("krbsrvname"),
    QStringLiteral("options"),
    QStringLiteral("passfile"),
    QStringLiteral("replication"),
    QStringLiteral("requirepeer"),
    QStringLiteral("requiressl"),
    QStringLiteral("service"),
    QStringLiteral("ssl_max_protocol_version"),
    QStringLiteral("ssl_min_protocol_version"),
    QStringLiteral("sslcert"),
    QStringLiteral("sslcompression"),
    QStringLiteral("sslcrl"),
    QStringLiteral("sslcrldir"),
    QStringLiteral("sslkey"),
    QStringLiteral("sslmode"),
    QStringLiteral("sslrootcert"),
    QStringLiteral("sslsni"),
    QStringLiteral("target_session_attrs"),
    QStringLiteral("tcp_user_timeout"),
};
// Tested before kParameters in takeQuery, so that these two get the advice in kNoPassword and not
// the answer for an unknown keyword.
const QStringList kSecrets{QStringLiteral("password"), QStringLiteral("sslpassword")};

QString decoded(const QString &part)
{
    return QUrl::fromPercentEncoding(part.toUtf8());
}

// libpq's quoting of a conninfo value.
QString quoted(QString value)
{
    // Backslashes are doubled first; the other order would double the ones just put before the
    // quotes. it's becomes 'it\'s', outer quotes included.
    value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    value.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + value + QLatin1Char('\'');
}

// A URL taken apart, every part still as written, and how a message may name it.
struct UrlParts
{
    QString scheme;
    QString userInfo;
    bool hasUserInfo = false;
    QString host;
    QString port;
    QString path;
    QString query;
    bool hasQuery = false;

    // The scheme and host, never the user part; nothing when they cannot be made out.
    QString shown() const
    {
        if (scheme.isEmpty())
            return {};
        return scheme + QStringLiteral("://") + decoded(host);
    }
};

std::optional<UrlParts> split(const QString &text)
{
    static const QRegularExpression schemed(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*)://(.*)$"),
                                            QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = schemed.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    UrlParts parts;
    parts.scheme = match.captured(1).toLower();
    QString rest = match.captured(2);
    // The query is cut off first, at the first '?', so an '@' or '/' inside it has no part in
    // finding the user or the path.
    if (const qsizetype mark = rest.indexOf(QLatin1Char('?')); mark >= 0) {
        parts.query = rest.mid(mark + 1);
        parts.hasQuery = true;
        rest.truncate(mark);
    }
    // The user part ends at the last '@'. One that holds a '/' is no user part, unless a ':' before
    // it makes it look like a password with a '/' in it: that is never taken as a server or port.
    const qsizetype at = rest.lastIndexOf(QLatin1Char('@'));
    const QString before = at < 0 ? QString() : rest.left(at);
    // bob@db/x gives the user bob. db/x@y has a '/' but no ':' before the '@', so it stays server
    // db and path x@y. bob:a/b@db/x gives the user part bob:a/b, which parse refuses for its ':'.
    // db:5432/x@y is refused the same way, as its port cannot be told from a password.
    if (at >= 0 && (!before.contains(QLatin1Char('/')) || before.contains(QLatin1Char(':')))) {
        parts.userInfo = before;
        parts.hasUserInfo = true;
        rest = rest.mid(at + 1);
    }
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    QString authority = slash < 0 ? rest : rest.left(slash);
    parts.path = slash < 0 ? QString() : rest.mid(slash + 1);
    // "[::1]:5432", "db:5432", ":5432" (a socket given in the query).
    const qsizetype bracket = authority.startsWith(QLatin1Char('[')) ? authority.indexOf(QLatin1Char(']')) : -1;
    // In [::1]:5432 the search starts at the ']' (index 4) and finds the ':' at 5, giving host
    // [::1] and port 5432. Without brackets, ::1 splits at its first ':' into an empty host and
    // the port ":1", which portNumber turns down.
    const qsizetype colon = authority.indexOf(QLatin1Char(':'), bracket < 0 ? 0 : bracket);
    parts.host = colon < 0 ? authority : authority.left(colon);
    parts.port = colon < 0 ? QString() : authority.mid(colon + 1);
    if (parts.host.startsWith(QLatin1Char('[')) && parts.host.endsWith(QLatin1Char(']')))
        parts.host = parts.host.mid(1, parts.host.size() - 2);
    return parts;
}

// Refusals name the URL by what of it may be shown.
class Refusal
{
public:
    Refusal(QString shown, QString *error)
        : m_shown(std::move(shown))
        , m_error(error)
    {
    }
    // Returns nullopt so that a caller can give the reason and leave in one statement. The error
    // pointer may be null; the message is then dropped.
    std::optional<StoreLocation> operator()(const QString &reason) const
    {
        if (m_error)
            *m_error = m_shown + QStringLiteral(": ") + reason;
        return std::nullopt;
    }

private:
    QString m_shown;
    QString *m_error;
};

std::optional<int> portNumber(const QString &text)
{
    // At most five digits, so toInt cannot overflow; the range test then drops 0 and 65536 to
    // 99999.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    const int port = text.toInt();
    if (port < 1 || port > 65535)
        return std::nullopt;
    return port;
}

std::optional<StoreLocation> parseSqlite(const QString &text, QString *error)
{
    StoreLocation location;
    location.path = text.mid(kSqliteScheme.size());
    // sqlite:///abs/path as some tools write it.
    if (location.path.startsWith(QStringLiteral("//")))
        location.path = location.path.mid(2);
    if (location.path.isEmpty())
        return Refusal(text, error)(QStringLiteral("no file named; ") + kUsage);
    return location;
}

// The query's keywords into location; a refusal when one will not do.
std::optional<StoreLocation> takeQuery(const UrlParts &parts, StoreLocation location, const Refusal &refuse)
{
    // location is a copy holding what stood before the '?'. A value given in both places is
    // refused, not overridden, and seen catches a keyword repeated inside the query.
    QStringList seen;
    for (const QString &item : parts.query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const qsizetype equals = item.indexOf(QLatin1Char('='));
        // Decoded before any comparison, so p%61ssword is recognised as password. A '+' stays a
        // '+', since percent-decoding does not make it a blank.
        const QString key = decoded(equals < 0 ? item : item.left(equals));
        const QString value = equals < 0 ? QString() : decoded(item.mid(equals + 1));
        if (kSecrets.contains(key))
            return refuse(kNoPassword);
        const bool known = kParameters.contains(key) || key == QLatin1String("host") || key == QLatin1String("port")
                           || key == QLatin1String("dbname") || key == QLatin1String("user");
        // Named only when it looks like a keyword: what follows a stray '?' in a password is none.
        static const QRegularExpression keyword(QStringLiteral("^[a-z_]{1,40}$"));
        if (!known && keyword.match(key).hasMatch())
            return refuse(QStringLiteral("'%1' is no connection parameter of PostgreSQL's").arg(key));
        if (!known)
            return refuse(QStringLiteral("the query holds something that is no connection parameter"));
        if (seen.contains(key))
            return refuse(QStringLiteral("%1= is given twice").arg(key));
        seen.append(key);
        if (value.isEmpty())
            return refuse(QStringLiteral("%1= needs a value").arg(key));
        // Qt's driver turns every ';' of the options into a blank.
        if (value.contains(QLatin1Char(';')))
            return refuse(QStringLiteral("%1= cannot hold ';'").arg(key));
        if (key == QLatin1String("host")) {
            if (!location.host.isEmpty())
                return refuse(QStringLiteral("the server is named twice, before the path and as host="));
            if (!value.startsWith(QLatin1Char('/')))
                return refuse(QStringLiteral("host= names the folder of the server's socket, from /"));
            location.host = value;
        } else if (key == QLatin1String("port")) {
            if (location.port > 0)
                return refuse(QStringLiteral("the port is given twice, after the server and as port="));
            const std::optional<int> port = portNumber(value);
            if (!port)
                return refuse(QStringLiteral("port= takes a number from 1 to 65535"));
            location.port = *port;
        } else if (key == QLatin1String("dbname")) {
            if (!location.database.isEmpty())
                return refuse(QStringLiteral("the database is named twice, in the path and as dbname="));
            location.database = value;
        } else if (key == QLatin1String("user")) {
            if (!location.user.isEmpty())
                return refuse(QStringLiteral("the user is named twice, before the server and as user="));
            // The same rule as for the user part before the '@', which parse checks before coming
            // here: bob:pw as a user counts as a password.
            if (value.contains(QLatin1Char(':')))
                return refuse(kNoPassword);
            location.user = value;
        } else {
            location.parameters.insert(key, value);
        }
    }
    return location;
}

// whenUnshown: how a message names a URL of which not even the scheme can be made out.
std::optional<StoreLocation> parse(const QString &text, const QString &whenUnshown, QString *error)
{
    if (text.startsWith(kSqliteScheme))
        return parseSqlite(text, error);
    const std::optional<UrlParts> parts = split(text);
    const QString shown = parts ? parts->shown() : QString();
    const Refusal refuse(shown.isEmpty() ? whenUnshown : shown, error);
    if (!parts || (parts->scheme != QLatin1String("postgresql") && parts->scheme != QLatin1String("postgres")))
        return refuse(QStringLiteral("not a database URL; ") + kUsage);
    // Before anything else: a password in it is never looked at further, nor shown.
    if (parts->userInfo.contains(QLatin1Char(':')) || decoded(parts->userInfo).contains(QLatin1Char(':')))
        return refuse(kNoPassword);
    StoreLocation location;
    location.backend = StoreBackend::PostgreSQL;
    // bob%40home becomes the user bob@home here, and a host written %2Frun%2Fpostgresql becomes
    // /run/postgresql, which display treats as a socket folder.
    location.user = decoded(parts->userInfo);
    location.host = decoded(parts->host);
    location.database = decoded(parts->path);
    // Tested after decoding, so records%2Fx is refused like records/x, and so is a trailing slash.
    // An empty path passes and leaves the database to dbname= or libpq.
    if (location.database.contains(QLatin1Char('/')))
        return refuse(QStringLiteral("the path names one database, without '/'"));
    if (!parts->port.isEmpty()) {
        const std::optional<int> port = portNumber(parts->port);
        if (!port)
            return refuse(QStringLiteral("the port must be a number from 1 to 65535"));
        location.port = *port;
    }
    std::optional<StoreLocation> taken = takeQuery(*parts, location, refuse);
    if (taken && taken->host.isEmpty())
        return refuse(QStringLiteral("no server named; ") + kUsage);
    return taken;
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
        url += host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    if (port > 0)
        url += QLatin1Char(':') + QString::number(port);
    url += QLatin1Char('/') + database;
    QStringList query;
    if (socket)
        query.append(QStringLiteral("host=") + host);
    for (auto it = parameters.begin(); it != parameters.end(); ++it)
        query.append(it.key() + QLatin1Char('=') + it.value());
    if (!query.isEmpty())
        url += QLatin1Char('?') + query.join(QLatin1Char('&'));
    return url;
}

QString StoreLocation::connectOptions(const QMap<QString, QString> &defaults) const
{
    QMap<QString, QString> all = defaults;
    // Replaces defaults of the same keyword: connect_timeout 10 as default and 3 in the URL give
    // connect_timeout='3'. Host, port, user and database are not part of the result and have to
    // reach the connection separately.
    all.insert(parameters);
    QStringList options;
    for (auto it = all.begin(); it != all.end(); ++it)
        options.append(it.key() + QLatin1Char('=') + quoted(it.value()));
    return options.join(QLatin1Char(';'));
}

QString defaultStorePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/Orvix850/records.sqlite");
}

std::optional<StoreLocation> parseStoreLocation(const QString &text, QString *error)
{
    return parse(text, QStringLiteral("the database URL"), error);
}

std::optional<StoreLocation> chooseStoreLocation(const QString &given, const UserStore &store, QString *error)
{
    // A given URL that is refused ends the choice; the stored setting and the default are not
    // tried, so a mistyped URL does not quietly lead to another database.
    if (!given.isEmpty())
        return parse(given, QStringLiteral("the database URL given"), error);
    const QString configured = store.value(kDatabaseSection, kDatabaseKey);
    if (!configured.isEmpty()) {
        const QString where = QStringLiteral("[%1] %2 in the per-user store").arg(kDatabaseSection, kDatabaseKey);
        std::optional<StoreLocation> location =
            parse(configured, QStringLiteral("the database URL in [%1] %2").arg(kDatabaseSection, kDatabaseKey), error);
        if (!location && error && !error->startsWith(QStringLiteral("the database URL in")))
            *error = where + QStringLiteral(": ") + *error;
        return location;
    }
    StoreLocation location;
    location.path = defaultStorePath();
    return location;
}
