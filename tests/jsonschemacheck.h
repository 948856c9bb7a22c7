// A check of a JSON value against the small part of JSON Schema that the tests' schemas use: type
// (one or several), enum, required, properties, additionalProperties false, items, minimum, and
// the format date-time (ISO 8601 with its offset).
#pragma once

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace jsonschema {

// A file that does not open, text that is not JSON and a top level that is no object all give an
// empty object. Against an empty schema problems() finds nothing.
inline QJsonObject load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

inline bool hasType(const QJsonValue &value, const QString &type)
{
    if (type == QLatin1String("null"))
        return value.isNull();
    if (type == QLatin1String("string"))
        return value.isString();
    if (type == QLatin1String("boolean"))
        return value.isBool();
    if (type == QLatin1String("array"))
        return value.isArray();
    if (type == QLatin1String("object"))
        return value.isObject();
    if (type == QLatin1String("number"))
        return value.isDouble();
    // JSON numbers are held as doubles, so an integer is one that survives the trip through
    // qint64: 3.0 does, while 3.5 comes back as 3 and fails.
    if (type == QLatin1String("integer"))
        return value.isDouble() && value.toDouble() == double(qint64(value.toDouble()));
    // A type name not listed above fits no value, so problems() reports it as a wrong type.
    return false;
}

// The problems, each naming where it is; empty when the value holds to the schema.
inline QStringList problems(const QJsonValue &value, const QJsonObject &schema,
                            const QString &where = QStringLiteral("$"))
{
    QStringList found;
    // A schema without a type takes a value of any. One name or an array of names both end up in
    // the list, and fitting one of them is enough.
    if (schema.contains(QLatin1String("type"))) {
        const QJsonValue type = schema.value(QLatin1String("type"));
        QStringList types;
        if (type.isArray()) {
            for (const QJsonValue &one : type.toArray())
                types.append(one.toString());
        } else {
            types.append(type.toString());
        }
        // A wrong type is the only problem returned, as the checks below would say little about
        // such a value. It reads like "$.count: not of type integer|null".
        if (std::none_of(types.begin(), types.end(), [&](const QString &one) { return hasType(value, one); }))
            return {where + QStringLiteral(": not of type ") + types.join(QLatin1Char('|'))};
    }
    if (schema.contains(QLatin1String("enum")) && !schema.value(QLatin1String("enum")).toArray().contains(value))
        found.append(where + QStringLiteral(": not one of the values allowed"));
    // Applies to numbers only, and a value equal to the minimum passes.
    if (schema.contains(QLatin1String("minimum")) && value.isDouble()
        && value.toDouble() < schema.value(QLatin1String("minimum")).toDouble())
        found.append(where + QStringLiteral(": under the minimum"));
    // Only strings are tested, so a null that the type allows passes. "2024-05-17T06:01:00Z" fits
    // the pattern; the same time without the Z does not.
    if (schema.value(QLatin1String("format")) == QLatin1String("date-time") && value.isString()) {
        static const QRegularExpression iso(
            QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d(\\.\\d+)?(Z|[+-]\\d\\d:\\d\\d)$"));
        if (!iso.match(value.toString()).hasMatch())
            found.append(where + QStringLiteral(": not an ISO 8601 time with its offset"));
    }
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        const QJsonObject properties = schema.value(QLatin1String("properties")).toObject();
        // Missing members are reported here and nowhere else, as the loop below visits only those
        // the object has.
        for (const QJsonValue &name : schema.value(QLatin1String("required")).toArray())
            if (!object.contains(name.toString()))
                found.append(where + QStringLiteral(": lacks ") + name.toString());
        for (auto it = object.begin(); it != object.end(); ++it) {
            const QString at = where + QLatin1Char('.') + it.key();
            // A known member is checked against its own schema, with its key added to the path. An
            // unknown one is a problem only where additionalProperties is false itself; when that
            // is absent, the member is passed over.
            if (properties.contains(it.key()))
                found += problems(it.value(), properties.value(it.key()).toObject(), at);
            else if (schema.value(QLatin1String("additionalProperties")) == QJsonValue(false))
                found.append(at + QStringLiteral(": not in the schema"));
        }
    }
    if (value.isArray() && schema.contains(QLatin1String("items"))) {
        const QJsonArray items = value.toArray();
        // Every item is held to the same schema, with its index from 0 in the path, as in
        // "$.records[2].time"; an empty array brings no problems.
        for (qsizetype n = 0; n < items.size(); ++n)
            found += problems(items.at(n), schema.value(QLatin1String("items")).toObject(),
                              QStringLiteral("%1[%2]").arg(where).arg(n));
    }
    return found;
}

} // namespace jsonschema
