// The options every subcommand that talks to a scanner shares, and the line it opens with them.
#pragma once

#include "commandline.h"
#include "exitstatus.h"
#include "heldline.h"
#include "portoption.h"
#include "serialport.h"
#include "systemclock.h"

#include <QByteArray>
#include <memory>

class UserStore;
class PasswordInput;

inline const QString kScannerOptionsHelp =
    QStringLiteral("  --port P              the scanner's COM number (1 to 16, mapped through the per-user store as\n"
                   "                        the utility maps it) or a device path such as /dev/ttyUSB0\n"
                   "  --password-file FILE  the scanner's password is the file's first line (- for standard input);\n"
                   "                        without it the password is asked on the terminal, or read from the\n"
                   "                        first line of standard input when that is not a terminal\n"
                   "  --quiet               no progress and no summary lines; errors are still said\n"
                   "  --json                the summary as one JSON object a line on standard output, instead of\n"
                   "                        the summary lines and the progress (see JSON SUMMARIES in orvixctl(1))\n");

struct ScannerOptions
{
    QCommandLineOption port{QStringLiteral("port"), QString(), QStringLiteral("P")};
    QCommandLineOption passwordFile{QStringLiteral("password-file"), QString(), QStringLiteral("FILE")};
    QCommandLineOption quiet{QStringLiteral("quiet")};
    QCommandLineOption json{QStringLiteral("json")};

    // --port may be given several times; a command that talks to one scanner refuses a second.
    void addTo(CommandLine &line) const
    {
        line.add(port, CommandLine::Repeat::Many);
        line.add(passwordFile);
        line.add(quiet);
        line.add(json);
    }
};

// One scanner on its line, logged in.
struct ScannerLine
{
    PortTarget target;
    std::unique_ptr<SerialPort> port;
    // The port held for the command; every exchange talks on it.
    std::optional<HeldLine> held;
    SystemClock clock;
    // Filled with blanks to eight characters, as the frames carry it.
    QByteArray password;
};

// Parses a subcommand's arguments (exactly `positionals` of them besides the options) and resolves
// the port named by its one --port. Nothing, with the status to end with in status, after --help
// or a usage error (printed), among them a --port that is missing or bad.
std::optional<PortTarget> parseOnePort(CommandLine &line, const ScannerOptions &options, const QStringList &arguments,
                                       int positionals, const UserStore &store, ExitStatus *status);

// Resolves every --port of a parsed command line, at least one; nothing, with the usage error
// printed and its status in status, when there is none or one is bad.
std::optional<QList<PortTarget>> resolvePorts(const CommandLine &line, const ScannerOptions &options,
                                              const UserStore &store, ExitStatus *status);

// Asks the scanner's password; nothing, with the reason printed, when none was given.
std::optional<QByteArray> askScannerPassword(PasswordInput &passwords);

// Logs in on the target with the password as typed; Done when the scanner took it.
ExitStatus openScannerLine(const PortTarget &target, const QByteArray &password, ScannerLine &line);
// Asks the password and logs in on the target.
ExitStatus openScannerLine(const PortTarget &target, PasswordInput &passwords, ScannerLine &line);
