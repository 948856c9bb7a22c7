// orvixctl settings show: every setting of a settings file, by page and caption, as text or JSON.
#include "cliio.h"
#include "commandline.h"
#include "commandtable.h"
#include "factorydefaults.h"
#include "settingsfileinput.h"
#include "settingsimage.h"
#include "settingslisting.h"

#include <QCoreApplication>

namespace {

const QString kHelp =
    QStringLiteral("Usage: orvixctl settings show [--json] [FILE]\n"
                   "Prints every setting of the settings file FILE (Default.mag when it is omitted, - for standard\n"
                   "input) by page and caption with its value: every symbology switch and option, the lengths,\n"
                   "the code IDs, the buzzer, the delay, the scan mode, the values the pages show fixed, and the\n"
                   "bytes no page owns in hexadecimal.\n"
                   "\n"
                   "  --json   one JSON object with the same content, and \"image\": the 128 bytes in hexadecimal\n");

} // namespace

ExitStatus runSettingsShow(const QStringList &arguments, UserStore &)
{
    CommandLine line(QStringLiteral("settings show"), kHelp);
    const QCommandLineOption json(QStringLiteral("json"));
    line.add(json);
    line.addStrayRule([](const QString &, const QString &) {
        return QStringLiteral("settings show reads one file; 'orvixctl settings diff' compares two");
    });
    if (const std::optional<ExitStatus> early = line.parse(arguments, 0, 1))
        return *early;
    const QString path = line.positional().isEmpty() ? factoryDefaultsPath(QCoreApplication::applicationDirPath())
                                                     : line.positional().first();
    SettingsImage image;
    if (const std::optional<ExitStatus> unread = readSettingsFile(path, image))
        return *unread;
    const QList<SettingEntry> entries = listSettings(image);
    cliio::out(line.isSet(json) ? listingJson(entries, image) : listingText(entries));
    return ExitStatus::Done;
}
