/*
 * Keeps the table of commands, and answers lookups and builds the help texts from it. findCommand
 * matches the first words of the arguments with a command's name, while commandGroup and groupHelp
 * serve names of two words, such as "records list". The exit status help crosses each command's
 * set of outcome bits with the list of outcomes, so a row added to a table appears in the lookup
 * and the help together. The tables are constant, and what is handed out are views of them or
 * pointers into them, which stay valid while the program runs.
 */
#include "commandtable.h"

#include "stopsignal.h"

// Each command's file defines its run function.
ExitStatus runConvert(const QStringList &arguments, UserStore &store);
// The table holds pointers to these functions, so they all have the same parameters and return
// type. A definition with other parameters is a different function, and the mistake shows only
// when linking.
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

using namespace ends;
// These names are the bits from the ends namespace, joined with |, and not the numbers a process
// exits with. kOutcomes ties each bit to its ExitStatus code.
constexpr unsigned kScanner = Done | Refused | Usage | NoAnswer | PortError;
// The base for commands that work on files or the database and speak to no scanner, so NoAnswer
// and PortError are left out. A row adds what is special to it, as convert adds Incomplete.
constexpr unsigned kFile = Done | Usage;

// clang-format off
constexpr CommandEntry kCommands[] = {
    {"convert", "convert a raw data file into the upload text or CSV", runConvert,
     kFile | Incomplete, OnDatabaseError::NotUsed},
    {"settings show", "print every setting of a settings file", runSettingsShow, kFile, OnDatabaseError::NotUsed},
    {"settings diff", "print the settings in which two settings files differ", runSettingsDiff,
     kFile | Refused, OnDatabaseError::NotUsed},
    {"settings apply", "apply a JSON patch of settings to a settings file", runSettingsApply, kFile,
     OnDatabaseError::NotUsed},
    {"transmit", "send a settings file to the scanner", runTransmit, kScanner, OnDatabaseError::NotUsed},
    {"upload", "upload the scanned records from one or more scanners", runUpload,
     kScanner | Incomplete | Stopped, OnDatabaseError::StatusKept},
    {"erase", "erase the scanner's stored records", runErase, kScanner, OnDatabaseError::NotUsed},
    {"clock", "set the scanner's clock to this computer's and show the drift", runClock, kScanner,
     OnDatabaseError::NotUsed},
    {"passwd", "change the scanner's password", runPasswd, kScanner, OnDatabaseError::NotUsed},
    {"watch", "upload (and erase) every scanner put in its cradle, until stopped", runWatch,
     Done | Usage | PortError | Stopped, OnDatabaseError::StatusKept},
    {"ports", "list the serial devices, probe them for scanners, map COM numbers to them", runPorts, kScanner,
     OnDatabaseError::NotUsed},
    {"records import", "keep raw data files in the records database", runRecordsImport, kFile | Incomplete,
     OnDatabaseError::Usage},
    {"records list", "list the kept records", runRecordsList, kFile, OnDatabaseError::Usage},
    {"records count", "count the kept records by barcode, scanner, day or hour", runRecordsCount, kFile,
     OnDatabaseError::Usage},
    {"records uploads", "list the kept uploads", runRecordsUploads, kFile, OnDatabaseError::Usage},
    {"records export", "write the kept records into a CSV or JSON file", runRecordsExport, kFile,
     OnDatabaseError::Usage},
};

