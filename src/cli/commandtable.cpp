#include "commandtable.h"

// Each command's file defines its run function.
ExitStatus runConvert(const QStringList &arguments, UserStore &store);
ExitStatus runSettingsShow(const QStringList &arguments, UserStore &store);
ExitStatus runSettingsDiff(const QStringList &arguments, UserStore &store);
ExitStatus runSettingsApply(const QStringList &arguments, UserStore &store);
ExitStatus runTransmit(const QStringList &arguments, UserStore &store);
ExitStatus runUpload(const QStringList &arguments, UserStore &store);
ExitStatus runErase(const QStringList &arguments, UserStore &store);
ExitStatus runClock(const QStringList &arguments, UserStore &store);
ExitStatus runPasswd(const QStringList &arguments, UserStore &store);
ExitStatus runWatch(const QStringList &arguments, UserStore &store);
ExitStatus runPorts(const QStringList &arguments, UserStore &store);
ExitStatus runRecordsImport(const QStringList &arguments, UserStore &store);
ExitStatus runRecordsList(const QStringList &arguments, UserStore &store);
ExitStatus runRecordsCount(const QStringList &arguments, UserStore &store);
ExitStatus runRecordsUploads(const QStringList &arguments, UserStore &store);
ExitStatus runRecordsExport(const QStringList &arguments, UserStore &store);

namespace {

// clang-format off
constexpr CommandEntry kCommands[] = {
    {"convert", "convert a raw data file into the upload text or CSV", runConvert},
    {"settings show", "print every setting of a settings file", runSettingsShow},
    {"settings diff", "print the settings in which two settings files differ", runSettingsDiff},
    {"settings apply", "apply a JSON patch of settings to a settings file", runSettingsApply},
    {"transmit", "send a settings file to the scanner", runTransmit},
    {"upload", "upload the scanned records from one or more scanners", runUpload},
    {"erase", "erase the scanner's stored records", runErase},
    {"clock", "set the scanner's clock to this computer's and show the drift", runClock},
    {"passwd", "change the scanner's password", runPasswd},
    {"watch", "upload (and erase) every scanner put in its cradle, until stopped", runWatch},
    {"ports", "list the serial devices, probe them for scanners, map COM numbers to them", runPorts},
    {"records import", "keep raw data files in the records database", runRecordsImport},
    {"records list", "list the kept records", runRecordsList},
    {"records count", "count the kept records by barcode, scanner, day or hour", runRecordsCount},
    {"records uploads", "list the kept uploads", runRecordsUploads},
    {"records export", "write the kept records into a CSV or JSON file", runRecordsExport},
};
// clang-format on

// The summaries begin in one column, as the option lines below them.
constexpr int kNameWidth = 17;

const QString kHelpTail =
    QStringLiteral("\n"
                   "  -h, --help       this text; 'orvixctl COMMAND --help' tells about one command\n"
                   "  help [COMMAND]   the same as --help and 'orvixctl COMMAND --help'\n"
                   "  --version        the version\n"
                   "\n"
                   "Exit status: 0 done; 1 the scanner refused or answered otherwise than it should; 2 bad usage,\n"
                   "an unreadable or wrong-length file, a stream that cannot be converted, or a file or standard\n"
                   "output that could not be written; 3 no answer from the scanner; 4 the port could not be\n"
                   "opened; 5 the upload is incomplete (what came is written); 130 watch ended by a second\n"
                   "SIGINT or SIGTERM. watch ends with 0 after a stop, and with 2 when its folder cannot be\n"
                   "written.\n");

QStringList wordsOf(const CommandEntry &entry)
{
    return QString::fromLatin1(entry.name).split(QLatin1Char(' '));
}

QString listed(const QString &name, const char *summary)
{
    return QStringLiteral("  ") + name.leftJustified(kNameWidth) + QString::fromLatin1(summary) + QLatin1Char('\n');
}

} // namespace

std::span<const CommandEntry> commandTable()
{
    return kCommands;
}

QString topHelp()
{
    QString help = QStringLiteral("Usage: orvixctl COMMAND [options]\n"
                                  "The Orvix800 setting utility's work on the command line.\n"
                                  "\n"
                                  "Commands:\n");
    for (const CommandEntry &entry : kCommands)
        help += listed(QString::fromLatin1(entry.name), entry.summary);
    return help + kHelpTail;
}

const CommandEntry *findCommand(const QStringList &arguments)
{
    for (const CommandEntry &entry : kCommands) {
        const QStringList words = wordsOf(entry);
        if (arguments.mid(0, words.size()) == words)
            return &entry;
    }
    return nullptr;
}

QList<const CommandEntry *> commandGroup(const QString &word)
{
    QList<const CommandEntry *> group;
    for (const CommandEntry &entry : kCommands) {
        const QStringList words = wordsOf(entry);
        if (words.size() > 1 && words.first() == word)
            group.append(&entry);
    }
    return group;
}

QString groupHelp(const QString &word)
{
    QString help = QStringLiteral("Usage: orvixctl %1 ACTION [options]\n\nActions:\n").arg(word);
    for (const CommandEntry *entry : commandGroup(word))
        help += listed(wordsOf(*entry).mid(1).join(QLatin1Char(' ')), entry->summary);
    return help + QStringLiteral("\n'orvixctl %1 ACTION --help' tells about one action.\n").arg(word);
}
