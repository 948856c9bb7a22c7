// orvixctl upload and convert against orvix-scanner-sim when the upload is not all there: exit
// status 5, partial names, the early end of a complete upload, and the wait for a line still busy;
// what a script is told (the JSON's fields and statuses), a stop by SIGINT, a scanner that sends
// without end, links planted at the names the program makes, two outputs on one file.
#include "devicenode.h"
#include "jsonschemacheck.h"
#include "orvixctlprocess.h"
#include "plantedlinks.h"
#include "simprocess.h"
#include "terminalprocess.h"
#include "testfiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace {

const QByteArray kPassword = "ab12";
// The silence that ends an incomplete upload.
constexpr qint64 kSilenceMs = 3500;

// Starts orvixctl in the per-user folders of orvixctl, the password on standard input.
void start(QProcess &process, const Orvixctl &orvixctl, const QStringList &arguments)
{
    process.setProcessEnvironment(orvixctl.environment());
    process.start(QStringLiteral(ORVIX_BIN_DIR "/orvixctl"), arguments);
    process.write(kPassword + "\n");
    process.closeWriteChannel();
}

// Waits until the simulator's frame log holds text.
bool awaitLogged(const QString &frameLog, const QByteArray &text)
{
    QDeadlineTimer deadline(30000);
    while (!fileBytes(frameLog).contains(text) && !deadline.hasExpired())
        QTest::qWait(10);
    return fileBytes(frameLog).contains(text);
}

const QString kSchema = QStringLiteral(ORVIX_SOURCE_DIR "/tests/data/summary.schema.json");

// The one summary line of an upload's --json, held to the schema; empty when it is not that.
QJsonObject summaryOf(const QByteArray &out)
{
    const QJsonObject summary = QJsonDocument::fromJson(out).object();
    const QStringList problems = jsonschema::problems(summary, jsonschema::load(kSchema));
    if (out.count('\n') != 1 || !problems.isEmpty()) {
        qWarning("%s: %s", out.constData(), qPrintable(problems.join("; ")));
        return {};
    }
    return summary;
}

// The largest resident size the process has had so far, in kB, from /proc; 0 once it has gone.
qint64 peakResidentKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// The bytes the process's main thread has read so far through read(2) and its kind, from /proc
// (the store's thread reads its database beside it); -1 once it has gone.
qint64 bytesReadByMainThread(qint64 pid)
{
    QFile io(QStringLiteral("/proc/%1/task/%1/io").arg(pid));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

} // namespace

class TestOrvixctlUploadE2e : public QObject
{
    Q_OBJECT

private slots:
    // --json: an incomplete upload's summary for a script, held to the schema.
    void incompleteUploadAsJson()
    {
        QTemporaryDir dir;
        SimProcess sim({"--password", kPassword, "--full-speed", "--generate", "500", "--fault", "cut=5000",
                        "--machine-id", "JSONUP01"});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        const QString raw = dir.filePath("a.raw");
        const Orvixctl orvixctl;
        const OrvixctlRun run = orvixctl.run(
            {"upload", "--json", "--port", sim.devicePath(), "--raw", raw, "--erase-after"}, kPassword + "\n");
        QCOMPARE(run.exitCode, 5);
        QCOMPARE(run.out.count('\n'), 1);
        const QJsonObject summary = QJsonDocument::fromJson(run.out).object();
        QCOMPARE(jsonschema::problems(
                     summary, jsonschema::load(QStringLiteral(ORVIX_SOURCE_DIR "/tests/data/summary.schema.json"))),
                 QStringList());
        QCOMPARE(summary.value("command").toString(), QStringLiteral("upload"));
        QCOMPARE(summary.value("port").toString(), sim.devicePath());
        QCOMPARE(summary.value("machineId").toString(), QStringLiteral("JSONUP01"));
        QCOMPARE(summary.value("status").toString(), QStringLiteral("incomplete"));
        QCOMPARE(summary.value("exitStatus").toInt(), 5);
        QCOMPARE(summary.value("headerCount").toInt(), 500);
        QVERIFY(summary.value("records").toInt() < 500);
        QCOMPARE(summary.value("files").toArray(), QJsonArray{raw});
        QCOMPARE(summary.value("erased").toBool(true), false);
        QVERIFY(!summary.value("notErased").toString().isEmpty());
        QCOMPARE(summary.value("try").toInt(), 1);
        QVERIFY2(summary.value("archive").toString().endsWith("-JSONUP01-partial.raw"),
                 qPrintable(summary.value("archive").toString()));
        QVERIFY(QFile::exists(summary.value("archive").toString()));
        QCOMPARE(summary.value("stored").toBool(false), true);
        // The reason in the words of standard error.
        const QString reason = summary.value("reason").toString();
        QVERIFY2(reason.contains(": incomplete: ") && run.err.contains(reason.toLocal8Bit()), qPrintable(reason));
    }

