// orvixctl settings show / diff: what a settings file holds, by page and caption.
#include "cliio.h"
#include "commandline.h"
#include "commands.h"
#include "factorydefaults.h"
#include "settingsimage.h"
#include "settingslisting.h"

#include <QCoreApplication>

namespace {

const QString kShowHelp =
    QStringLiteral("Usage: orvixctl settings show [--json] [FILE]\n"
                   "Prints every setting of the settings file FILE (Default.mag when it is omitted) by page and\n"
                   "caption with its value: every symbology switch and option, the lengths, the code IDs, the\n"
                   "buzzer, the delay, the scan mode, and the bytes no page owns in hexadecimal.\n"
                   "\n"
                   "  --json   one JSON object with the same content\n");

const QString kDiffHelp =
    QStringLiteral("Usage: orvixctl settings diff FILE1 FILE2\n"
                   "Prints the settings in which the two settings files differ, by page and caption, with the\n"
                   "value in FILE1 and the value in FILE2. Exit status 0 when none differ, 1 when some do.\n");

const QString kSettingsHelp = QStringLiteral("Usage: orvixctl settings show [--json] [FILE]\n"
                                             "       orvixctl settings diff FILE1 FILE2\n");

ExitStatus show(const QStringList &arguments)
{
    CommandLine line(QStringLiteral("settings show"), kShowHelp);
    const QCommandLineOption json(QStringLiteral("json"));
    line.add(json);
    if (const std::optional<ExitStatus> early = line.parse(arguments, 0, 1))
        return *early;
    const QString path = line.positional().isEmpty() ? factoryDefaultsPath(QCoreApplication::applicationDirPath())
                                                     : line.positional().first();
    SettingsImage image;
    if (const std::optional<ExitStatus> unread = readSettingsFile(path, image))
        return *unread;
    const QList<SettingEntry> entries = listSettings(image);
    cliio::out(line.isSet(json) ? listingJson(entries) : listingText(entries));
    return ExitStatus::Done;
}

ExitStatus diff(const QStringList &arguments)
{
    CommandLine line(QStringLiteral("settings diff"), kDiffHelp);
    if (const std::optional<ExitStatus> early = line.parse(arguments, 2, 2))
        return *early;
    SettingsImage first;
    SettingsImage second;
    if (const std::optional<ExitStatus> unread = readSettingsFile(line.positional().at(0), first))
        return *unread;
    if (const std::optional<ExitStatus> unread = readSettingsFile(line.positional().at(1), second))
        return *unread;
    // Both listings hold the same settings in the same order.
    const QList<SettingEntry> before = listSettings(first);
    const QList<SettingEntry> after = listSettings(second);
    bool differ = false;
    for (qsizetype n = 0; n < before.size(); ++n) {
        if (before.at(n).value == after.at(n).value)
            continue;
        differ = true;
        cliio::outLine(QStringLiteral("%1: %2 -> %3")
                           .arg(before.at(n).path(), valueText(before.at(n).value), valueText(after.at(n).value)));
    }
    return differ ? ExitStatus::Refused : ExitStatus::Done;
}

} // namespace

ExitStatus runSettings(const QStringList &arguments, UserStore &)
{
    const QString action = arguments.value(0);
    if (action == QLatin1String("show"))
        return show(arguments.mid(1));
    if (action == QLatin1String("diff"))
        return diff(arguments.mid(1));
    if (action == QLatin1String("--help")) {
        cliio::out(kSettingsHelp.toLocal8Bit());
        return ExitStatus::Done;
    }
    cliio::error(QStringLiteral("settings: say show or diff; try 'orvixctl settings --help'"));
    return ExitStatus::Usage;
}
