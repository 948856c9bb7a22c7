// orvixctl watch against orvix-scanner-sim: a docked scanner uploaded and erased once, not again
// until it has been taken away and docked again; a cut stream kept as partial and never erased;
// a stop that ends the watch at once; an empty scanner left alone; statuses from the outcome; a
// folder that can no longer be written; links planted at the names it makes. Real waits, among
// them the erase's ten seconds.
#include "jsonschemacheck.h"
#include "orvixctlprocess.h"
#include "plantedlinks.h"
#include "simprocess.h"
#include "testfiles.h"
#include "watchprocess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <unistd.h>

namespace {

const QByteArray kPassword = "ab12";
// The watch's promise is a second. A stop that waited for the erase's ten seconds or the rest of an
// upload would take far longer; the rest is room for the process to end and be seen ending on a busy
// machine.
constexpr qint64 kStopWithinMs = 5000;

// Waits until the folder holds count files.
bool awaitFiles(const QString &folder, int count, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (filesIn(folder).size() < count && !deadline.hasExpired())
        QTest::qWait(50);
    return filesIn(folder).size() >= count;
}

// The watch's JSON lines of one event, each held to the schema (an empty object for one that is not).
QList<QJsonObject> eventsOf(const QList<QByteArray> &lines, const QString &event)
{
    const QJsonObject schema = jsonschema::load(QStringLiteral(ORVIX_SOURCE_DIR "/tests/data/summary.schema.json"));
    QList<QJsonObject> found;
    for (const QByteArray &line : lines) {
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        const QStringList problems = jsonschema::problems(object, schema);
        if (!problems.isEmpty())
            qWarning("%s: %s", line.constData(), qPrintable(problems.join("; ")));
        if (object.value("event").toString() == event)
            found.append(problems.isEmpty() ? object : QJsonObject());
    }
    return found;
}

// Waits until the watch has printed count JSON lines of the event.
QList<QJsonObject> awaitEvents(WatchProcess &watch, const QString &event, int count, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    QList<QByteArray> lines = watch.lines();
    while (eventsOf(lines, event).size() < count && !deadline.hasExpired())
        lines = watch.awaitLines(lines.size() + 1, int(std::max<qint64>(1, deadline.remainingTime())));
    return eventsOf(lines, event);
}

} // namespace

class TestOrvixctlWatchE2e : public QObject
{
    Q_OBJECT

private slots:
    void uploadsAndErasesADockedScanner()
    {
        QTemporaryDir out;
        SimProcess sim({"--password", kPassword, "--full-speed", "--generate", "30", "--machine-id", "WATCH001"});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        WatchProcess watch(QStringList{sim.devicePath()}, out.path(), kPassword, {"--erase-after", "--csv"});

        const QList<QByteArray> first = watch.awaitLines(1, 30000);
        QCOMPARE(first.size(), 1);
        QVERIFY2(
            QRegularExpression(
                "^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d \\S+ WATCH001 30 records -> .+\\.raw, .+\\.csv; erased$")
                .match(QString::fromLocal8Bit(first.first()))
                .hasMatch(),
            first.first().constData());
        QCOMPARE(filesIn(out.path()).size(), 2);
        QCOMPARE(filesIn(watch.archive()).size(), 1);

        // Still in its cradle: not uploaded again.
        QTest::qWait(1000);
        QCOMPARE(watch.lines().size(), 1);
        QCOMPARE(filesIn(out.path()).size(), 2);
        QVERIFY(watch.stopTimed() < kStopWithinMs);
        QCOMPARE(watch.exitCode(), 0);
    }