    // What --json tells of each outcome: the status from the outcome, null for what did not come,
    // the machine ID as the header gives it, whether the records database took it.
    void jsonFields_data()
    {
        QTest::addColumn<QStringList>("sim");
        QTest::addColumn<QString>("database"); // "own", "down"
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("reason"); // a part of it; empty: null
        QTest::addColumn<QJsonValue>("machineId");
        QTest::addColumn<QJsonValue>("stored");
        QTest::newRow("complete") << QStringList{"--machine-id", "FIELDS01"} << "own" << 0 << "done"
                                  << "" << QJsonValue("FIELDS01") << QJsonValue(true);
        QTest::newRow("a database that is down")
            << QStringList{"--machine-id", "FIELDS01"} << "down" << 0 << "done"
            << "the upload could not be kept in the records database: " << QJsonValue("FIELDS01") << QJsonValue(false);
        QTest::newRow("a comma in the ID") << QStringList{"--machine-id", "NASTY,1"} << "own" << 0 << "done"
                                           << "" << QJsonValue("NASTY,1") << QJsonValue(true);
        QTest::newRow("path characters in the ID") << QStringList{"--machine-id", "A/B =x"} << "own" << 0 << "done"
                                                   << "" << QJsonValue("A/B =x") << QJsonValue(true);
        QTest::newRow("trailing blanks in the ID") << QStringList{"--machine-id", " AB"} << "own" << 0 << "done"
                                                   << "" << QJsonValue(" AB") << QJsonValue(true);
        QTest::newRow("a refused password") << QStringList{"--fault", "nak"} << "own" << 1 << "refused"
                                            << ": the scanner refused the password" << QJsonValue() << QJsonValue();
        QTest::newRow("an answer neither ACK nor NAK")
            << QStringList{"--fault", "garbage"} << "own" << 1 << "refused"
            << ": the scanner answered the login with neither ACK nor NAK" << QJsonValue() << QJsonValue();
        QTest::newRow("no answer") << QStringList{"--fault", "silent"} << "own" << 3 << "no-answer"
                                   << ": no answer from the scanner" << QJsonValue() << QJsonValue();
    }
    void jsonFields()
    {
        QFETCH(QStringList, sim);
        QFETCH(QString, database);
        QFETCH(int, exitCode);
        QFETCH(QString, status);
        QFETCH(QString, reason);
        QFETCH(QJsonValue, machineId);
        QFETCH(QJsonValue, stored);
        QTemporaryDir dir;
        SimProcess scanner(QStringList{"--password", kPassword, "--full-speed", "--generate", "30"} + sim);
        QVERIFY2(!scanner.devicePath().isEmpty(), qPrintable(scanner.errorOutput()));
        QVERIFY(putFile(dir.filePath("plain"), "no folder"));
        const QString url = database == QLatin1String("down") ? "sqlite:" + dir.filePath("plain/records.sqlite")
                                                              : "sqlite:" + dir.filePath("records.sqlite");
        const QString raw = dir.filePath("a.raw");
        const Orvixctl orvixctl;
        const OrvixctlRun run = orvixctl.run(
            {"upload", "--json", "--port", scanner.devicePath(), "--raw", raw, "--db", url}, kPassword + "\n");
        QCOMPARE(run.exitCode, exitCode);
        const QJsonObject summary = summaryOf(run.out);
        QVERIFY(!summary.isEmpty());
        QCOMPARE(summary.value("status").toString(), status);
        QCOMPARE(summary.value("exitStatus").toInt(), exitCode);
        QCOMPARE(summary.value("machineId"), machineId);
        QCOMPARE(summary.value("stored"), stored);
        if (reason.isEmpty()) {
            QCOMPARE(summary.value("reason"), QJsonValue(QJsonValue::Null));
        } else {
            QVERIFY2(summary.value("reason").toString().contains(reason),
                     qPrintable(summary.value("reason").toString()));
            QVERIFY(run.err.contains(summary.value("reason").toString().toLocal8Bit()));
        }
        const bool uploaded = !machineId.isNull();
        for (const char *field : {"records", "headerCount", "files", "archive", "try"})
            QVERIFY2(summary.value(field).isNull() != uploaded, field);
        if (uploaded) {
            QCOMPARE(summary.value("records").toInt(), 30);
            QCOMPARE(summary.value("headerCount").toInt(), 30);
            QCOMPARE(summary.value("files").toArray(), QJsonArray{raw});
            QCOMPARE(summary.value("try").toInt(), 1);
            QVERIFY(QFile::exists(summary.value("archive").toString()));
        } else {
            QVERIFY(!QFile::exists(raw));
        }
    }

