// orvixctl: the setting utility's work without windows, for scripts and headless machines.
#include "cliio.h"
#include "commandline.h"
#include "commands.h"
#include "orvixversion.h"
#include "qtuserstore.h"

#include <QCoreApplication>

#include <functional>

namespace {

const QString kHelp =
    QStringLiteral("Usage: orvixctl COMMAND [options]\n"
                   "The Orvix800 setting utility's work on the command line.\n"
                   "\n"
                   "Commands:\n"
                   "  convert          convert a raw data file into the upload text or CSV\n"
                   "  settings show    print every setting of a settings file\n"
                   "  settings diff    print the settings in which two settings files differ\n"
                   "  settings apply   apply a JSON patch of settings to a settings file\n"
                   "  transmit         send a settings file to the scanner\n"
                   "  upload           upload the scanned records from one or more scanners\n"
                   "  erase            erase the scanner's stored records\n"
                   "  clock            set the scanner's clock to this computer's and show the drift\n"
                   "  passwd           change the scanner's password\n"
                   "  watch            upload (and erase) every scanner put in its cradle, until stopped\n"
                   "  ports            list the serial devices, probe them for scanners, map COM numbers to them\n"
                   "  records import   keep raw data files in the records database\n"
                   "  records list     list the kept records\n"
                   "  records count    count the kept records by barcode, scanner, day or hour\n"
                   "  records uploads  list the kept uploads\n"
                   "  records export   write the kept records into a CSV or JSON file\n"
                   "\n"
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

using Command = std::function<ExitStatus(const QStringList &arguments, UserStore &store)>;

struct Entry
{
    const char *name;
    Command run;
};

int run(const QStringList &arguments)
{
    // Without a command the usage is an error message; asked for, it is the output.
    if (arguments.isEmpty()) {
        cliio::note(kHelp.chopped(1));
        return exitCode(ExitStatus::Usage);
    }
    if (isHelpFlag(arguments.first())) {
        cliio::out(kHelp.toLocal8Bit());
        return 0;
    }
    if (arguments.first() == QLatin1String("--version")) {
        cliio::outLine(QStringLiteral("orvixctl " ORVIX_VERSION));
        return 0;
    }

    if (arguments.first() == QLatin1String("help")) {
        if (arguments.size() == 1) {
            cliio::out(kHelp.toLocal8Bit());
            return 0;
        }
        return run(arguments.mid(1) + QStringList{QStringLiteral("--help")});
    }
    if (arguments.first().startsWith(QLatin1Char('-')) && arguments.first() != QLatin1String("-")) {
        cliio::error(unknownOptionText(arguments.first()));
        cliio::note(QStringLiteral("Try 'orvixctl --help'."));
        return exitCode(ExitStatus::Usage);
    }

    // clang-format off
    const Entry commands[] = {
        {"convert", runConvert},
        {"settings", runSettings},
        {"transmit", runTransmit},
        {"upload", runUpload},
        {"erase", runErase},
        {"clock", runClock},
        {"passwd", runPasswd},
        {"watch", runWatch},
        {"ports", runPorts},
        {"records", runRecords},
    };
    // clang-format on
    QtUserStore store;
    for (const Entry &entry : commands) {
        if (arguments.first() == QLatin1String(entry.name))
            return exitCode(entry.run(arguments.mid(1), store));
    }
    cliio::error(QStringLiteral("unknown command '%1'; try 'orvixctl --help'").arg(arguments.first()));
    return exitCode(ExitStatus::Usage);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvixctl"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORVIX_VERSION));
    // A script must learn when its results did not reach standard output.
    return cliio::finish(run(app.arguments().mid(1)));
}
