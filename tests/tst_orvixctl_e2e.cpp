// orvixctl run as a process against orvix-scanner-sim over pseudo-terminals: transmit and upload,
// with one scanner and with several at once; erase, clock and passwd. Real, short waits.
#include "devicenode.h"
#include "jsonschemacheck.h"
#include "orvixctlprocess.h"
#include "postgresserver.h"
#include "rawdatafile.h"
#include "simframes.h"
#include "simprocess.h"
#include "terminalprocess.h"
#include "teststreams.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QtTest>
#include <memory>
#include <vector>

#include <cerrno>
#include <cstring>

namespace {

const QString kDefaults = QStringLiteral(ORVIX_SOURCE_DIR "/resources/Default.mag");
const QString kSummarySchema = QStringLiteral(ORVIX_SOURCE_DIR "/tests/data/summary.schema.json");
const QByteArray kPassword = "ab12";
// Between two clocks read a moment apart on a busy machine; the offsets under test are an hour.
constexpr qint64 kClockSlackSecs = 15;

// The simulator's log keeps a frame's length and layout: the password, the letter beside it and the
// checksum of a short frame are masked, of the settings frame only the password.
const QByteArray kMaskedShortFrame("\x02*********\r*\x03", 13);

// The settings frame as the log shows it: the masked password, "Z", every data byte and the image
// checksum as two nibble characters ("0" + the value, high first), ETX.
QByteArray maskedSettingsFrame(const QByteArray &password, const QByteArray &dataBytes)
{
    QByteArray frame = "\x02********Z";
    for (char cell : dataBytes + char(simframes::imageChecksum(password, dataBytes))) {
        frame += char('0' + (quint8(cell) >> 4));
        frame += char('0' + (quint8(cell) & 0x0F));
    }
    return frame + '\x03';
}

// The frame log's lines: each frame as it came, and the simulator's note on it.
QList<QPair<QByteArray, QByteArray>> loggedFrames(const QString &path)
{
    QList<QPair<QByteArray, QByteArray>> frames;
    for (const QByteArray &line : fileBytes(path).split('\n')) {
        const qsizetype blank = line.indexOf(' ');
        if (!line.isEmpty())
            frames.append({QByteArray::fromHex(line.left(blank)), line.mid(blank + 1)});
    }
    return frames;
}

} // namespace