    // A file that cannot be written keeps exit status 2, and says so as output-error, not usage:
    // the upload came, and is kept in the archive, but the scanner is not erased.
    void aFileThatCannotBeWritten()
    {
        QTemporaryDir dir;
        QVERIFY(putFile(dir.filePath("plain"), "no folder"));
        SimProcess sim({"--password", kPassword, "--full-speed", "--generate", "10"});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        const Orvixctl orvixctl;
        const QString raw = dir.filePath("plain/a.raw");
        const OrvixctlRun run = orvixctl.run(
            {"upload", "--json", "--port", sim.devicePath(), "--raw", raw, "--erase-after"}, kPassword + "\n");
        QCOMPARE(run.exitCode, 2);
        const QJsonObject summary = summaryOf(run.out);
        QVERIFY(!summary.isEmpty());
        QCOMPARE(summary.value("status").toString(), QStringLiteral("output-error"));
        QCOMPARE(summary.value("exitStatus").toInt(), 2);
        QCOMPARE(summary.value("files").toArray(), QJsonArray());
        QCOMPARE(summary.value("erased").toBool(true), false);
        QCOMPARE(summary.value("notErased").toString(), QStringLiteral("not every file could be written"));
        const QString reason = summary.value("reason").toString();
        QVERIFY2(reason.startsWith(raw + ": cannot be written: ") && run.err.contains(reason.toLocal8Bit()),
                 qPrintable(reason));
        QVERIFY(QFile::exists(summary.value("archive").toString()));
    }

