// orvixctl settings apply: a JSON patch of settings applied to a settings file by the pages' rules.
#include "cliio.h"
#include "commandline.h"
#include "commandtable.h"
#include "factorydefaults.h"
#include "jsonduplicatekey.h"
#include "safewrite.h"
#include "settingsfile.h"
#include "settingsfileinput.h"
#include "settingsimage.h"
#include "settingslisting.h"
#include "settingspatch.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kHelp = QStringLiteral(
    "Usage: orvixctl settings apply PATCH.json [--base FILE] -o OUT\n"
    "Applies the settings named in PATCH.json (- for standard input; 1 MB at most) to the settings\n"
    "file FILE (Default.mag when it is omitted), or to the patch's own \"image\" when it has one, and\n"
    "writes the settings file OUT. The names and values are those of 'orvixctl settings show --json';\n"
    "a patch may hold any of them. Each tab or page that the patch changes is accepted as its Accept\n"
    "button does, with the page's rules: a value the page would refuse, a name no page has, or a\n"
    "change the pages would not keep ends with exit status 2, naming it, and writes nothing.\n"
    "\n"
    "  --base FILE   the settings file to start from; not with a patch that has an image\n"
    "  -o OUT        the settings file to write; a file already there is replaced whole or not at all\n");

// "line L, column C: " of a byte offset into a text, both counted from 1, a column in characters.
QString placeOf(const QByteArray &text, qsizetype offset)
{
    const QByteArray before = text.left(offset);
    const qsizetype lineStart = before.lastIndexOf('\n') + 1;
    return QStringLiteral("line %1, column %2: ")
        .arg(before.count('\n') + 1)
        .arg(QString::fromUtf8(before.mid(lineStart)).size() + 1);
}

} // namespace

ExitStatus runSettingsApply(const QStringList &arguments, UserStore &)
{
    CommandLine line(QStringLiteral("settings apply"), kHelp);
    const QCommandLineOption base(QStringLiteral("base"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption out(QStringLiteral("o"), QString(), QStringLiteral("OUT"));
    line.add(base);
    line.add(out);
    if (const std::optional<ExitStatus> early = line.parse(arguments, 1, 1))
        return *early;
    if (!line.isSet(out))
        return line.usageError(QStringLiteral("-o OUT is required"));

    const QString patchPath = line.positional().first();
    const std::optional<QByteArray> text = cliio::readFile(patchPath, kPatchByteLimit, QStringLiteral("a patch may hold"));
    if (!text)
        return ExitStatus::Usage;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(*text, &parseError);
    if (!document.isObject()) {
        cliio::error(cliio::inputName(patchPath) + QStringLiteral(": not a JSON object")
                     + (parseError.error != QJsonParseError::NoError
                            ? QStringLiteral(": ") + placeOf(*text, parseError.offset) + parseError.errorString()
                            : QString()));
        return ExitStatus::Usage;
    }
    if (const std::optional<QStringList> twice = duplicateJsonKey(*text)) {
        cliio::error(QStringLiteral("%1: %2: the key is given twice; nothing written")
                         .arg(cliio::inputName(patchPath), twice->join(QStringLiteral(" / "))));
        return ExitStatus::Usage;
    }
    const QJsonObject patch = document.object();
    if (patch.contains(kImageKey) && line.isSet(base))
        return line.usageError(QStringLiteral("the patch has an image of its own; leave out --base"));

    SettingsImage start;
    if (!patch.contains(kImageKey)) {
        const QString path =
            line.isSet(base) ? line.value(base) : factoryDefaultsPath(QCoreApplication::applicationDirPath());
        if (const std::optional<ExitStatus> unread = readSettingsFile(path, start))
            return *unread;
    }
    const PatchResult result = applyPatch(patch, start);
    if (!result.applied) {
        cliio::error(result.problem + QStringLiteral("; nothing written"));
        return ExitStatus::Usage;
    }
    const QByteArray written = settingsfile::toText(result.image);
    if (line.value(out) == QLatin1String("-")) {
        cliio::out(written);
        return ExitStatus::Done;
    }
    QString error;
    if (!safeWrite(line.value(out), written, &error)) {
        cliio::error(QStringLiteral("%1: cannot be written: %2").arg(line.value(out), error));
        return ExitStatus::Usage;
    }
    return ExitStatus::Done;
}
