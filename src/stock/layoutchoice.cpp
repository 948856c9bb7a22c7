/*
 * Parses only the first layout text it finds, so a setting that cannot be parsed is reported and
 * not passed over for the next.
 */
#include "layoutchoice.h"

#include "userstore.h"

namespace {

Result<RecordLayout> parsedAs(const QString &text, const QString &where)
{
    Result<RecordLayout> layout = parseRecordLayout(text);
    if (layout.ok())
        return layout;
    // parseRecordLayout leaves where empty, as it is not told where its text comes from.
    Failure failure = layout.failure();
    failure.where = where;
    return failure;
}

} // namespace

Result<RecordLayout> chooseRecordLayout(const std::optional<QString> &given, const UserStore &store,
                                        const QString &machineId)
{
    if (given)
        return parsedAs(*given, QStringLiteral("--layout"));
    const QString section = QLatin1StringView(kLayoutSection);
    QStringList keys;
    const QString id = machineId.trimmed();
    // Without an ID the key would end in a bare slash, so only the general setting is looked up.
    if (!id.isEmpty())
        keys.append(QLatin1StringView(kLayoutKey) + QLatin1Char('/') + id);
    keys.append(QLatin1StringView(kLayoutKey));
    for (const QString &key : keys) {
        const QString text = store.value(section, key);
        if (!text.trimmed().isEmpty())
            return parsedAs(text, QStringLiteral("[%1] %2").arg(section, key));
    }
    return RecordLayout{};
}