// Each outcome's one exit status, in the order of the table's columns.
struct Outcome
{
    // Tested against a command's ends to decide whether its row shows this outcome. Two outcomes
    // with the same bit could not be told apart there.
    unsigned bit;
    // The number printed in the help, and also the heading of the outcome's column.
    int code;
    // May contain line breaks; setIn moves the lines after the first under the start of the text.
    const char *meaning;
};
constexpr Outcome kOutcomes[] = {
    {Done, int(ExitStatus::Done), "done"},
    {Refused, int(ExitStatus::Refused),
     "the scanner refused or answered otherwise than it should (settings diff: the files differ)"},
    {Usage, int(ExitStatus::Usage),
     "bad usage, a file that cannot be read or is no settings file or upload, or a file or\n"
     "standard output that cannot be written"},
    {NoAnswer, int(ExitStatus::NoAnswer), "no answer from the scanner"},
    {PortError, int(ExitStatus::PortError), "the port could not be opened"},
    {Incomplete, int(ExitStatus::Incomplete),
     "the upload, or the raw data file, holds fewer records than its header counts; what\n"
     "came is written, and the scanner must not be erased"},
    {Stopped, stopsignal::kSecondSignalExit,
     "stopped by SIGINT or SIGTERM: upload by the first, watch by a second\n"
     "(watch ends with 0 after a first)"},
};

// The meanings may contain line breaks as well, and environmentHelp sets them in to its own, wider
// column.
constexpr EnvironmentEntry kEnvironment[] = {
    {"HOME", "the home folder, ~ below"},
    {"XDG_CONFIG_HOME", "the per-user store is Orvix850/Orvix850.conf in it (default ~/.config)"},
    {"XDG_DATA_HOME", "the upload archive Orvix850/uploads/ and the records database\n"
                      "Orvix850/records.sqlite are in it (default ~/.local/share)"},
    {"PGPASSFILE", "the file of PostgreSQL passwords (default ~/.pgpass)"},
    {"PGPASSWORD", "the PostgreSQL password; ~/.pgpass is the safer place for it"},
    {"PGSSLMODE", "and libpq's other variables: what the database URL leaves open"},
    {"TZ", "the time zone of the times shown, written into files and names, and asked for"},
};
// clang-format on

// The summaries begin in one column, as the option lines below them.
constexpr int kNameWidth = 17;
// The outcomes' codes.
constexpr int kCodeWidth = 5;

const QString kHelpTail =
    QStringLiteral("\n"
                   "  -h, --help       this text; 'orvixctl COMMAND --help' tells about one command\n"
                   "  help [COMMAND]   the same as --help and 'orvixctl COMMAND --help'\n"
                   "  --version        the version\n");

// "records list" gives two words and "upload" gives one. The number of words is what marks a
// command as a member of a group.
QStringList wordsOf(const CommandEntry &entry)
{
    return QString::fromLatin1(entry.name).split(QLatin1Char(' '));
}

// leftJustified pads a short name but does not cut a long one, so a name of more than 17
// characters would push its summary out of the column. The longest now, "records uploads", has 15.
QString listed(const QString &name, const char *summary)
{
    return QStringLiteral("  ") + name.leftJustified(kNameWidth) + QString::fromLatin1(summary) + QLatin1Char('\n');
}

// A text of several lines, the lines after the first set in to the column of the first.
QString setIn(const char *text, int column)
{
    // The column is counted from the start of the line, with the two leading spaces included: 2 +
    // 5 = 7 for the outcomes and 2 + 17 = 19 for the environment.
    return QString::fromLatin1(text).replace(QLatin1Char('\n'), QLatin1Char('\n') + QString(column, QLatin1Char(' ')));
}

// The cell for a database failure. The 2 is written out here and not taken from kOutcomes, so it
// has to be kept equal to the code of ExitStatus::Usage by hand.
QString databaseCell(OnDatabaseError onError)
{
    switch (onError) {
    case OnDatabaseError::Usage:
        return QStringLiteral("2");
    case OnDatabaseError::StatusKept:
        return QStringLiteral("kept");
    case OnDatabaseError::NotUsed:
        break;
    }
    return QStringLiteral("-");
}