    // The first SIGINT stops a one-shot upload as it stops the watch: what came is kept as partial,
    // the JSON object comes after the progress line's end, nothing is erased, exit 130.
    void aSignalStopsTheUpload_data()
    {
        QTest::addColumn<bool>("json");
        QTest::newRow("JSON") << true;
        QTest::newRow("text") << false;
    }
    void aSignalStopsTheUpload()
    {
        QFETCH(bool, json);
        QTemporaryDir dir;
        const QString frameLog = dir.filePath("frames");
        // Half the stream at once, then a pause longer than the silence: the stop comes in it.
        // The first byte comes 3 s after the data request, so that what the upload has read can be
        // told from what it read before.
        SimProcess sim({"--password", kPassword, "--full-speed", "--generate", "400", "--fault", "stall=30",
                        "--fault", "slow-first-byte=3", "--machine-id", "STOPPED1", "--frame-log", frameLog});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        QVERIFY(putFile(dir.filePath("password"), kPassword + "\n"));
        const Orvixctl orvixctl;
        const QString raw = dir.filePath("a.raw");
        QStringList arguments{"upload", "--port",        sim.devicePath(),  "--raw",
                              raw,      "--erase-after", "--password-file", dir.filePath("password")};
        if (json)
            arguments << "--json";
        TerminalProcess upload(QStringLiteral(ORVIX_BIN_DIR "/orvixctl"), arguments, orvixctl.environment());
        QVERIFY(upload.started());
        if (json) {
            // No bar with --json: the upload has a block of the half once the data request is in the
            // scanner's log and the upload's thread has read more than a block since.
            QVERIFY(awaitLogged(frameLog, "upload of"));
            const qint64 before = bytesReadByMainThread(upload.processId());
            QDeadlineTimer deadline(30000);
            while (bytesReadByMainThread(upload.processId()) - before <= 1024 && !deadline.hasExpired())
                QTest::qWait(10);
            QVERIFY(!deadline.hasExpired());
        } else {
            // The bar shows the bytes that came.
            QVERIFY2(upload.waitFor(" bytes "), upload.shown().constData());
        }
        QCOMPARE(::kill(upload.processId(), SIGINT), 0);
        QCOMPARE(upload.finish(), 130);
        const QByteArray shown = upload.shown();
        if (!json) {
            // The bar's line is ended before anything else is said.
            QVERIFY2(QRegularExpression("%\r?\n").match(QString::fromLocal8Bit(shown)).hasMatch(), shown.constData());
        }
        QVERIFY(!fileBytes(frameLog).contains("erase"));
        const QStringList kept = filesIn(orvixctl.archive());
        QCOMPARE(kept.size(), 1);
        QVERIFY2(kept.first().endsWith("-STOPPED1-partial.raw"), qPrintable(kept.first()));
        // Some of the half before the pause, as the terminal handed it over by the stop.
        const int came = int(QByteArray(fileBytes(raw)).count(",\r"));
        QVERIFY2(came > 0 && came <= 200, qPrintable(QString::number(came)));
        if (!json) {
            QVERIFY2(shown.contains(" records -> " + raw.toLocal8Bit()), shown.constData());
            return;
        }
        const qsizetype start = shown.indexOf("{\"");
        QVERIFY2(start >= 0, shown.constData());
        const QByteArray line = shown.mid(start, shown.indexOf('\n', start) - start).trimmed() + '\n';
        const QJsonObject summary = summaryOf(line);
        QVERIFY(!summary.isEmpty());
        QCOMPARE(summary.value("status").toString(), QStringLiteral("stopped"));
        QCOMPARE(summary.value("exitStatus").toInt(), 130);
        QCOMPARE(summary.value("erased").toBool(true), false);
        QCOMPARE(summary.value("notErased").toString(), QStringLiteral("the collection was stopped"));
        QCOMPARE(summary.value("records").toInt(), came);
        QCOMPARE(summary.value("headerCount").toInt(), 400);
        QVERIFY(summary.value("archive").toString().endsWith(kept.first()));
    }

