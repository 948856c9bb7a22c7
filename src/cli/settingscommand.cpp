// orvixctl settings show / diff: what a settings file holds, by page and caption.
#include "cliio.h"
#include "commandline.h"
#include "commands.h"
#include "factorydefaults.h"
#include "jsonduplicatekey.h"
#include "safewrite.h"
#include "settingsfile.h"
#include "settingsimage.h"
#include "settingslisting.h"
#include "settingspatch.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

namespace {

// The output of listingJson and listingText is described here in words, so a change to what they
// print needs a change here.
const QString kShowHelp =
    QStringLiteral("Usage: orvixctl settings show [--json] [FILE]\n"
                   "Prints every setting of the settings file FILE (Default.mag when it is omitted, - for standard\n"
                   "input) by page and caption with its value: every symbology switch and option, the lengths,\n"
                   "the code IDs, the buzzer, the delay, the scan mode, the values the pages show fixed, and the\n"
                   "bytes no page owns in hexadecimal.\n"
                   "\n"
                   "  --json   one JSON object with the same content, and \"image\": the 128 bytes in hexadecimal\n");

const QString kDiffHelp =
    QStringLiteral("Usage: orvixctl settings diff FILE1 FILE2\n"
                   "Prints the settings in which the two settings files differ, by page and caption, with the\n"
                   "value in FILE1 and the value in FILE2; either may be - for standard input. Exit status 0\n"
                   "when none differ, 1 when some do.\n");

const QString kApplyHelp = QStringLiteral(
    "Usage: orvixctl settings apply PATCH.json [--base FILE] -o OUT\n"
    "Applies the settings named in PATCH.json (- for standard input) to the settings file FILE\n"
    "(Default.mag when it is omitted), or to the patch's own \"image\" when it has one, and writes\n"
    "the settings file OUT. The names and values are those of 'orvixctl settings show --json'; a\n"
    "patch may hold any of them. Each tab or page that the patch changes is accepted as its Accept\n"
    "button does, with the page's rules: a value the page would refuse, a name no page has, or a\n"
    "change the pages would not keep ends with exit status 2, naming it, and writes nothing.\n"
    "\n"
    "  --base FILE   the settings file to start from; not with a patch that has an image\n"
    "  -o OUT        the settings file to write; a file already there is replaced whole or not at all\n");

// Repeats the usage lines of the three texts above, so an option added to one of them has to be
// added here too.
const QString kSettingsHelp = QStringLiteral("Usage: orvixctl settings show [--json] [FILE]\n"
                                             "       orvixctl settings diff FILE1 FILE2\n"
                                             "       orvixctl settings apply PATCH.json [--base FILE] -o OUT\n");

ExitStatus show(const QStringList &arguments)
{
    CommandLine line(QStringLiteral("settings show"), kShowHelp);
    const QCommandLineOption json(QStringLiteral("json"));
    line.add(json);
    if (const std::optional<ExitStatus> early = line.parse(arguments, 0, 1))
        return *early;
    // Without an argument the factory defaults are shown, looked up from the folder of the program
    // and not from the current one. A "-" is passed on like any path.
    const QString path = line.positional().isEmpty() ? factoryDefaultsPath(QCoreApplication::applicationDirPath())
                                                     : line.positional().first();
    SettingsImage image;
    // readSettingsFile returns a status only when it fails; an empty result means image is filled.
    if (const std::optional<ExitStatus> unread = readSettingsFile(path, image))
        return *unread;
    const QList<SettingEntry> entries = listSettings(image);
    // The JSON form needs the image as well as the entries, because it also gives the raw 128
    // bytes.
    cliio::out(line.isSet(json) ? listingJson(entries, image) : listingText(entries));
    return ExitStatus::Done;
}

ExitStatus diff(const QStringList &arguments)
{
    CommandLine line(QStringLiteral("settings diff"), kDiffHelp);
    // The same number as least and most: exactly two files.
    if (const std::optional<ExitStatus> early = line.parse(arguments, 2, 2))
        return *early;
    SettingsImage first;
    SettingsImage second;
    // The files are read in the order given, so a problem with FILE1 ends the command before FILE2
    // is opened.
    if (const std::optional<ExitStatus> unread = readSettingsFile(line.positional().at(0), first))
        return *unread;
    if (const std::optional<ExitStatus> unread = readSettingsFile(line.positional().at(1), second))
        return *unread;
    // Both listings hold the same settings in the same order.
    const QList<SettingEntry> before = listSettings(first);
    const QList<SettingEntry> after = listSettings(second);
    bool differ = false;
    // Entries are paired by index and only the first list bounds the loop. If listSettings ever
    // left entries out depending on the image, this would compare unrelated settings or run past
    // the end of the second list.
    for (qsizetype n = 0; n < before.size(); ++n) {
        // Compares the values, not the printed texts, which are made only for settings that
        // differ.
        if (before.at(n).value == after.at(n).value)
            continue;
        differ = true;
        cliio::outLine(
            QStringLiteral("%1: %2 -> %3").arg(before.at(n).path(), entryText(before.at(n)), entryText(after.at(n))));
    }
    // Refused stands for "some differ" here, the exit status 1 that the help promises; it is not
    // an error and no message goes with it.
    return differ ? ExitStatus::Refused : ExitStatus::Done;
}

// "line L, column C: " of a byte offset into a text, both counted from 1, a column in characters.
QString placeOf(const QByteArray &text, qsizetype offset)
{
    const QByteArray before = text.left(offset);
    // On the first line lastIndexOf gives -1, which makes the start 0 as it should be.
    const qsizetype lineStart = before.lastIndexOf('\n') + 1;
    // Decoded before counting, so an accented letter of two bytes in UTF-8 moves the column by one
    // and not by two.
    return QStringLiteral("line %1, column %2: ")
        .arg(before.count('\n') + 1)
        .arg(QString::fromUtf8(before.mid(lineStart)).size() + 1);
}

ExitStatus apply(const QStringList &arguments)
{
    CommandLine line(QStringLiteral("settings apply"), kApplyHelp);
    const QCommandLineOption base(QStringLiteral("base"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption out(QStringLiteral("o"), QString(), QStringLiteral("OUT"));
    line.add(base);
    line.add(out);
    if (const std::optional<ExitStatus> early = line.parse(arguments, 1, 1))
        return *early;
    // The parser treats -o as optional like any option, so its absence is caught here, before a
    // file is read.
    if (!line.isSet(out))
        return line.usageError(QStringLiteral("-o OUT is required"));

    const QString patchPath = line.positional().first();
    const std::optional<QByteArray> text = cliio::readFile(patchPath);
    if (!text)
        return ExitStatus::Usage;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(*text, &parseError);
    // True both for text that does not parse and for valid JSON of another kind. Only the first
    // has a place to name: an array such as [1] is told just that it is not an object.
    if (!document.isObject()) {
        cliio::error(cliio::inputName(patchPath) + QStringLiteral(": not a JSON object")
                     + (parseError.error != QJsonParseError::NoError
                            ? QStringLiteral(": ") + placeOf(*text, parseError.offset) + parseError.errorString()
                            : QString()));
        return ExitStatus::Usage;
    }
    // A QJsonObject holds one value for a key, so a repeated key no longer shows in document and
    // the text itself is searched. This comes after the parse, so the search works on text known
    // to be JSON. The path to the key is printed with slashes between its parts.
    if (const std::optional<QStringList> twice = duplicateJsonKey(*text)) {
        cliio::error(QStringLiteral("%1: %2: the key is given twice; nothing written")
                         .arg(cliio::inputName(patchPath), twice->join(QStringLiteral(" / "))));
        return ExitStatus::Usage;
    }
    const QJsonObject patch = document.object();
    // Two starting points would contradict each other. This usage error can only be found once the
    // patch has been read, unlike the one for a missing -o.
    if (patch.contains(kImageKey) && line.isSet(base))
        return line.usageError(QStringLiteral("the patch has an image of its own; leave out --base"));

    SettingsImage start;
    // With an image in the patch no file is read, and start goes to applyPatch as constructed.
    if (!patch.contains(kImageKey)) {
        const QString path =
            line.isSet(base) ? line.value(base) : factoryDefaultsPath(QCoreApplication::applicationDirPath());
        if (const std::optional<ExitStatus> unread = readSettingsFile(path, start))
            return *unread;
    }
    // All the checks on names and values end here, before any output, so a patch refused for one
    // setting leaves OUT as it was.
    const PatchResult result = applyPatch(patch, start);
    if (!result.applied) {
        cliio::error(result.problem + QStringLiteral("; nothing written"));
        return ExitStatus::Usage;
    }
    const QByteArray written = settingsfile::toText(result.image);
    // A "-" means standard output, so no file of that name is made.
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

} // namespace

ExitStatus runSettings(const QStringList &arguments, UserStore &)
{
    // value(0) gives an empty text when there are no arguments; it matches no action and ends at
    // the last usage error.
    const QString action = arguments.value(0);
    // mid(1) drops the action's name, so each function parses only its own arguments.
    if (action == QLatin1String("show"))
        return show(arguments.mid(1));
    if (action == QLatin1String("diff"))
        return diff(arguments.mid(1));
    if (action == QLatin1String("apply"))
        return apply(arguments.mid(1));
    // Reached only when the help flag stands in place of the action; after one, as in "show
    // --help", it is left to that command's own parser.
    if (isHelpFlag(action)) {
        cliio::out(kSettingsHelp.toLocal8Bit());
        return ExitStatus::Done;
    }
    const CommandLine line(QStringLiteral("settings"), kSettingsHelp);
    // Tells a mistyped option from a missing action. A lone "-" usually names standard input and
    // is no option, so it gets the other message.
    if (action.startsWith(QLatin1Char('-')) && action != QLatin1String("-"))
        return line.usageError(unknownOptionText(action));
    return line.usageError(QStringLiteral("say show, diff or apply"));
}