// Writes the outcomes with their meanings, then a grid with a row for each command and a column
// for each outcome. Heading and rows both go through kOutcomes in the same order, which is what
// keeps a number under its own heading.
QString exitStatusHelp()
{
    QString help = QStringLiteral("\nExit status, one for each outcome:\n");
    for (const Outcome &outcome : kOutcomes)
        help += QStringLiteral("  ") + QString::number(outcome.code).leftJustified(kCodeWidth)
                + setIn(outcome.meaning, 2 + kCodeWidth) + QLatin1Char('\n');
    help += QStringLiteral("\nThe statuses each command ends with; database: when the records database cannot be\n"
                           "opened, read or written (kept: it is said, the status stays the upload's, and nothing\n"
                           "is erased):\n");
    // Blank over the names: two spaces and 17 more, the same width that every row gives to its
    // command's name.
    QString heading = QStringLiteral("  ") + QString(kNameWidth, QLatin1Char(' '));
    for (const Outcome &outcome : kOutcomes)
        heading += QString::number(outcome.code).leftJustified(kCodeWidth);
    help += heading + QStringLiteral("database\n");
    for (const CommandEntry &entry : kCommands) {
        QString row = QStringLiteral("  ") + QString::fromLatin1(entry.name).leftJustified(kNameWidth);
        // A bit that is set prints the code, one that is not prints "-". For convert, whose set is
        // Done, Usage and Incomplete, the Refused, NoAnswer, PortError and Stopped columns show
        // "-"; upload has a number in all seven.
        for (const Outcome &outcome : kOutcomes)
            row += ((entry.ends & outcome.bit) ? QString::number(outcome.code) : QStringLiteral("-"))
                       .leftJustified(kCodeWidth);
        help += row + databaseCell(entry.onDatabaseError) + QLatin1Char('\n');
    }
    return help;
}

QString environmentHelp()
{
    QString help = QStringLiteral("\nEnvironment:\n");
    for (const EnvironmentEntry &entry : kEnvironment)
        help += QStringLiteral("  ") + QString::fromLatin1(entry.name).leftJustified(kNameWidth)
                + setIn(entry.meaning, 2 + kNameWidth) + QLatin1Char('\n');
    return help;
}

} // namespace

// The span points at the constant array itself, so callers may keep it, or pointers to its
// entries.
std::span<const CommandEntry> commandTable()
{
    return kCommands;
}

std::span<const EnvironmentEntry> environmentTable()
{
    return kEnvironment;
}

// Lists every command by its full name, so the actions of a group stand here as lines of their
// own, such as "records list". groupHelp shows the same entries without the first word.
QString topHelp()
{
    QString help = QStringLiteral("Usage: orvixctl COMMAND [options]\n"
                                  "The Orvix800 setting utility's work on the command line.\n"
                                  "\n"
                                  "Commands:\n");
    for (const CommandEntry &entry : kCommands)
        help += listed(QString::fromLatin1(entry.name), entry.summary);
    return help + kHelpTail + exitStatusHelp() + environmentHelp();
}

// Returns null when no name fits, as for an empty list or a bare "records". Only the leading words
// count: "records list --csv" matches on its first two, and the caller still has to drop as many
// words as the name has.
const CommandEntry *findCommand(const QStringList &arguments)
{
    for (const CommandEntry &entry : kCommands) {
        const QStringList words = wordsOf(entry);
        // mid gives a shorter list when there are too few arguments, and that never equals the
        // words. The first match wins, which is safe as long as no name is the beginning of
        // another: a command named just "records" placed above "records list" would hide it.
        if (arguments.mid(0, words.size()) == words)
            return &entry;
    }
    return nullptr;
}

// Gives the entries in table order. The list is empty for an unknown word and also for a command
// of one word such as "upload", so an empty list means that the word is no group.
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

// Does not check the word: one that is no group gives the headings with no actions between them,
// so ask commandGroup first.
QString groupHelp(const QString &word)
{
    QString help = QStringLiteral("Usage: orvixctl %1 ACTION [options]\n\nActions:\n").arg(word);
    // The group's word is taken off the name, so "records list" is listed as "list", the form the
    // usage line calls ACTION.
    for (const CommandEntry *entry : commandGroup(word))
        help += listed(wordsOf(*entry).mid(1).join(QLatin1Char(' ')), entry->summary);
    return help + QStringLiteral("\n'orvixctl %1 ACTION --help' tells about one action.\n").arg(word);
}