class TestOrvixctlE2e : public QObject
{
    Q_OBJECT

private slots:
    void transmit()
    {
        QTemporaryDir dir;
        const QString received = dir.filePath("received.msr");
        SimProcess sim({"--password", kPassword, "--full-speed", "--save-settings", received});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        const OrvixctlRun run =
            Orvixctl().run({"transmit", kDefaults, "--yes", "--port", sim.devicePath()}, kPassword + "\n");
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.err.contains("settings transmitted"));
        QCOMPARE(fileBytes(received), fileBytes(kDefaults));
    }

    // Three scanners at once: each gets the login, the erase and the settings frame, nothing else.
    void transmitToThreeAtOnce()
    {
        QTemporaryDir dir;
        std::vector<std::unique_ptr<SimProcess>> sims;
        for (int n = 0; n < 3; ++n) {
            sims.push_back(
                std::make_unique<SimProcess>(QStringList{"--password", kPassword, "--full-speed", "--save-settings",
                                                         dir.filePath(QString("received%1.msr").arg(n)), "--frame-log",
                                                         dir.filePath(QString("frames%1.log").arg(n))}));
            QVERIFY2(!sims.back()->devicePath().isEmpty(), qPrintable(sims.back()->errorOutput()));
        }
        const OrvixctlRun run = Orvixctl().run({"transmit", kDefaults, "--yes", "--port", sims[0]->devicePath(),
                                                "--port", sims[1]->devicePath(), "--port", sims[2]->devicePath()},
                                               kPassword + "\n");
        QVERIFY2(run.exitCode == 0, run.err.constData());
        const QList<QByteArray> summary = run.out.trimmed().split('\n');
        QCOMPARE(summary.size(), 3);
        // Each port's outcome once: in its summary line, not also as a progress note.
        QVERIFY2(!run.err.contains("settings transmitted"), run.err.constData());

        // A settings file's hex digits are its 128 data bytes; its ">", "," and line breaks are skipped.
        const QByteArray dataBytes = QByteArray::fromHex(fileBytes(kDefaults));
        QCOMPARE(dataBytes.size(), 128);
        const QList<QPair<QByteArray, QByteArray>> expected{
            {kMaskedShortFrame, "login"},
            {kMaskedShortFrame, "erase"},
            {maskedSettingsFrame(kPassword, dataBytes), "settings accepted"}};
        for (int n = 0; n < 3; ++n) {
            QCOMPARE(summary.at(n), sims[size_t(n)]->devicePath().toLatin1() + ": settings transmitted");
            QCOMPARE(fileBytes(dir.filePath(QString("received%1.msr").arg(n))), fileBytes(kDefaults));
            QCOMPARE(loggedFrames(dir.filePath(QString("frames%1.log").arg(n))), expected);
        }
    }

    // The simulator's terminal answers as a scanner; a silent one does not; only the devices named get anything.
    void portsProbe()
    {
        QTemporaryDir dir;
        SimProcess logged({"--full-speed", "--frame-log", dir.filePath("frames.log")});
        SimProcess silent({"--fault", "silent"});
        for (const SimProcess *one : {&logged, &silent})
            QVERIFY2(!one->devicePath().isEmpty(), qPrintable(const_cast<SimProcess *>(one)->errorOutput()));

        const OrvixctlRun run = Orvixctl().run({"ports", "--probe", logged.devicePath(), silent.devicePath()});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains(logged.devicePath().toLatin1() + "\n  probe: a scanner answered (5 bytes in "),
                 run.out.constData());
        QVERIFY(run.out.contains(silent.devicePath().toLatin1() + "\n  probe: no scanner answered ("));
        QCOMPARE(run.out.count("\n  probe: "), 2);
        // The link check with the empty password, and nothing else.
        const QList<QPair<QByteArray, QByteArray>> linkCheck{{kMaskedShortFrame, "link check"}};
        QCOMPARE(loggedFrames(dir.filePath("frames.log")), linkCheck);
    }

    // What a probe found is its exit status, in the text, or one object a line held to the summaries'
    // schema; --quiet leaves only the status.
    void portsProbeOutcomes_data()
    {
        QTest::addColumn<QStringList>("simOptions");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("probe");
        const QStringList password{"--password", QString(kPassword), "--full-speed"};
        QTest::newRow("the password taken")
            << password << QStringList{"--password-file", "@pw"} << 0 << QByteArray("a scanner answered (5 bytes in ");
        QTest::newRow("the password refused")
            << password << QStringList{} << 1
            << QByteArray("a scanner answered, but refused the password (5 bytes in ");
        QTest::newRow("garbage for an answer") << QStringList{"--fault", "garbage"} << QStringList{} << 1
                                               << QByteArray("something answered with neither ACK nor NAK (");
        QTest::newRow("a device that is not there") << QStringList{} << QStringList{"/nonexistent/ttyProbe"} << 4
                                                    << QByteArray("cannot be opened: no such device");
    }
    void portsProbeOutcomes()
    {
        QFETCH(QStringList, simOptions);
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, probe);
        QTemporaryDir dir;
        QVERIFY(putFile(dir.filePath("pw"), kPassword + "\n"));
        options.replaceInStrings("@pw", dir.filePath("pw"));
        std::unique_ptr<SimProcess> sim;
        QString device = options.value(options.indexOf(QRegularExpression("^/nonexistent/.*")));
        if (device.isEmpty()) {
            sim = std::make_unique<SimProcess>(simOptions);
            QVERIFY2(!sim->devicePath().isEmpty(), qPrintable(sim->errorOutput()));
            device = sim->devicePath();
            options.append(device);
        }
        const Orvixctl orvixctl;
        const OrvixctlRun text = orvixctl.run(QStringList{"ports", "--probe"} + options);
        QCOMPARE(text.exitCode, exitCode);
        QVERIFY2(text.out.startsWith(device.toLatin1() + "\n  probe: " + probe), text.out.constData());

        const OrvixctlRun json = orvixctl.run(QStringList{"ports", "--probe", "--json"} + options);
        QCOMPARE(json.exitCode, exitCode);
        QCOMPARE(json.out.count('\n'), 1);
        const QJsonObject object = QJsonDocument::fromJson(json.out).object();
        QCOMPARE(jsonschema::problems(object, jsonschema::load(kSummarySchema)), QStringList());
        QCOMPARE(object.value("command"), QJsonValue("ports"));
        QCOMPARE(object.value("port"), QJsonValue(device));
        QCOMPARE(object.value("exitStatus"), QJsonValue(exitCode));

        const OrvixctlRun quiet = orvixctl.run(QStringList{"ports", "--probe", "--quiet"} + options);
        QCOMPARE(quiet.exitCode, exitCode);
        QCOMPARE(quiet.out, QByteArray());
        QCOMPARE(quiet.err, QByteArray());
    }

    // --map writes its one key, by the device's path here (a terminal has no by-id name), and keeps the rest.
    void portsMapKeepsTheStore()
    {
        SimProcess sim({"--full-speed"});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        const Orvixctl orvixctl;
        const QString store = orvixctl.configHome() + "/Orvix850/Orvix850.conf";
        QVERIFY(QDir().mkpath(orvixctl.configHome() + "/Orvix850"));
        QVERIFY(putFile(store, "[Ports]\nCOM2=/dev/ttyUSB9\nCOM3=/dev/ttyUSB3\n\n[Upload]\nrtc=true\nmid=false\n"));

        const OrvixctlRun run = orvixctl.run({"ports", "--map", "3", sim.devicePath()});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, "COM3 = " + sim.devicePath().toLatin1() + "\n");
        QSettings settings(store, QSettings::IniFormat);
        QCOMPARE(settings.value("Ports/COM3").toString(), sim.devicePath());
        QCOMPARE(settings.value("Ports/COM2").toString(), QString("/dev/ttyUSB9"));
        QCOMPARE(settings.value("Upload/rtc").toString(), QString("true"));
        QCOMPARE(settings.value("Upload/mid").toString(), QString("false"));
        QCOMPARE(settings.allKeys().size(), 4);

        // The mapping is then the port's COM number, listed and usable.
        const OrvixctlRun probed = orvixctl.run({"ports", "--probe", "COM3"});
        QCOMPARE(probed.exitCode, 0);
        QVERIFY(probed.out.contains("  mapped as: COM3\n"));
        for (const QStringList &bad : {QStringList{"ports", "--map", "17", sim.devicePath()},
                                       QStringList{"ports", "--map", "3", "/nonexistent/ttyX"}})
            QCOMPARE(orvixctl.run(bad).exitCode, 2);
        QCOMPARE(QSettings(store, QSettings::IniFormat).value("Ports/COM3").toString(), sim.devicePath());
    }

    // A silent scanner among others: the others get their settings, the exit status is the worst.
    void transmitToSeveralOneSilent()
    {
        QTemporaryDir dir;
        SimProcess good({"--password", kPassword, "--full-speed", "--save-settings", dir.filePath("good.msr")});
        SimProcess silent({"--password", kPassword, "--fault", "silent"});
        for (const SimProcess *sim : {&good, &silent})
            QVERIFY(!sim->devicePath().isEmpty());
        const OrvixctlRun run =
            Orvixctl().run({"transmit", kDefaults, "--yes", "--port", silent.devicePath(), "--port", good.devicePath()},
                           kPassword + "\n");
        QCOMPARE(run.exitCode, 3);
        QCOMPARE(run.out, silent.devicePath().toLatin1() + ": not transmitted (exit status 3)\n"
                              + good.devicePath().toLatin1() + ": settings transmitted\n");
        QCOMPARE(fileBytes(dir.filePath("good.msr")), fileBytes(kDefaults));
    }

    // The settings file on standard input, the password from its own file.
    void transmitFromStandardInput()
    {
        QTemporaryDir dir;
        const QString received = dir.filePath("received.msr");
        const QString passwordFile = dir.filePath("password");
        QVERIFY(putFile(passwordFile, kPassword + "\n"));
        SimProcess sim({"--password", kPassword, "--full-speed", "--save-settings", received});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        const OrvixctlRun run =
            Orvixctl().run({"transmit", "-", "--yes", "--port", sim.devicePath(), "--password-file", passwordFile},
                           fileBytes(kDefaults));
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(fileBytes(received), fileBytes(kDefaults));
    }

    // The upload text lost to a full disk is said, and the archive still keeps the upload.
    void uploadOntoAFullStandardOutput()
    {
        SimProcess sim({"--password", kPassword, "--full-speed", "--generate", "5"});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        Orvixctl orvixctl;
        // A shell's "> /dev/full", on a node of the test's own.
        QTemporaryDir dir;
        if (!makeFullNode(dir.filePath("full")))
            QSKIP("the system refuses to make a device node here");
        orvixctl.setOutputFile(dir.filePath("full"));
        const OrvixctlRun run = orvixctl.run({"upload", "--port", sim.devicePath()}, kPassword + "\n");
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.endsWith("orvixctl: standard output: " + QByteArray(std::strerror(ENOSPC)) + "\n"),
                 run.err.constData());
        QCOMPARE(QDir(orvixctl.archive()).entryList(QDir::Files).size(), 1);
    }

    void refusedAndUnanswered_data()
    {
        QTest::addColumn<QStringList>("simOptions");
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("transmit, scanner refuses")
            << QStringList{"--fault", "nak"} << QStringList{"transmit", kDefaults, "--yes"} << 1
            << QByteArray("refused");
        QTest::newRow("transmit, wrong password")
            << QStringList{"--password", "other"} << QStringList{"transmit", kDefaults, "--yes"} << 1
            << QByteArray("refused");
        QTest::newRow("upload, scanner silent")
            << QStringList{"--fault", "silent"} << QStringList{"upload"} << 3 << QByteArray("no answer");
        QTest::newRow("erase, scanner refuses")
            << QStringList{"--fault", "nak"} << QStringList{"erase", "--yes"} << 1 << QByteArray("refused");
        QTest::newRow("clock, scanner silent")
            << QStringList{"--fault", "silent"} << QStringList{"clock"} << 3 << QByteArray("no answer");
        QTest::newRow("passwd, scanner silent")
            << QStringList{"--fault", "silent"} << QStringList{"passwd"} << 3 << QByteArray("no answer");
    }
    void refusedAndUnanswered()
    {
        QFETCH(QStringList, simOptions);
        QFETCH(QStringList, command);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, message);
        SimProcess sim(simOptions + QStringList{"--full-speed"});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        // The scanner's password, then for passwd the new one twice.
        const OrvixctlRun run = Orvixctl().run(command + QStringList{"--port", sim.devicePath()}, "\nNew1\nNew1\n");
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(message), run.err.constData());
    }

    void portThatCannotBeOpened()
    {
        // A missing device of the test's own: the port's lock file is named from the path.
        QTemporaryDir dir;
        const QString missing = dir.filePath("ttyMissing");
        const OrvixctlRun run = Orvixctl().run({"upload", "--port", missing}, "\n");
        QCOMPARE(run.exitCode, 4);
        QVERIFY2(run.err.contains("cannot open " + missing.toLocal8Bit() + ": no such device"), run.err.constData());
    }

    // Through the COM number, as the utility maps it, into the three forms and the archive.
    void upload()
    {
        QTemporaryDir dir;
        SimProcess sim({"--password", kPassword, "--full-speed", "--generate", "500", "--machine-id", "E2E00001"});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        Orvixctl orvixctl;
        QVERIFY(QDir().mkpath(orvixctl.configHome() + "/Orvix850"));
        QVERIFY(putFile(orvixctl.configHome() + "/Orvix850/Orvix850.conf",
                        "[Ports]\nCOM2=" + sim.devicePath().toUtf8() + "\n"));
        const QString passwordFile = dir.filePath("password");
        QVERIFY(putFile(passwordFile, kPassword + "\n"));

        const OrvixctlRun run =
            orvixctl.run({"upload", "--port", "2", "--password-file", passwordFile, "--raw", dir.filePath("a.raw"),
                          "--text", dir.filePath("a.txt"), "--csv", dir.filePath("a.csv"), "--rtc", "--mid"});
        QCOMPARE(run.exitCode, 0);
        const QByteArray raw = fileBytes(dir.filePath("a.raw"));
        QVERIFY(raw.startsWith("\x02"
                               "E2E0000100500"));
        QVERIFY(raw.endsWith(",\r\r\n"));
        QCOMPARE(QByteArray(raw).count(",\r"), 500);
        QVERIFY(fileBytes(dir.filePath("a.txt")).startsWith("Machine ID: E2E00001\r\n\r\n500 record(s) received\r\n"));
        QVERIFY(fileBytes(dir.filePath("a.csv")).startsWith("machine_id,date,time,data\r\nE2E00001,"));
        QCOMPARE(QByteArray(fileBytes(dir.filePath("a.csv"))).count("\r\n"), 501);

        // The archive keeps the same raw data file.
        const QStringList kept = QDir(orvixctl.archive()).entryList(QDir::Files);
        QCOMPARE(kept.size(), 1);
        QVERIFY(kept.first().endsWith("-E2E00001.raw"));
        QCOMPARE(fileBytes(QDir(orvixctl.archive()).filePath(kept.first())), raw);
    }

    // Several scanners at once, one of them silent: the others' files, and the worst status.
    void uploadFromThreeAtOnce()
    {
        QTemporaryDir dir;
        SimProcess first({"--password", kPassword, "--generate", "40", "--machine-id", "FIRST001"});
        SimProcess silent({"--password", kPassword, "--fault", "silent"});
        SimProcess third({"--password", kPassword, "--generate", "60", "--machine-id", "THIRD001"});
        for (const SimProcess *sim : {&first, &silent, &third})
            QVERIFY(!sim->devicePath().isEmpty());

        const OrvixctlRun run =
            Orvixctl().run({"upload", "--port", first.devicePath(), "--port", silent.devicePath(), "--port",
                            third.devicePath(), "--out-dir", dir.path(), "--csv", "--rtc"},
                           kPassword + "\n");
        QCOMPARE(run.exitCode, 3);
        const QStringList files = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
        QCOMPARE(files.size(), 4);
        QCOMPARE(files.filter(QRegularExpression("-FIRST001-\\d{8}-\\d{6}\\.(raw|csv)$")).size(), 2);
        QCOMPARE(files.filter(QRegularExpression("-THIRD001-\\d{8}-\\d{6}\\.(raw|csv)$")).size(), 2);
        const QList<QByteArray> summary = run.out.trimmed().split('\n');
        QCOMPARE(summary.size(), 3);
        QVERIFY(summary.at(0).contains("40 records"));
        QVERIFY(summary.at(1).contains("not uploaded"));
        QVERIFY(summary.at(2).contains("60 records"));
    }

    // One device named twice: the command holds its line once; the other run is refused as busy
    // and sends nothing, so that no two send interleaved frames on it.
    void onePortNamedTwice()
    {
        QTemporaryDir dir;
        SimProcess sim({"--password", kPassword, "--generate", "40", "--machine-id", "TWICE001"});
        QVERIFY(!sim.devicePath().isEmpty());
        const OrvixctlRun run =
            Orvixctl().run({"upload", "--port", sim.devicePath(), "--port", sim.devicePath(), "--out-dir", dir.path()},
                           kPassword + "\n");
        QCOMPARE(run.exitCode, 4);
        QVERIFY2(run.err.contains(sim.devicePath().toLatin1()
                                  + ": The scanner is busy with another command; try again when it has finished."),
                 run.err.constData());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).filter(QRegularExpression("-TWICE001-")).size(), 1);
        const QByteArray summary = run.out.trimmed();
        QCOMPARE(summary.count("40 records"), 1);
        QCOMPARE(summary.count("not uploaded"), 1);
    }

    // The erase takes its full ten seconds; the upload after it finds nothing.
    void eraseThenUpload()
    {
        SimProcess sim({"--password", kPassword, "--full-speed", "--generate", "5"});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        const Orvixctl orvixctl;
        const OrvixctlRun erase = orvixctl.run({"erase", "--yes", "--port", sim.devicePath()}, kPassword + "\n");
        QCOMPARE(erase.exitCode, 0);
        QVERIFY2(erase.err.contains(": stored records erased"), erase.err.constData());
        const OrvixctlRun upload = orvixctl.run({"upload", "--port", sim.devicePath()}, kPassword + "\n");
        QCOMPARE(upload.exitCode, 0);
        QVERIFY(upload.out.startsWith("0 record(s) received"));
    }

    // On a terminal the password comes first, then the question: a password typed ahead is never
    // taken for the answer.
    void eraseOnATerminalAsksThePasswordFirst_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QByteArray>("outcome");
        QTest::newRow("no") << QByteArray("n") << QByteArray(": nothing erased");
        QTest::newRow("yes") << QByteArray("y") << QByteArray(": stored records erased");
    }
    void eraseOnATerminalAsksThePasswordFirst()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, outcome);
        SimProcess sim({"--password", kPassword, "--full-speed", "--generate", "5"});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        TerminalProcess erase(QStringLiteral(ORVIX_BIN_DIR "/orvixctl"), {"erase", "--port", sim.devicePath()},
                              Orvixctl().environment());
        QVERIFY(erase.started());
        QVERIFY2(erase.waitFor("Scanner password: "), erase.shown().constData());
        QVERIFY(!erase.shown().contains("[y/N]"));
        QVERIFY(erase.typeHidden(kPassword));
        QVERIFY2(
            erase.waitFor("Erase all records stored in the scanner on " + sim.devicePath().toLocal8Bit() + "? [y/N] "),
            erase.shown().constData());
        QVERIFY(erase.type(answer));
        QCOMPARE(erase.finish(), 0);
        QVERIFY2(erase.shown().contains(outcome), erase.shown().constData());
        QVERIFY(!erase.shown().contains(kPassword));
    }

    // transmit erases the scanner's records, so it asks as the utility does, after the password;
    // without a terminal it needs --yes, and sends nothing before.
    void transmitAsksFirst_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QByteArray>("frames");
        QTest::newRow("no") << QByteArray("n") << QByteArray("");
        QTest::newRow("yes") << QByteArray("y") << QByteArray("login erase settings accepted");
    }
    void transmitAsksFirst()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, frames);
        QTemporaryDir dir;
        SimProcess sim({"--password", kPassword, "--full-speed", "--frame-log", dir.filePath("frames.log")});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        TerminalProcess transmit(QStringLiteral(ORVIX_BIN_DIR "/orvixctl"),
                                 {"transmit", kDefaults, "--port", sim.devicePath()}, Orvixctl().environment());
        QVERIFY(transmit.started());
        QVERIFY2(transmit.waitFor("Scanner password: "), transmit.shown().constData());
        QVERIFY(transmit.typeHidden(kPassword));
        QVERIFY2(transmit.waitFor("All data store in scanner will be erased. Are you sure ? [y/N] "),
                 transmit.shown().constData());
        QVERIFY(transmit.type(answer));
        QCOMPARE(transmit.finish(), 0);
        QByteArrayList notes;
        for (const auto &[frame, note] : loggedFrames(dir.filePath("frames.log")))
            notes.append(note);
        QCOMPARE(notes.join(' '), frames);

        const OrvixctlRun script =
            Orvixctl().run({"transmit", kDefaults, "--port", sim.devicePath()}, kPassword + "\n");
        QCOMPARE(script.exitCode, 2);
        QCOMPARE(script.err, QByteArray("orvixctl: transmit: standard input is not a terminal to ask on; give --yes to "
                                        "transmit (the scanner's records are erased first)\nTry 'orvixctl transmit "
                                        "--help'.\n"));
        QCOMPARE(loggedFrames(dir.filePath("frames.log")).size(), answer == "y" ? 3 : 0);
    }

    // A server's socket with its port, in the authority and in the query, reaches the same
    // database; another port is honoured too, and fails.
    void postgresSocketUrlForms()
    {
        PostgresServer server;
        QString error;
        QVERIFY2(server.start(&error), qPrintable(error));
        QVERIFY2(server.createDatabase(QStringLiteral("forms"), &error), qPrintable(error));
        QTemporaryDir dir;
        const QByteArray stream = "\x02"
                                  "FORMS001"
                                  "00001"
                                  + stamp(24, 5, 17, 8, 0, 0) + "A4006381333931" + kEnd;
        QVERIFY(putFile(dir.filePath("one.raw"), rawDataFile(stream)));
        const Orvixctl orvixctl;
        const QString socket = server.folder();
        const OrvixctlRun kept = orvixctl.run(
            {"records", "import", "--db", "postgresql://postgres@:5432/forms?host=" + socket, dir.filePath("one.raw")});
        QVERIFY2(kept.exitCode == 0, kept.err.constData());
        for (const QString &url : {"postgresql://postgres@/forms?host=" + socket + "&port=5432",
                                   "postgresql://postgres@:5432/forms?host=" + socket + "&application_name=forms"}) {
            const OrvixctlRun count = orvixctl.run({"records", "count", "--by", "scanner", "--db", url});
            QVERIFY2(count.exitCode == 0, count.err.constData());
            QCOMPARE(count.out, QByteArray("scanner\tquantity\nFORMS001\t1\n"));
        }
        const OrvixctlRun elsewhere =
            orvixctl.run({"records", "count", "--db", "postgresql://postgres@/forms?host=" + socket + "&port=5433"});
        QCOMPARE(elsewhere.exitCode, 2);
        QVERIFY2(elsewhere.err.contains(".s.PGSQL.5433"), elsewhere.err.constData());
    }

    // A scanner an hour ahead: its time, the PC's and the drift, then the setting.
    void clock()
    {
        SimProcess sim({"--password", kPassword, "--full-speed", "--clock-offset", "3600"});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        const QDateTime started = QDateTime::currentDateTime();
        const OrvixctlRun run = Orvixctl().run({"clock", "--port", sim.devicePath()}, kPassword + "\n");
        QCOMPARE(run.exitCode, 0);
        const QList<QByteArray> lines = run.out.split('\n');
        QCOMPARE(lines.size(), 5);
        const QDateTime scanner =
            QDateTime::fromString(QString::fromLatin1(lines.at(0)), "'scanner time: 'yyyy-MM-dd HH:mm:ss");
        const QDateTime pc =
            QDateTime::fromString(QString::fromLatin1(lines.at(1)), "'PC time:      'yyyy-MM-dd HH:mm:ss");
        QVERIFY2(scanner.isValid() && pc.isValid(), run.out.constData());
        QVERIFY(qAbs(started.secsTo(pc)) <= kClockSlackSecs);
        QVERIFY(qAbs(pc.secsTo(scanner) - 3600) <= kClockSlackSecs);
        const QRegularExpressionMatch drift = QRegularExpression("^drift:        \\+(\\d+) s \\(scanner ahead\\)$")
                                                  .match(QString::fromLatin1(lines.at(2)));
        QVERIFY2(drift.hasMatch(), lines.at(2).constData());
        QCOMPARE(drift.captured(1).toLongLong(), pc.secsTo(scanner));
        QCOMPARE(lines.at(3), QByteArray("clock set and confirmed"));
    }

    // After the change the old password is refused and the new one taken; neither is shown.
    void passwd()
    {
        SimProcess sim({"--password", kPassword, "--full-speed"});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        const Orvixctl orvixctl;
        const QStringList port{"--port", sim.devicePath()};
        OrvixctlRun run = orvixctl.run(QStringList{"passwd"} + port, kPassword + "\nNew9pass\nNew9pass\n");
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.contains(": password changed"), run.err.constData());
        QVERIFY(!run.out.contains("New9pass") && !run.err.contains("New9pass"));

        run = orvixctl.run(QStringList{"clock"} + port, kPassword + "\n");
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.err.contains("refused the password"));
        QCOMPARE(orvixctl.run(QStringList{"clock"} + port, "New9pass\n").exitCode, 0);
    }

    // The password goes in on standard input and never shows among the process's arguments.
    void passwordNotInTheArguments()
    {
        SimProcess sim({"--password", "Zq9sec", "--generate", "5"});
        QVERIFY(!sim.devicePath().isEmpty());
        const Orvixctl orvixctl;
        QProcess process;
        process.setProcessEnvironment(orvixctl.environment());
        process.start(QStringLiteral(ORVIX_BIN_DIR "/orvixctl"), {"upload", "--port", sim.devicePath()});
        QVERIFY(process.waitForStarted());
        // Under load the new program's arguments can show a moment after the start is reported.
        const QString cmdline = QStringLiteral("/proc/%1/cmdline").arg(process.processId());
        QByteArray arguments;
        QTRY_VERIFY_WITH_TIMEOUT((arguments = fileBytes(cmdline)).contains("upload"), 5000);
        process.write("Zq9sec\n");
        process.closeWriteChannel();
        QVERIFY(process.waitForFinished(Orvixctl::kTimeoutMs));
        QCOMPARE(process.exitCode(), 0);
        QVERIFY(!arguments.contains("Zq9sec"));
        QVERIFY(process.readAllStandardOutput().contains("5 record(s) received"));
    }
};

QTEST_GUILESS_MAIN(TestOrvixctlE2e)
#include "tst_orvixctl_e2e.moc"
