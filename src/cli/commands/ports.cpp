// orvixctl ports: the machine's serial devices, which of them a scanner answers on, and the COM
// number mapping written for the user.
#include "cliio.h"
#include "commandline.h"
#include "commandtable.h"
#include "frames.h"
#include "heldline.h"
#include "jsonsummary.h"
#include "linkcheck.h"
#include "passwordinput.h"
#include "portnames.h"
#include "portoption.h"
#include "portsreport.h"
#include "serialport.h"
#include "systemclock.h"
#include "userstore.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <limits>
#include <sys/stat.h>

namespace {

// Lists serial devices, probes them with a link check, or makes a COM number stand for one, as the
// options say. Combinations of options are checked first; the mapping then goes its own way and is
// the only path that writes to the store. For the other two, the devices are gathered into two
// lists that run in step, one to show and one to probe, and the probe results are appended in that
// same order. The exit status of a probe comes from all the results together.
const QString kHelp =
    QStringLiteral("Usage: orvixctl ports [--json]\n"
                   "       orvixctl ports --probe [DEVICE...] [--password-file FILE] [--json] [--quiet]\n"
                   "       orvixctl ports --map N DEVICE\n"
                   "Lists the serial devices of this machine: the device path, its description, manufacturer,\n"
                   "serial number and USB vendor:product, the stable name in /dev/serial/by-id/ where there is\n"
                   "one, and the COM numbers that the per-user store maps to it.\n"
                   "\n"
                   "  --json                one JSON array with the same content; with --probe, one JSON object a\n"
                   "                        line for each device probed, as the other commands' --json summaries\n"
                   "  --probe               send the link check to every device listed, or to each DEVICE named\n"
                   "                        (a path such as a simulator's terminal, or a COM number) and to no\n"
                   "                        other, and show which answer as a scanner and how long each took;\n"
                   "                        nothing else is sent. Exit status 0 when a scanner took the password;\n"
                   "                        else 1 when one refused it or answered otherwise, 4 when a port could\n"
                   "                        not be opened, 3 when none answered\n"
                   "  --password-file FILE  the password of the link check is the file's first line; without it\n"
                   "                        the empty password\n"
                   "  --quiet               (with --probe) nothing on standard output: the exit status tells\n"
                   "  --map N DEVICE        make COM N (1 to 16) stand for DEVICE in the per-user store, by its\n"
                   "                        /dev/serial/by-id/ name when it has one; the store's other entries\n"
                   "                        stay as they are\n");

// A store that maps nothing.
class EmptyStore : public UserStore
{
public:
    // Every lookup gives an empty string and setValue drops what it is given, so a listing can go
    // on without COM numbers when the real store cannot be read.
    QString value(const QString &, const QString &) const override { return {}; }
    void setValue(const QString &, const QString &, const QString &) override {}
};

// Passed does not settle the verdict; the reply's bytes do. Exactly the ACK frame is Accepted and
// exactly the NAK frame is Refused, so an ACK with further bytes after it is OtherAnswer.
ProbeVerdict verdictOf(const LinkCheckResult &result)
{
    switch (result.outcome) {
    case LinkCheckOutcome::PortError:
        return ProbeVerdict::NotOpened;
    case LinkCheckOutcome::NoReply:
        return ProbeVerdict::Silent;
    case LinkCheckOutcome::Passed:
        break;
    }
    if (result.reply == frames::ackFrame())
        return ProbeVerdict::Accepted;
    if (result.reply == frames::nakFrame())
        return ProbeVerdict::Refused;
    return ProbeVerdict::OtherAnswer;
}

// Takes the line, runs one link check and has it closed afterwards. The held line is declared
// after the port, so it is given up before the port it was taken on is destroyed. When the line
// cannot be taken, the result carries kLineBusy and no link check is run.
ProbeResult probe(const PortTarget &target, const QByteArray &password)
{
    std::unique_ptr<SerialPort> port = portFor(target);
    std::optional<HeldLine> line = HeldLine::take(*port);
    if (!line) {
        ProbeResult busy;
        busy.error = kLineBusy;
        return busy;
    }
    SystemClock clock;
    QElapsedTimer timer;
    // Started once the line is held, so the time shown is that of the link check and not of taking
    // the line.
    timer.start();
    const LinkCheckResult result =
        LinkCheck(*line, clock).run(password, LinkCheck::Waiting::Discard, LinkCheck::Afterwards::Close);
    ProbeResult probe;
    probe.verdict = verdictOf(result);
    probe.elapsedMs = timer.elapsed();
    probe.replyBytes = int(result.reply.size());
    if (probe.verdict == ProbeVerdict::NotOpened)
        probe.error = port->errorString();
    return probe;
}

// The time is handed in by the caller, which reads the clock right after the probe, so each JSON
// line bears the moment its own port was done.
QByteArray probeJson(const PortTarget &target, const ProbeResult &probe, const QDateTime &time)
{
    JsonSummary summary = summaryOn(QStringLiteral("ports"), target);
    summary.status = probeStatus(probe);
    summary.time = time;
    return jsonLine(summary);
}

// Checks the number, the device and the store in turn and writes only when all three will do, so a
// refused call leaves the store as it was.
ExitStatus map(const CommandLine &line, const QString &number, UserStore &store)
{
    bool ok = false;
    // toInt takes leading zeros, so 03 gives 3 and is stored as COM3. Text that is no number sets
    // ok to false and gets the same message as 0 or a number above the highest.
    const int com = number.toInt(&ok);
    if (!ok || com < 1 || com > kHighestComNumber)
        return line.usageError(
            QStringLiteral("COM numbers run from 1 to %1, not %2").arg(kHighestComNumber).arg(number));
    if (line.positional().size() != 1)
        return line.usageError(QStringLiteral("--map takes one DEVICE"));
    const QString device = line.positional().first();
    if (!QFileInfo::exists(device))
        return line.usageError(device + QStringLiteral(" does not exist"));
    // A serial port is a character device; a file or a FIFO mapped would fail only at the upload.
    struct stat node = {};
    // stat follows symbolic links, so a /dev/serial/by-id/ name is judged by the device it points
    // to. A device that has gone since the check above fails here and is refused too.
    if (::stat(QFile::encodeName(device).constData(), &node) != 0 || !S_ISCHR(node.st_mode))
        return line.usageError(device + QStringLiteral(": not a serial device"));
    // Writing would replace the store with what could be made of it.
    if (const QString why = store.unreadable(); !why.isEmpty()) {
        cliio::error(why + QStringLiteral("; nothing mapped"));
        return ExitStatus::Usage;
    }
    const QString byId = byIdName(device);
    // Without a by-id name the absolute path is stored: ttyUSB0 given while in /dev is kept as
    // /dev/ttyUSB0 and still leads to the device from another folder.
    const QString value = byId.isEmpty() ? QFileInfo(device).absoluteFilePath() : byId;
    store.setValue(QStringLiteral("Ports"), QStringLiteral("COM%1").arg(com), value);
    cliio::outLine(QStringLiteral("COM%1 = %2").arg(com).arg(value));
    return ExitStatus::Done;
}

} // namespace

