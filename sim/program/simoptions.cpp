/*
 * Turns the command line into a filled SimOptions, or into a message saying why it cannot. parse
 * declares the options, lets QCommandLineParser split the arguments, then converts and
 * range-checks the values in turn and stops at the first bad one. Faults take a path of their own:
 * addFault splits each NAME[=N] and hands the number to seconds or byteCount, which write straight
 * into the ScannerFaults field. Nothing is printed and no file is opened here; help, version and
 * the paths are only recorded for the caller.
 */
#include "simoptions.h"

#include "scannermodel.h"

#include <QCommandLineParser>
#include <algorithm>
#include <cmath>

namespace simoptions {

namespace {

// Written by hand: the parser's own help is not used, so a new option or fault needs its line here
// as well as its code in parse or addFault. The defaults quoted are copies too, such as the
// machine ID, which really comes from ScannerModel::kDefaultMachineId.
const QString kHelp = QStringLiteral(
    "Usage: orvix-scanner-sim [options]\n"
    "A simulated Orvix800 scanner on a pseudo-terminal. Prints the terminal's path on standard output\n"
    "and serves until SIGINT or SIGTERM. SIGUSR1 takes the scanner out of its cradle (it answers\n"
    "nothing and stops what it was sending), SIGUSR2 puts it back. Each then prints \"undocked\" or\n"
    "\"docked\" on standard output, and the first bytes the PC sends while it is out \"unheard\".\n"
    "\n"
    "  --link PATH            also make PATH a symbolic link to the terminal\n"
    "  --password TEXT        the scanner's password, up to 8 characters (default: empty, eight blanks)\n"
    "  --machine-id TEXT      the machine ID, up to 8 characters (default ORVIX001)\n"
    "  --records FILE         the records, one a line: YYYY-MM-DD HH:MM:SS,DATA; a line % alone is a marker record\n"
    "  --generate N           N plausible records instead: EAN-13, UPC-A and Code 39 data, some with a quantity,\n"
    "                         timestamps over the last year\n"
    "  --full-speed           answer as fast as possible; by default answers run at the 19200-baud line rate,\n"
    "                         1920 bytes a second\n"
    "  --clock-offset SECONDS the scanner's clock runs this many seconds ahead of the PC's, behind when\n"
    "                         negative (default 0); a time-set frame sets it\n"
    "  --fault NAME[=N]       a fault; may be given more than once:\n"
    "                           silent                   answer nothing at all\n"
    "                           nak                      refuse every frame\n"
    "                           garbage                  answer every frame with bytes that are no frame\n"
    "                           extra-byte               the right answer, then one byte too many\n"
    "                           endless                  the upload never ends: its records again and again\n"
    "                                                    until the scanner leaves the cradle\n"
    "                           slow-first-byte=SECONDS  the upload's first byte only after SECONDS\n"
    "                           stall=SECONDS            a pause of SECONDS halfway through the upload\n"
    "                           cut=BYTES                every upload stops for good after BYTES bytes\n"
    "                           cut-once=BYTES           only the first upload stops for good after BYTES bytes\n"
    "                           hangup=BYTES             after BYTES bytes of an upload the line goes away:\n"
    "                                                    the terminal closes half a second later and the\n"
    "                                                    program ends\n"
    "  --undocked             start out of the cradle: answer nothing until SIGUSR2\n"
    "  --save-settings FILE   write each accepted settings image as a settings file\n"
    "  --verbose              log every frame received and sent, in hex and readable form, on standard error\n"
    "  --frame-log FILE       append every frame received, whole, in hex with what it was taken for, one a\n"
    "                         line, to FILE; passwords are masked as in --verbose\n"
    "  -h, --help             this text\n"
    "  --version              the version\n");

// Ten years either way: beyond that the scanner's two-digit year would not tell.
constexpr qint64 kMaxClockOffsetSecs = 10LL * 366 * 24 * 3600;

// True for empty text as well, which is what lets an absent password through. A byte from 0x80 up
// fails whether char is signed or not: it is either negative or above 0x7E.
bool printable(const QByteArray &text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

// Reads seconds, fractions allowed, into whole milliseconds: 1.5 becomes 1500. ms is left as it
// was when the text is refused.
bool seconds(const QString &text, int &ms)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    // NaN compares false with both limits, so isfinite has to catch it. The limit of one day keeps
    // the product at 86400000 at most, which fits an int.
    if (!ok || !std::isfinite(value) || value < 0 || value > 24 * 3600)
        return false;
    ms = int(std::lround(value * 1000));
    return true;
}

// Zero is a valid count. Empty text, a fraction or a number too large for an int makes toInt fail,
// and bytes then keeps its value.
bool byteCount(const QString &text, int &bytes)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 0)
        return false;
    bytes = value;
    return true;
}