    // A scanner that sends without end: the upload stops at the limit, keeps what came up to it,
    // holds memory of a few times the limit, and erases nothing. (The records database is one
    // that cannot be opened: what it would cost to record the stream is not the upload's own, but
    // the copy the store gathers as the stream comes is counted.)
    void aScannerThatSendsWithoutEnd()
    {
        QTemporaryDir dir;
        const QString frameLog = dir.filePath("frames");
        SimProcess sim({"--password", kPassword, "--full-speed", "--generate", "50", "--fault", "endless",
                        "--frame-log", frameLog});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        QVERIFY(putFile(dir.filePath("plain"), "no folder"));
        const Orvixctl orvixctl;
        const QString raw = dir.filePath("a.raw");
        QProcess upload;
        upload.setProcessEnvironment(orvixctl.environment());
        upload.start(QStringLiteral(ORVIX_BIN_DIR "/orvixctl"),
                     {"upload", "--json", "--port", sim.devicePath(), "--raw", raw, "--erase-after", "--db",
                      "sqlite:" + dir.filePath("plain/records.sqlite")});
        upload.write(kPassword + "\n");
        upload.closeWriteChannel();
        QVERIFY(upload.waitForStarted());
        qint64 peakKb = 0;
        QDeadlineTimer deadline(60000);
        while (!upload.waitForFinished(50) && !deadline.hasExpired())
            peakKb = std::max(peakKb, peakResidentKb(upload.processId()));
        QCOMPARE(upload.exitCode(), 5);
        constexpr qint64 kLimit = 16 * 1024 * 1024;
#ifdef __SANITIZE_ADDRESS__
        // The sanitizer keeps what is freed for a while, up to 256 MB, before it gives it back.
        constexpr qint64 kSlack = 256 * 1024 * 1024;
#else
        constexpr qint64 kSlack = 0;
#endif
        // The stream, the store's gathering of it as it came (its blocks, then its copy), a file
        // made of it, and the program itself; without the limit it grew by the gigabyte.
        QVERIFY2(peakKb > 0 && peakKb * 1024 < 6 * kLimit + kSlack, qPrintable(QString::number(peakKb)));
        const QJsonObject summary = summaryOf(upload.readAllStandardOutput());
        QVERIFY(!summary.isEmpty());
        QCOMPARE(summary.value("status").toString(), QStringLiteral("incomplete"));
        const QString beyond = QStringLiteral("not an upload: more than %1 bytes").arg(kLimit);
        QCOMPARE(summary.value("notErased").toString(), beyond);
        QVERIFY2(summary.value("reason").toString().contains(beyond), qPrintable(summary.value("reason").toString()));
        QCOMPARE(QFileInfo(raw).size(), kLimit + 2);
        const QStringList kept = filesIn(orvixctl.archive());
        QCOMPARE(kept.size(), 1);
        QVERIFY(kept.first().endsWith("-partial.raw"));
        QCOMPARE(QFileInfo(orvixctl.archive() + "/" + kept.first()).size(), kLimit + 2);
        QVERIFY(!fileBytes(frameLog).contains("erase"));
    }

    // Links planted in --out-dir at the next names, and dangling ones in the archive, are passed
    // over: the files get free names, and nothing outside the folders changes.
    void plantedLinksAreNeverFollowed()
    {
        QTemporaryDir out;
        QTemporaryDir outside;
        SimProcess sim({"--password", kPassword, "--full-speed", "--generate", "20", "--machine-id", "LINKS001"});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        const QString victim = outside.filePath("victim");
        QVERIFY(putFile(victim, "mine"));
        const Orvixctl orvixctl;
        plantLinks(out.path(), orvixctl.archive(), sim.devicePath(), "LINKS001", victim, outside.path());
        const OrvixctlRun run = orvixctl.run(
            {"upload", "--json", "--port", sim.devicePath(), "--out-dir", out.path(), "--csv"}, kPassword + "\n");
        QCOMPARE(run.exitCode, 0);
        const QJsonObject summary = summaryOf(run.out);
        QVERIFY(!summary.isEmpty());
        const QJsonArray files = summary.value("files").toArray();
        QCOMPARE(files.size(), 2);
        for (const QJsonValue &file : files) {
            QVERIFY2(file.toString().contains("-LINKS001-") && !QFileInfo(file.toString()).isSymLink(),
                     qPrintable(file.toString()));
            QVERIFY2(file.toString().contains(QRegularExpression("-3\\.(raw|csv)$")), qPrintable(file.toString()));
        }
        QVERIFY(!QFileInfo(summary.value("archive").toString()).isSymLink());
        QCOMPARE(QByteArray(fileBytes(files.at(0).toString())).count(",\r"), 20);
        QCOMPARE(fileBytes(victim), QByteArray("mine"));
        QCOMPARE(filesIn(outside.path()), QStringList{"victim"});
    }