ExitStatus runPorts(const QStringList &arguments, UserStore &store)
{
    CommandLine line(QStringLiteral("ports"), kHelp);
    const QCommandLineOption json(QStringLiteral("json"));
    const QCommandLineOption probeOption(QStringLiteral("probe"));
    const QCommandLineOption quiet(QStringLiteral("quiet"));
    const QCommandLineOption passwordFile(QStringLiteral("password-file"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption mapOption(QStringLiteral("map"), QString(), QStringLiteral("N"));
    for (const QCommandLineOption &option : {json, probeOption, quiet, passwordFile, mapOption})
        line.add(option);
    if (const std::optional<ExitStatus> early = line.parse(arguments, 0, std::numeric_limits<int>::max()))
        return *early;

    // Settled before the checks below, since --map takes a DEVICE without --probe and they would
    // refuse it.
    if (line.isSet(mapOption)) {
        if (line.isSet(probeOption) || line.isSet(json) || line.isSet(quiet))
            return line.usageError(QStringLiteral("--map goes alone"));
        return map(line, line.value(mapOption), store);
    }
    if (!line.isSet(probeOption)) {
        if (!line.positional().isEmpty())
            return line.usageError(QStringLiteral("a DEVICE is named with --probe or --map only"));
        for (const QCommandLineOption *option : {&passwordFile, &quiet})
            if (line.isSet(*option))
                return line.usageError(writtenOption(option->names().first()) + QStringLiteral(" goes with --probe"));
    }

    // Devices named are probed alone: the machine's other ports get nothing.
    QList<PortTarget> named;
    // All the names are resolved before the first probe, so one that will not do ends the command
    // with nothing sent to the others.
    for (const QString &given : line.positional()) {
        const Result<PortTarget> target = resolvePort(given, store);
        if (!target.ok())
            return portRefused(line, target.failure());
        named.append(target.value());
    }
    // The mapping shown comes from the store alone: one that cannot be read is said, and maps nothing.
    const EmptyStore noMappings;
    const UserStore *mappings = &store;
    if (const QString why = store.unreadable(); !why.isEmpty()) {
        cliio::error(why + QStringLiteral("; no COM numbers shown"));
        mappings = &noMappings;
    }
    QList<PortInfo> ports = named.isEmpty() ? systemPorts(*mappings) : QList<PortInfo>();
    // Runs in step with ports: the same index is the same device in both, and probes follows that
    // order as well. Whatever is added to one list must be added to the other.
    QList<PortTarget> targets;
    for (const PortInfo &port : ports)
        targets.append({port.device, port.device});
    for (const PortTarget &target : named) {
        ports.append(portByPath(target.device, *mappings));
        targets.append(target);
    }
    if (!line.isSet(probeOption)) {
        // The note is for readers of the text; with --json an empty list goes out as it is.
        if (ports.isEmpty() && !line.isSet(json))
            cliio::note(QStringLiteral("no serial devices found"));
        cliio::out(line.isSet(json) ? portsJson(ports) : portsText(ports));
        return ExitStatus::Done;
    }

    // Read once for all devices and before the first probe, so a password file that cannot be read
    // sends nothing. Without the option the password stays empty and is filled for the frame
    // below.
    QByteArray password;
    if (line.isSet(passwordFile)) {
        PasswordInput input(line.value(passwordFile));
        QString error;
        const std::optional<QByteArray> read = input.ask(QString(), &error);
        if (!read) {
            cliio::error(error);
            return ExitStatus::Usage;
        }
        password = *read;
    }
    cliio::setQuiet(line.isSet(quiet));
    if (ports.isEmpty())
        cliio::summaryNote(QStringLiteral("no serial devices found"));
    QList<ProbeResult> probes;
    for (const PortTarget &target : targets) {
        probes.append(probe(target, frames::filledPassword(password)));
        // One line as each port is done: a script sees the first scanner without waiting for the rest.
        if (line.isSet(json))
            cliio::out(probeJson(target, probes.last(), QDateTime::currentDateTime()));
    }
    // The text table needs every result at once, so it waits for the last port; the JSON lines
    // have gone out by now.
    if (!line.isSet(json) && !cliio::quiet())
        cliio::out(portsText(ports, probes));
    return probesStatus(probes);
}