// Adds one fault and leaves those already set as they are; the same numeric fault given twice
// keeps the later number.
bool addFault(const QString &given, ScannerFaults &faults)
{
    const QString name = given.section('=', 0, 0);
    const bool hasValue = given.contains('=');
    // Everything after the first '=': cut=100 gives cut and 100, while stall=1=2 gives the value
    // 1=2, which seconds refuses.
    const QString value = given.section('=', 1);
    // Decided by the presence of '=' and not by an empty value, so "silent=" is refused rather
    // than read as silent.
    if (!hasValue) {
        if (name == QLatin1String("silent"))
            faults.silent = true;
        else if (name == QLatin1String("nak"))
            faults.nak = true;
        else if (name == QLatin1String("garbage"))
            faults.garbage = true;
        else if (name == QLatin1String("extra-byte"))
            faults.extraByte = true;
        else if (name == QLatin1String("endless"))
            faults.endless = true;
        else
            return false;
        return true;
    }
    if (name == QLatin1String("slow-first-byte"))
        return seconds(value, faults.slowFirstByteMs);
    if (name == QLatin1String("stall"))
        return seconds(value, faults.stallMs);
    if (name == QLatin1String("cut"))
        return byteCount(value, faults.cutAfterBytes);
    if (name == QLatin1String("cut-once"))
        return byteCount(value, faults.cutOnceAfterBytes);
    if (name == QLatin1String("hangup"))
        return byteCount(value, faults.hangUpAfterBytes);
    // An unknown name ends here, and so does a plain fault given a value, such as nak=1.
    return false;
}

} // namespace

QString helpText()
{
    return kHelp;
}

// Fills options while it checks, so after false they may be half written. Start from a fresh
// SimOptions: generateCount, clockOffsetSecs and faults are touched only when their option is
// given and otherwise keep what they held.
bool parse(const QStringList &arguments, SimOptions &options, QString *error)
{
    // Lets a check set the message and leave in one return statement; error may be null.
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    QCommandLineParser parser;
    // The value name is what makes an option take a value; those declared without one below are
    // plain switches. The descriptions stay empty because helpText serves its own text.
    const QCommandLineOption link(QStringLiteral("link"), {}, QStringLiteral("PATH"));
    const QCommandLineOption password(QStringLiteral("password"), {}, QStringLiteral("TEXT"));
    const QCommandLineOption machineId(QStringLiteral("machine-id"), {}, QStringLiteral("TEXT"));
    const QCommandLineOption records(QStringLiteral("records"), {}, QStringLiteral("FILE"));
    const QCommandLineOption generate(QStringLiteral("generate"), {}, QStringLiteral("N"));
    const QCommandLineOption fullSpeed(QStringLiteral("full-speed"));
    const QCommandLineOption clockOffset(QStringLiteral("clock-offset"), {}, QStringLiteral("SECONDS"));
    const QCommandLineOption fault(QStringLiteral("fault"), {}, QStringLiteral("NAME"));
    const QCommandLineOption undocked(QStringLiteral("undocked"));
    const QCommandLineOption saveSettings(QStringLiteral("save-settings"), {}, QStringLiteral("FILE"));
    const QCommandLineOption verbose(QStringLiteral("verbose"));
    const QCommandLineOption frameLog(QStringLiteral("frame-log"), {}, QStringLiteral("FILE"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    parser.addOptions({link, password, machineId, records, generate, fullSpeed, clockOffset, fault, undocked,
                       saveSettings, verbose, frameLog, help, version});
    // parse only reports a bad line, where process would print the error and end the program
    // itself.
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().first()));

    // Only noted: the checks below still run, so --help next to a bad --generate fails with the
    // latter's message.
    options.help = parser.isSet(help);
    options.version = parser.isSet(version);
    options.linkPath = parser.value(link);
    options.password = parser.value(password).toLatin1();
    if (options.password.size() > 8 || !printable(options.password))
        return fail(QStringLiteral("The password has up to 8 printable characters."));
    // isSet tells an absent option, which gets the default, from an explicitly empty ID, which
    // stays empty.
    options.machineId = parser.isSet(machineId) ? parser.value(machineId).toLatin1() : ScannerModel::kDefaultMachineId;
    if (options.machineId.size() > ScannerModel::kMachineIdLength || !printable(options.machineId))
        return fail(QStringLiteral("The machine ID has up to 8 printable characters."));
    options.recordsPath = parser.value(records);
    // Without the option generateCount stays at its default of -1, which tells it apart from
    // --generate 0, a request for no records.
    if (parser.isSet(generate)) {
        if (parser.isSet(records))
            return fail(QStringLiteral("--records and --generate exclude each other."));
        bool ok = false;
        options.generateCount = parser.value(generate).toInt(&ok);
        if (!ok || options.generateCount < 0 || options.generateCount > ScannerModel::kMaxRecords)
            return fail(QStringLiteral("--generate takes a number from 0 to %1.").arg(ScannerModel::kMaxRecords));
    }
    options.fullSpeed = parser.isSet(fullSpeed);
    if (parser.isSet(clockOffset)) {
        bool ok = false;
        options.clockOffsetSecs = parser.value(clockOffset).toLongLong(&ok);
        // The limit comes to 316224000 seconds and is itself allowed, ahead or behind.
        if (!ok || qAbs(options.clockOffsetSecs) > kMaxClockOffsetSecs)
            return fail(QStringLiteral("--clock-offset takes whole seconds from -%1 to %1.").arg(kMaxClockOffsetSecs));
    }
    // values returns each --fault in the order given; value, used for the other options, returns
    // only the last one.
    for (const QString &given : parser.values(fault)) {
        if (!addFault(given, options.faults))
            return fail(QStringLiteral("Unknown fault '%1'.").arg(given));
    }
    options.undocked = parser.isSet(undocked);
    options.saveSettingsPath = parser.value(saveSettings);
    options.verbose = parser.isSet(verbose);
    options.frameLogPath = parser.value(frameLog);
    return true;
}

} // namespace simoptions