    // Two outputs that name one file would leave only the last: refused before the scanner is asked.
    void twoOutputsOnOneFile_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("said");
        QTest::newRow("the same path") << QStringList{"--raw", "@a", "--csv", "@a"}
                                       << "--raw and --csv name the same file (@a)";
        QTest::newRow("the same file by another path")
            << QStringList{"--raw", "@a", "--text", "@sub/../a"} << "--raw and --text name the same file (@a)";
        QTest::newRow("through a link") << QStringList{"--text", "@link", "--csv", "@a"}
                                        << "--text and --csv name the same file (@link)";
        QTest::newRow("standard output twice")
            << QStringList{"--raw", "-", "--csv", "-"} << "--raw and --csv name the same file (standard output)";
        QTest::newRow("standard output that is the file")
            << QStringList{"--raw", "@out", "--text", "-"} << "--raw and --text name the same file (@out)";
    }
    void twoOutputsOnOneFile()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, said);
        QTemporaryDir dir;
        QVERIFY(putFile(dir.filePath("a"), "old"));
        QVERIFY(QDir(dir.path()).mkdir("sub"));
        QVERIFY(QFile::link(dir.filePath("a"), dir.filePath("link")));
        files.replaceInStrings("@", dir.path() + "/");
        said.replace("@", dir.path() + "/");
        Orvixctl orvixctl;
        orvixctl.setOutputFile(dir.filePath("out"));
        // No scanner there: a port that was asked would say so.
        const OrvixctlRun run =
            orvixctl.run(QStringList{"upload", "--port", "/nonexistent/ttyTwice"} + files, kPassword + "\n");
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains("orvixctl: upload: " + said.toLocal8Bit() + "; give each a file of its own\n"),
                 run.err.constData());
        QVERIFY(!run.err.contains("no such device"));
        QCOMPARE(fileBytes(dir.filePath("a")), QByteArray("old"));
        QVERIFY(filesIn(orvixctl.archive()).isEmpty());
    }

    // A cut line and a stall longer than the silence both end with exit 5; what came is written,
    // the archive keeps it as partial, and convert says the same of the file.
    void incompleteUpload_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("cut") << "cut=5000";
        QTest::newRow("stall of 4 s") << "stall=4";
        QTest::newRow("hang-up") << "hangup=5000";
    }
    void incompleteUpload()
    {
        QFETCH(QString, fault);
        QTemporaryDir dir;
        SimProcess sim({"--password", kPassword, "--full-speed", "--generate", "500", "--fault", fault});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        const Orvixctl orvixctl;
        const QString raw = dir.filePath("a.raw");
        const OrvixctlRun run = orvixctl.run(
            {"upload", "--port", sim.devicePath(), "--raw", raw, "--csv", dir.filePath("a.csv")}, kPassword + "\n");
        QCOMPARE(run.exitCode, 5);
        const QRegularExpressionMatch said =
            QRegularExpression("^orvixctl: \\S+: incomplete: (\\d+) of 500 records; what came is in (.+)$",
                               QRegularExpression::MultilineOption)
                .match(QString::fromLocal8Bit(run.err));
        QVERIFY2(said.hasMatch(), run.err.constData());
        QVERIFY(said.captured(1).toInt() < 500);
        QCOMPARE(said.captured(2), raw);
        QCOMPARE(QByteArray(fileBytes(raw)).count(",\r"), said.captured(1).toInt());
        QVERIFY(QFile::exists(dir.filePath("a.csv")));
        const QStringList kept = filesIn(orvixctl.archive());
        QCOMPARE(kept.size(), 1);
        QVERIFY2(kept.first().endsWith("-partial.raw"), qPrintable(kept.first()));

        const OrvixctlRun convert = orvixctl.run({"convert", "-o", dir.filePath("a.txt"), raw});
        QCOMPARE(convert.exitCode, 5);
        QVERIFY2(convert.err.contains(": incomplete: " + said.captured(1).toLatin1() + " of 500 records"),
                 convert.err.constData());
        QVERIFY(fileBytes(dir.filePath("a.txt")).contains("500 record(s) received"));
    }

    // A scanner that cuts only its first answer: the second try is whole, and wins.
    void retriesUntilComplete()
    {
        QTemporaryDir dir;
        SimProcess sim({"--password", kPassword, "--full-speed", "--generate", "300", "--fault", "cut-once=2000"});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        const Orvixctl orvixctl;
        const OrvixctlRun run = orvixctl.run(
            {"upload", "--port", sim.devicePath(), "--raw", dir.filePath("a.raw"), "--retries", "1"}, kPassword + "\n");
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.contains(": try 1 was incomplete ("), run.err.constData());
        QVERIFY2(run.err.contains("300 records -> " + dir.filePath("a.raw").toLocal8Bit() + " (on try 2)"),
                 run.err.constData());
        QCOMPARE(QByteArray(fileBytes(dir.filePath("a.raw"))).count(",\r"), 300);
        // Both tries are archived, the first as partial.
        const QStringList kept = filesIn(orvixctl.archive());
        QCOMPARE(kept.size(), 2);
        QCOMPARE(kept.filter("-partial.raw").size(), 1);
    }

    // --out-dir names of an incomplete upload end in -partial.
    void partialNamesInTheFolder()
    {
        QTemporaryDir dir;
        SimProcess sim({"--password", kPassword, "--full-speed", "--generate", "200", "--fault", "cut=3000",
                        "--machine-id", "PART0001"});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        const OrvixctlRun run =
            Orvixctl().run({"upload", "--port", sim.devicePath(), "--out-dir", dir.path(), "--text"}, kPassword + "\n");
        QCOMPARE(run.exitCode, 5);
        const QStringList files = filesIn(dir.path());
        QCOMPARE(files.size(), 2);
        QCOMPARE(files.filter(QRegularExpression("-PART0001-\\d{8}-\\d{6}-partial\\.(raw|txt)$")).size(), 2);
    }

    // A complete upload ends once the line has been quiet 0.3 s, not after the 3.5 s silence. Timed
    // from the scanner's taking the request, so that the program's start and the login do not count.
    void completeUploadEndsEarly()
    {
        QTemporaryDir dir;
        const QString frameLog = dir.filePath("frames");
        SimProcess sim({"--password", kPassword, "--full-speed", "--generate", "300", "--frame-log", frameLog});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        const Orvixctl orvixctl;
        QProcess upload;
        start(upload, orvixctl, {"upload", "--port", sim.devicePath()});
        QVERIFY(awaitLogged(frameLog, "upload of 300 records"));
        QElapsedTimer timer;
        timer.start();
        QVERIFY(upload.waitForFinished(Orvixctl::kTimeoutMs));
        const qint64 elapsedMs = timer.elapsed();
        QCOMPARE(upload.exitCode(), 0);
        QVERIFY(upload.readAllStandardOutput().contains("300 record(s) received"));
        // The whole stream comes at once; an end only after the silence would take longer than that alone.
        QVERIFY2(elapsedMs < kSilenceMs - 500, qPrintable(QString::number(elapsedMs)));
    }

    // --erase-after erases only after a complete upload written to the disk and the archive.
    void eraseAfterACompleteUpload()
    {
        QTemporaryDir dir;
        SimProcess sim({"--password", kPassword, "--full-speed", "--generate", "50"});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        const Orvixctl orvixctl;
        const OrvixctlRun run = orvixctl.run(
            {"upload", "--port", sim.devicePath(), "--raw", dir.filePath("a.raw"), "--erase-after"}, kPassword + "\n");
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.contains(": stored records erased"), run.err.constData());
        QCOMPARE(QByteArray(fileBytes(dir.filePath("a.raw"))).count(",\r"), 50);
        const OrvixctlRun again = orvixctl.run({"upload", "--port", sim.devicePath()}, kPassword + "\n");
        QCOMPARE(again.exitCode, 0);
        QVERIFY(again.out.startsWith("0 record(s) received"));
    }

    void nothingErasedAfterAnIncompleteUpload()
    {
        QTemporaryDir dir;
        SimProcess sim({"--password", kPassword, "--full-speed", "--generate", "200", "--fault", "cut=2000"});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        const OrvixctlRun run = Orvixctl().run(
            {"upload", "--port", sim.devicePath(), "--raw", dir.filePath("a.raw"), "--erase-after"}, kPassword + "\n");
        QCOMPARE(run.exitCode, 5);
        QVERIFY2(run.err.contains(": nothing was erased: the upload is incomplete ("), run.err.constData());
        QVERIFY(!run.err.contains("stored records erased"));
    }

    // Standard output is one of the files: its failure keeps the scanner's records, and a regular
    // file there is written and synced like any other, so the erase goes ahead.
    void eraseAfterDependsOnStandardOutput_data()
    {
        QTest::addColumn<bool>("full");
        QTest::addColumn<QStringList>("form");
        QTest::newRow("text onto a full device") << true << QStringList();
        QTest::newRow("CSV onto a full device") << true << QStringList{"--csv", "-"};
        QTest::newRow("text into a regular file") << false << QStringList();
    }
    void eraseAfterDependsOnStandardOutput()
    {
        QFETCH(bool, full);
        QFETCH(QStringList, form);
        QTemporaryDir dir;
        SimProcess sim({"--password", kPassword, "--full-speed", "--generate", "20"});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        Orvixctl orvixctl;
        const QString output = dir.filePath(full ? "full" : "out.txt");
        if (full && !makeFullNode(output))
            QSKIP("the system refuses to make a device node here");
        orvixctl.setOutputFile(output);
        const OrvixctlRun run =
            orvixctl.run(QStringList{"upload", "--port", sim.devicePath(), "--erase-after"} + form, kPassword + "\n");
        if (full) {
            QCOMPARE(run.exitCode, 2);
            QVERIFY2(run.err.contains(": nothing was erased: not every file could be written"), run.err.constData());
            QVERIFY(!run.err.contains("stored records erased"));
            QVERIFY2(run.err.endsWith("orvixctl: standard output: " + QByteArray(std::strerror(ENOSPC)) + "\n"),
                     run.err.constData());
        } else {
            QCOMPARE(run.exitCode, 0);
            QVERIFY2(run.err.contains(": stored records erased"), run.err.constData());
            QCOMPARE(QByteArray(fileBytes(output)).count("\r\n") >= 20, true);
        }
        Orvixctl again;
        const OrvixctlRun after = again.run({"upload", "--port", sim.devicePath()}, kPassword + "\n");
        QCOMPARE(after.exitCode, 0);
        QCOMPARE(after.out.startsWith("0 record(s) received"), !full);
    }

    // An upload stopped halfway leaves the scanner sending; the next command waits for it.
    void waitsForAnEarlierUploadToEnd()
    {
        QTemporaryDir dir;
        const QString frameLog = dir.filePath("frames");
        // At the line rate some six seconds of stream: the next command starts while it still comes.
        SimProcess sim({"--password", kPassword, "--generate", "500", "--frame-log", frameLog});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        const Orvixctl first;
        QProcess stopped;
        start(stopped, first, {"upload", "--port", sim.devicePath()});
        QVERIFY(awaitLogged(frameLog, "upload of 500 records"));
        ::kill(pid_t(stopped.processId()), SIGTERM);
        QVERIFY(stopped.waitForFinished(Orvixctl::kTimeoutMs));

        const OrvixctlRun next = Orvixctl().run({"clock", "--port", sim.devicePath()}, kPassword + "\n");
        QVERIFY2(next.err.contains("orvixctl: the scanner is still sending an earlier upload; waiting\n"),
                 next.err.constData());
        QCOMPARE(next.err.count("still sending"), 1);
        QCOMPARE(next.exitCode, 0);
        QVERIFY(next.out.contains("clock set and confirmed"));
    }
};

QTEST_GUILESS_MAIN(TestOrvixctlUploadE2e)
#include "tst_orvixctl_upload_e2e.moc"