    // Taken away and docked again, the scanner is uploaded again; not before.
    void uploadsAgainOnlyAfterRedocking()
    {
        QTemporaryDir out;
        SimProcess sim({"--password", kPassword, "--full-speed", "--generate", "30"});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        WatchProcess watch(QStringList{sim.devicePath()}, out.path(), kPassword, {});
        QCOMPARE(watch.awaitLines(1, 10000).size(), 1);
        QTest::qWait(1000);
        QCOMPARE(watch.lines().size(), 1);

        QVERIFY(sim.undock());
        // At least one of the watch's link checks goes unanswered meanwhile.
        QVERIFY(sim.awaitUnheard());
        QVERIFY(sim.dock());
        const QList<QByteArray> lines = watch.awaitLines(2, 10000);
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines.last().contains(" 30 records -> "), lines.last().constData());
        QCOMPARE(filesIn(out.path()).size(), 2);
        watch.stop();
    }

    // A stop ends the watch at once, even in the middle of an erase.
    void aStopEndsTheWatchAtOnce()
    {
        QTemporaryDir out;
        SimProcess sim({"--password", kPassword, "--full-speed", "--generate", "5"});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        WatchProcess watch(QStringList{sim.devicePath()}, out.path(), kPassword, {"--erase-after"});
        // The erase follows the file at once.
        QVERIFY(awaitFiles(out.path(), 1, 10000));
        QTest::qWait(500);
        QVERIFY(watch.stopTimed() < kStopWithinMs);
        QCOMPARE(watch.exitCode(), 0);
    }

    void aCutStreamIsKeptAsPartialAndNotErased()
    {
        QTemporaryDir out;
        SimProcess sim({"--password", kPassword, "--full-speed", "--generate", "100", "--fault", "cut=800"});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        WatchProcess watch(QStringList{sim.devicePath()}, out.path(), kPassword, {"--erase-after", "--retries", "0"});

        const QList<QByteArray> lines = watch.awaitLines(1, 20000);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains("; not erased: the upload is incomplete ("), lines.first().constData());
        const QStringList files = filesIn(out.path());
        QCOMPARE(files.size(), 1);
        QVERIFY(files.first().endsWith("-partial.raw"));
        QVERIFY(!watch.errors().contains("stored records erased"));
        watch.stop();
    }

    // Three ports at once: two scanners uploaded and erased, the third cut short and kept.
    void threePortsAtOnce()
    {
        QTemporaryDir out;
        SimProcess first({"--password", kPassword, "--full-speed", "--generate", "30", "--machine-id", "FIRST001"});
        SimProcess second({"--password", kPassword, "--full-speed", "--generate", "40", "--machine-id", "SECOND01"});
        SimProcess cut({"--password", kPassword, "--full-speed", "--generate", "100", "--machine-id", "CUT00001",
                        "--fault", "cut=800"});
        for (SimProcess *sim : {&first, &second, &cut})
            QVERIFY2(!sim->devicePath().isEmpty(), qPrintable(sim->errorOutput()));
        WatchProcess watch(QStringList{first.devicePath(), second.devicePath(), cut.devicePath()}, out.path(),
                           kPassword, {"--erase-after", "--retries", "0"});
        const QList<QByteArray> lines = watch.awaitLines(3, 30000);
        QCOMPARE(lines.size(), 3);
        const QByteArray all = lines.join('\n');
        for (const QByteArray &line : lines) {
            if (line.contains(" CUT00001 "))
                QVERIFY2(line.contains("; not erased: the upload is incomplete ("), line.constData());
            else
                QVERIFY2(line.endsWith("; erased"), line.constData());
        }
        QVERIFY2(all.contains(" FIRST001 30 records -> ") && all.contains(" SECOND01 40 records -> "), all.constData());
        QCOMPARE(watch.errors().count("stored records erased"), 2);
        QVERIFY(watch.stopTimed() < kStopWithinMs);
        QCOMPARE(watch.exitCode(), 0);
        // The cut scanner still holds its records.
        const OrvixctlRun again =
            Orvixctl().run({"upload", "--port", cut.devicePath(), "--retries", "0"}, kPassword + "\n");
        QVERIFY2(again.err.contains("incomplete: "), again.err.constData());
    }

    // A stop in the middle of an upload: nothing is erased, no retry is announced, and the line
    // says why.
    void aStopMidUploadErasesNothing()
    {
        QTemporaryDir out;
        QTemporaryDir logs;
        const QString frameLog = logs.filePath("frames");
        // At the line rate: some seconds of stream.
        SimProcess sim({"--password", kPassword, "--generate", "400", "--frame-log", frameLog});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        WatchProcess watch(QStringList{sim.devicePath()}, out.path(), kPassword, {"--erase-after"});
        QDeadlineTimer deadline(10000);
        while (!fileBytes(frameLog).contains("upload of") && !deadline.hasExpired())
            QTest::qWait(20);
        QVERIFY(!deadline.hasExpired());
        // Half a second of the stream.
        QTest::qWait(500);
        QVERIFY(watch.stopTimed() < kStopWithinMs);
        QCOMPARE(watch.exitCode(), 0);
        const QList<QByteArray> lines = watch.lines();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains("; not erased: the collection was stopped"), lines.first().constData());
        const QByteArray errors = watch.errors();
        QVERIFY2(!errors.contains("trying again"), errors.constData());
        QVERIFY2(errors.contains("the upload was cut short by the stop"), errors.constData());
        QVERIFY(!errors.contains("stored records erased"));
        // Every record is still on the scanner.
        const OrvixctlRun again = Orvixctl().run({"upload", "--port", sim.devicePath()}, kPassword + "\n");
        QCOMPARE(again.exitCode, 0);
        QVERIFY2(again.out.startsWith("400 record(s) received"), again.out.left(80).constData());
    }

    // A stop while the erase's answer is awaited says that whether the scanner erased is not known.
    void aStopDuringTheEraseSaysSo()
    {
        QTemporaryDir out;
        QTemporaryDir logs;
        const QString frameLog = logs.filePath("frames");
        SimProcess sim({"--password", kPassword, "--full-speed", "--generate", "5", "--frame-log", frameLog});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        WatchProcess watch(QStringList{sim.devicePath()}, out.path(), kPassword, {"--erase-after"});
        QDeadlineTimer deadline(10000);
        while (!fileBytes(frameLog).contains("erase") && !deadline.hasExpired())
            QTest::qWait(20);
        QVERIFY(!deadline.hasExpired());
        QVERIFY(watch.stopTimed() < kStopWithinMs);
        QCOMPARE(watch.exitCode(), 0);
        const QList<QByteArray> lines = watch.lines();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(
            lines.first().endsWith("; not erased: stopped during the erase; the scanner may or may not have erased"),
            lines.first().constData());
        QVERIFY(!watch.errors().contains("no answer to the erase command"));
    }

    // A second signal ends the watch at once with its own status.
    void aSecondSignalEndsAtOnce()
    {
        QTemporaryDir out;
        SimProcess sim({"--password", kPassword, "--full-speed", "--generate", "5"});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        WatchProcess watch(QStringList{sim.devicePath()}, out.path(), kPassword, {});
        QCOMPARE(watch.awaitLines(1, 10000).size(), 1);
        // Held, so that both signals are there when it goes on.
        const pid_t pid = pid_t(watch.processId());
        QCOMPARE(::kill(pid, SIGSTOP), 0);
        QCOMPARE(::kill(pid, SIGINT), 0);
        QCOMPARE(::kill(pid, SIGTERM), 0);
        QCOMPARE(::kill(pid, SIGCONT), 0);
        QVERIFY(watch.awaitEnd(5000));
        QCOMPARE(watch.exitCode(), 130);
    }

    // A folder it cannot write into ends the watch with 2 at the start.
    void aFolderThatCannotBeWrittenIsBadUsage()
    {
        if (::geteuid() == 0)
            QSKIP("root writes into any folder");
        QTemporaryDir out;
        QFile::setPermissions(out.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        WatchProcess watch(QStringList{QStringLiteral("/nonexistent/port")}, out.path(), kPassword, {});
        QVERIFY(watch.awaitEnd(5000));
        QCOMPARE(watch.exitCode(), 2);
    }

    // At the start one line per port: watching, or why not. A port that cannot be opened is
    // tried every interval, said again only when that changes, and watched once it is there.
    void aMissingPortIsSaidOnceAndRetried()
    {
        QTemporaryDir out;
        QTemporaryDir devices;
        SimProcess sim({"--password", kPassword, "--full-speed", "--generate", "5", "--machine-id", "LATE0001"});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        const QString late = devices.filePath("ttyLate");
        WatchProcess watch(QStringList{sim.devicePath(), late}, out.path(), kPassword, {});

        QVERIFY2(watch.awaitError(late.toLocal8Bit() + " " + late.toLocal8Bit() + " no such device\n", 10000),
                 watch.errors().constData());
        QVERIFY2(watch.awaitError(sim.devicePath().toLocal8Bit() + " " + sim.devicePath().toLocal8Bit() + " watching\n",
                                  10000),
                 watch.errors().constData());
        // Several intervals of retries, and the reason told once.
        QVERIFY(watch.awaitLines(1, 30000).size() == 1);
        QTest::qWait(1000);
        QCOMPARE(watch.errors().count("no such device"), 1);

        // The device comes: it is watched, and its scanner uploaded.
        QVERIFY(QFile::link(sim.devicePath(), late));
        QVERIFY2(watch.awaitError(late.toLocal8Bit() + " " + late.toLocal8Bit() + " watching\n", 10000),
                 watch.errors().constData());
        QCOMPARE(watch.errors().count("no such device"), 1);
        watch.stop();
        QCOMPARE(watch.exitCode(), 0);
    }

    // Standard input no terminal, no --password-file: its end is the empty password.
    void emptyStandardInputIsTheEmptyPassword()
    {
        QTemporaryDir out;
        SimProcess sim({"--full-speed", "--generate", "3", "--machine-id", "BLANK001"});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        // No password file: standard input an empty file, which is no terminal.
        WatchProcess watch(QStringList{sim.devicePath()}, out.path(), std::nullopt, {});
        const QList<QByteArray> lines = watch.awaitLines(1, 30000);
        QVERIFY2(lines.size() == 1, watch.errors().constData());
        QVERIFY2(lines.first().contains(" BLANK001 3 records -> "), lines.first().constData());
        watch.stop();
        QCOMPARE(watch.exitCode(), 0);
    }

    // --json: one object a line on standard output, each held to the summaries' schema: the start
    // of each port, why one cannot be watched, and the upload.
    void jsonLinesForScripts()
    {
        QTemporaryDir out;
        QTemporaryDir devices;
        SimProcess sim({"--password", kPassword, "--full-speed", "--generate", "4", "--machine-id", "JSON0001"});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        const QString missing = devices.filePath("ttyMissing");
        WatchProcess watch(QStringList{sim.devicePath(), missing}, out.path(), kPassword, {"--json", "--erase-after"});
        // A slow start may say a port more than once; the upload's line comes in the end.
        QList<QByteArray> lines;
        QDeadlineTimer deadline(40000);
        do
            lines = watch.awaitLines(lines.size() + 1, int(deadline.remainingTime()));
        while (!lines.isEmpty() && !lines.last().contains("\"event\":\"upload\"") && !deadline.hasExpired());
        watch.stop();
        QCOMPARE(watch.exitCode(), 0);
        const QJsonObject schema = jsonschema::load(QStringLiteral(ORVIX_SOURCE_DIR "/tests/data/summary.schema.json"));
        QMultiHash<QString, QJsonObject> byEvent;
        for (const QByteArray &line : lines) {
            const QJsonObject object = QJsonDocument::fromJson(line).object();
            QCOMPARE(jsonschema::problems(object, schema), QStringList());
            QCOMPARE(object.value("command").toString(), QStringLiteral("watch"));
            byEvent.insert(object.value("event").toString(), object);
        }
        const auto ports = [&byEvent](const char *event) {
            QStringList named;
            for (const QJsonObject &object : byEvent.values(QString::fromLatin1(event)))
                named.append(object.value("port").toString());
            return named;
        };
        QVERIFY2(ports("watching").contains(sim.devicePath()), qPrintable(ports("watching").join(' ')));
        QVERIFY2(ports("unavailable").contains(missing), qPrintable(ports("unavailable").join(' ')));
        for (const QJsonObject &unavailable : byEvent.values(QStringLiteral("unavailable"))) {
            if (unavailable.value("port").toString() == missing)
                QCOMPARE(unavailable.value("reason").toString(), QStringLiteral("no such device"));
        }
        QCOMPARE(byEvent.count(QStringLiteral("upload")), 1);
        const QJsonObject upload = byEvent.value("upload");
        QCOMPARE(upload.value("machineId").toString(), QStringLiteral("JSON0001"));
        QCOMPARE(upload.value("records").toInt(), 4);
        QCOMPARE(upload.value("headerCount").toInt(), 4);
        QCOMPARE(upload.value("status").toString(), QStringLiteral("done"));
        QCOMPARE(upload.value("erased").toBool(), true);
        QCOMPARE(upload.value("files").toArray().size(), 1);
    }

    // A refused login is the upload's outcome "refused", exit status 1, as orvixctl upload says it,
    // with the reason of standard error; nothing is erased, and the port is still watched.
    void aRefusedLoginIsRefused_data()
    {
        QTest::addColumn<QStringList>("sim");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a wrong password")
            << QStringList{"--password", kPassword} << QByteArray("wrong") << ": the scanner refused the password";
        QTest::newRow("an answer neither ACK nor NAK")
            << QStringList{"--password", kPassword, "--fault", "garbage"} << kPassword
            << ": the scanner answered the login with neither ACK nor NAK";
    }
    void aRefusedLoginIsRefused()
    {
        QFETCH(QStringList, sim);
        QFETCH(QByteArray, password);
        QFETCH(QString, reason);
        QTemporaryDir out;
        QTemporaryDir logs;
        const QString frameLog = logs.filePath("frames");
        SimProcess scanner(sim + QStringList{"--full-speed", "--generate", "5", "--frame-log", frameLog});
        QVERIFY2(!scanner.devicePath().isEmpty(), qPrintable(scanner.errorOutput()));
        WatchProcess watch(QStringList{scanner.devicePath()}, out.path(), password, {"--json", "--erase-after"});
        const QList<QJsonObject> uploads = awaitEvents(watch, "upload", 1, 30000);
        QVERIFY2(uploads.size() == 1, (watch.errors() + watch.lines().join('\n')).constData());
        const QJsonObject upload = uploads.first();
        QCOMPARE(upload.value("status").toString(), QStringLiteral("refused"));
        QCOMPARE(upload.value("exitStatus").toInt(), 1);
        QVERIFY2(upload.value("reason").toString().endsWith(reason), qPrintable(upload.value("reason").toString()));
        QVERIFY(watch.errors().contains(upload.value("reason").toString().toLocal8Bit()));
        for (const char *field : {"machineId", "records", "headerCount", "files", "archive", "try", "stored"})
            QVERIFY2(upload.value(field).isNull(), field);
        QCOMPARE(upload.value("erased").toBool(true), false);
        QVERIFY(!fileBytes(frameLog).contains("erase"));
        QCOMPARE(watch.stop(), 0);
    }

    // A folder that can no longer be written (here: a file now stands in its place, which even root
    // cannot write into) fails the port for good: the upload and the port say output-error, and the
    // watch ends with 2 by itself, having erased nothing.
    void aFolderThatCannotBeWrittenEndsTheWatch()
    {
        QTemporaryDir parent;
        const QString out = parent.filePath("scans");
        QVERIFY(QDir(parent.path()).mkdir("scans"));
        QTemporaryDir logs;
        const QString frameLog = logs.filePath("frames");
        SimProcess sim(
            {"--password", kPassword, "--full-speed", "--generate", "5", "--undocked", "--frame-log", frameLog});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        WatchProcess watch(QStringList{sim.devicePath()}, out, kPassword, {"--json", "--erase-after"});
        QCOMPARE(awaitEvents(watch, "watching", 1, 10000).size(), 1);
        QVERIFY(QDir(parent.path()).rename("scans", "moved"));
        QVERIFY(putFile(out, "no folder"));
        QVERIFY(sim.dock());
        QVERIFY(watch.awaitEnd(30000));
        QCOMPARE(watch.exitCode(), 2);
        const QList<QByteArray> lines = watch.lines();
        const QList<QJsonObject> uploads = eventsOf(lines, "upload");
        QCOMPARE(uploads.size(), 1);
        QCOMPARE(uploads.first().value("status").toString(), QStringLiteral("output-error"));
        QCOMPARE(uploads.first().value("exitStatus").toInt(), 2);
        QCOMPARE(uploads.first().value("erased").toBool(true), false);
        const QList<QJsonObject> failed = eventsOf(lines, "failed");
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.first().value("status").toString(), QStringLiteral("output-error"));
        QVERIFY2(failed.first().value("reason").toString().startsWith(out + ": cannot be written: "),
                 qPrintable(failed.first().value("reason").toString()));
        QVERIFY2(watch.errors().contains("; the port is no longer watched"), watch.errors().constData());
        QVERIFY(!fileBytes(frameLog).contains("erase"));
        // What came is in the archive all the same.
        QCOMPARE(filesIn(watch.archive()).size(), 1);
    }

    // An empty scanner docked twice is left alone both times: no erase frame, no file, no archive
    // copy, no upload in the records database; each time the line says it was empty.
    void anEmptyScannerIsLeftAlone()
    {
        QTemporaryDir out;
        QTemporaryDir logs;
        const QString frameLog = logs.filePath("frames");
        const QString database = logs.filePath("records.sqlite");
        SimProcess sim({"--password", kPassword, "--full-speed", "--generate", "0", "--machine-id", "EMPTY001",
                        "--frame-log", frameLog});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        WatchProcess watch(QStringList{sim.devicePath()}, out.path(), kPassword,
                           {"--erase-after", "--db", "sqlite:" + database});
        QCOMPARE(watch.awaitLines(1, 30000).size(), 1);
        QVERIFY(sim.undock());
        // At least one of the watch's link checks goes unanswered meanwhile.
        QVERIFY(sim.awaitUnheard());
        QVERIFY(sim.dock());
        const QList<QByteArray> lines = watch.awaitLines(2, 30000);
        QCOMPARE(lines.size(), 2);
        for (const QByteArray &line : lines)
            QVERIFY2(line.endsWith(" EMPTY001 empty: nothing to upload"), line.constData());
        QCOMPARE(QByteArray(fileBytes(frameLog)).count("upload of 0 records"), 2);
        QVERIFY(!fileBytes(frameLog).contains("erase"));
        QCOMPARE(watch.stop(), 0);
        QCOMPARE(filesIn(out.path()), QStringList());
        QCOMPARE(filesIn(watch.archive()), QStringList());
        // Nothing went into the records database (every upload, incomplete ones too, is listed).
        const OrvixctlRun uploads = Orvixctl().run({"records", "uploads", "--json", "--db", "sqlite:" + database});
        QCOMPARE(uploads.exitCode, 0);
        QCOMPARE(QJsonDocument::fromJson(uploads.out).array(), QJsonArray());
    }

    // Links planted in --out-dir at the next names, and dangling ones in the archive, are passed
    // over: nothing outside the folders changes.
    void plantedLinksAreNeverFollowed()
    {
        QTemporaryDir out;
        QTemporaryDir outside;
        SimProcess sim(
            {"--password", kPassword, "--full-speed", "--generate", "9", "--machine-id", "LINKS002", "--undocked"});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        const QString victim = outside.filePath("victim");
        QVERIFY(putFile(victim, "mine"));
        WatchProcess watch(QStringList{sim.devicePath()}, out.path(), kPassword, {"--text"});
        plantLinks(out.path(), watch.archive(), sim.devicePath(), "LINKS002", victim, outside.path());
        QVERIFY(sim.dock());
        const QList<QByteArray> lines = watch.awaitLines(1, 30000);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(QRegularExpression(" LINKS002 9 records -> \\S+-3\\.raw, \\S+-3\\.txt$")
                     .match(QString::fromLocal8Bit(lines.first()))
                     .hasMatch(),
                 lines.first().constData());
        QCOMPARE(watch.stop(), 0);
        QCOMPARE(fileBytes(victim), QByteArray("mine"));
        QCOMPARE(filesIn(outside.path()), QStringList{"victim"});
        const QStringList archived = filesIn(watch.archive());
        QCOMPARE(archived.size(), 1);
        QVERIFY(!QFileInfo(watch.archive() + "/" + archived.first()).isSymLink());
    }

    // --quiet: no start lines and no upload lines; a port that cannot be opened is still said.
    void quietSaysOnlyProblems()
    {
        QTemporaryDir out;
        QTemporaryDir devices;
        SimProcess sim({"--password", kPassword, "--full-speed", "--generate", "3"});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        const QString missing = devices.filePath("ttyMissing");
        WatchProcess watch(QStringList{sim.devicePath(), missing}, out.path(), kPassword, {"--quiet"});
        QVERIFY2(watch.awaitError("no such device\n", 10000), watch.errors().constData());
        QVERIFY(awaitFiles(out.path(), 1, 30000));
        QTest::qWait(500);
        watch.stop();
        QCOMPARE(watch.exitCode(), 0);
        QCOMPARE(watch.lines(), QList<QByteArray>());
        QVERIFY2(!watch.errors().contains("watching"), watch.errors().constData());
    }
};

QTEST_GUILESS_MAIN(TestOrvixctlWatchE2e)
#include "tst_orvixctl_watch_e2e.moc"
