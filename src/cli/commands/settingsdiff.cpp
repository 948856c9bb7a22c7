// orvixctl settings diff: the settings in which two settings files differ.
#include "cliio.h"
#include "commandline.h"
#include "commandtable.h"
#include "settingsfileinput.h"
#include "settingsimage.h"
#include "settingslisting.h"

namespace {

const QString kHelp =
    QStringLiteral("Usage: orvixctl settings diff FILE1 FILE2\n"
                   "Prints the settings in which the two settings files differ, by page and caption, with the\n"
                   "value in FILE1 and the value in FILE2; either may be - for standard input. Exit status 0\n"
                   "when none differ, 1 when some do.\n");

} // namespace

ExitStatus runSettingsDiff(const QStringList &arguments, UserStore &)
{
    CommandLine line(QStringLiteral("settings diff"), kHelp);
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
        cliio::outLine(
            QStringLiteral("%1: %2 -> %3").arg(before.at(n).path(), entryText(before.at(n)), entryText(after.at(n))));
    }
    return differ ? ExitStatus::Refused : ExitStatus::Done;
}
