#include "jsonduplicatekey.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QList>
#include <QSet>

namespace {

struct Level
{
    bool object = false;
    QSet<QString> keys;
    bool expectingKey = false;
    // The key whose value is being read, in an object.
    QString key;
};

// The end of the string that starts at text[from], a quote; past its closing quote.
qsizetype stringEnd(const QByteArray &text, qsizetype from)
{
    qsizetype at = from + 1;
    while (at < text.size() && text.at(at) != '"')
        at += text.at(at) == '\\' ? 2 : 1;
    return at + 1;
}

// A JSON string as it reads, its escapes undone by the parser itself.
QString decoded(const QByteArray &quoted)
{
    return QJsonDocument::fromJson('[' + quoted + ']').array().at(0).toString();
}

} // namespace

std::optional<QStringList> duplicateJsonKey(const QByteArray &json)
{
    QList<Level> levels;
    auto path = [&levels] {
        QStringList keys;
        for (const Level &level : levels)
            if (level.object)
                keys << level.key;
        return keys;
    };
    for (qsizetype at = 0; at < json.size();) {
        const char c = json.at(at);
        if (c == '"') {
            const qsizetype end = stringEnd(json, at);
            if (!levels.isEmpty() && levels.last().object && levels.last().expectingKey) {
                Level &level = levels.last();
                level.key = decoded(json.mid(at, end - at));
                level.expectingKey = false;
                if (level.keys.contains(level.key))
                    return path();
                level.keys.insert(level.key);
            }
            at = end;
            continue;
        }
        if (c == '{' || c == '[')
            levels.append(Level{c == '{', {}, c == '{', {}});
        else if ((c == '}' || c == ']') && !levels.isEmpty())
            levels.removeLast();
        else if (c == ',' && !levels.isEmpty() && levels.last().object)
            levels.last().expectingKey = true;
        ++at;
    }
    return std::nullopt;
}
