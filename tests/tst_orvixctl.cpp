// orvixctl run as a process, on files: convert, settings show and diff, usage and exit statuses,
// and every write checked.
#include "collectprinter.h"
#include "commandtable.h"
#include "devicenode.h"
#include "filesizelimit.h"
#include "jsonschemacheck.h"
#include "jsonsummary.h"
#include "orvixctlprocess.h"
#include "testfifo.h"
#include "testfiles.h"
#include "teststreams.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>

namespace {

// A raw data file as the upload page saves it: the stream, then CR LF. One marker record, one
// record holding a comma and a quote.
const QByteArray kRawFile = "\x02"
                            "AB123456"
                            "00003"
                            + stamp(12, 5, 7, 9, 3, 0) + "AABC-12" + kEnd + stamp(12, 5, 7, 9, 3, 5)
                            + QByteArray("%\0", 2) + kEnd + stamp(12, 5, 8, 10, 0, 0) + "A7 \"BOX\",2" + kEnd + "\r\n";

// The offsets used further down follow this file's layout: 8 lines of 51 characters, a line being
// '>', then 16 bytes of two hex digits and a comma, then CR LF. That makes the 408 characters the
// error messages name. Byte n starts at offset (n / 16) * 51 + 1 + (n % 16) * 3, so byte 57 starts
// at 3 * 51 + 1 + 27 = 181. The path is compiled in, so the tests do not depend on the folder they
// are started from.
const QString kDefaults = QStringLiteral(ORVIX_SOURCE_DIR "/resources/Default.mag");
// The contract for the JSON lines. checkedSummary() holds program output to it, and
// summarySchemaRefuses() shows that the checker does reject lines that break it.
const QString kSummarySchema = QStringLiteral(ORVIX_SOURCE_DIR "/tests/data/summary.schema.json");

// One JSON line of orvixctl's standard output, held to the summaries' schema.
QJsonObject checkedSummary(const QByteArray &line)
{
    // An empty object is the answer for a line that is not valid, so callers must test isEmpty()
    // before they read a field. The problems go to the test log as a warning together with the
    // line itself.
    const QJsonObject schema = jsonschema::load(kSummarySchema);
    // Without a schema no verdict would mean anything, so the whole test program is ended here
    // rather than failing one row with a misleading message about the summary.
    if (schema.isEmpty())
        qFatal("no schema");
    const QJsonDocument document = QJsonDocument::fromJson(line);
    const QStringList problems = jsonschema::problems(document.object(), schema);
    // isObject() has to be asked separately: object() of a document that holds an array, or that
    // failed to parse, is just an empty object, and the problems found for it would not say that
    // the JSON itself was wrong.
    if (!document.isObject() || !problems.isEmpty()) {
        qWarning("%s: %s", line.constData(), qPrintable(problems.join(QStringLiteral("; "))));
        return {};
    }
    return document.object();
}

} // namespace

// Most tests start the built program through Orvixctl, hand it arguments and standard input, and
// compare exit status, standard output and standard error; the summary, watch line and schema
// tests call the linked code directly. A _data function runs once, before its rows, when no
// temporary folder exists yet, so rows name files as "@name" and the test body puts the real path
// in. The statuses expected are 0 done, 1 refused or differing, 2 bad usage or input, 3 no answer,
// 4 port error and 5 incomplete.
class TestOrvixctl : public QObject
{
    Q_OBJECT

private slots:
    void convert_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("output");
        // The header of kRawFile announces 00003 records, yet 2 are reported: the marker record
        // "%\0" is neither counted nor printed. The first character of a record's data does not
        // show either, so "AABC-12" comes out as "ABC-12". Both flags are given, so the row does
        // not depend on the store.
        QTest::newRow("text, both flags") << QStringList{"--rtc", "--mid"}
                                          << QByteArray("Machine ID: AB123456\r\n\r\n"
                                                        "2 record(s) received\r\n \r\n"
                                                        "2012/05/07 09:03:00,ABC-12\r\n"
                                                        "2012/05/08 10:00:00,7 \"BOX\",2\r\n\r\n");
        // With both flags off the machine ID line and the date column go, but the count line and
        // the blank line at the end stay.
        QTest::newRow("text, neither flag") << QStringList{"--no-rtc", "--no-mid"}
                                            << QByteArray("2 record(s) received\r\n \r\n"
                                                          "ABC-12\r\n7 \"BOX\",2\r\n\r\n");
        // A field holding a comma or a quote is put in quotes and its own quotes are doubled, so 7
        // "BOX",2 becomes "7 ""BOX"",2". The text form above writes the same record as it is. The
        // dates change too, from 2012/05/07 to 2012-05-07.
        QTest::newRow("csv") << QStringList{"--rtc", "--no-mid", "--csv"}
                             << QByteArray("date,time,data\r\n"
                                           "2012-05-07,09:03:00,ABC-12\r\n"
                                           "2012-05-08,10:00:00,\"7 \"\"BOX\"\",2\"\r\n");
    }
    void convert()
    {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, output);
        QTemporaryDir dir;
        const QString raw = dir.filePath("scans.raw");
        QVERIFY(putFile(raw, kRawFile));
        Orvixctl orvixctl;

        // The first run reads a named file and writes to standard output; the second turns both
        // round. Both must give the same bytes, so neither route may add, drop or translate a line
        // end.
        OrvixctlRun run = orvixctl.run(QStringList{"convert"} + options + QStringList{raw});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, output);

        // From standard input, into a file.
        const QString out = dir.filePath("out");
        run = orvixctl.run(QStringList{"convert"} + options + QStringList{"-o", out, "-"}, kRawFile);
        QCOMPARE(run.exitCode, 0);
        // With -o nothing may reach standard output, or a script that captures it would get the
        // data twice.
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(fileBytes(out), output);
    }

    // Without --rtc or --mid the per-user store decides, as in the utility.
    void convertFollowsTheStore()
    {
        QTemporaryDir dir;
        const QString raw = dir.filePath("scans.raw");
        QVERIFY(putFile(raw, kRawFile));
        Orvixctl orvixctl;
        // The store is looked up below configHome(), so the Orvixctl that runs the command has to
        // be the one whose folder is filled here, and the file must be in place before run().
        QVERIFY(QDir().mkpath(orvixctl.configHome() + "/Orvix850"));
        // The two values differ in case on purpose of the check: RTC=True switches the dates on,
        // while MID=true in lower case does not count as on. The expected output therefore has
        // dates but starts with the count line, not with "Machine ID:".
        QVERIFY(putFile(orvixctl.configHome() + "/Orvix850/Orvix850.conf", "[Data]\nRTC=True\nMID=true\n"));
        const OrvixctlRun run = orvixctl.run({"convert", raw});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.startsWith("2 record(s) received\r\n \r\n2012/05/07 09:03:00,ABC-12\r\n"));
    }

    void convertRefusesWhatCannotBeConverted()
    {
        QTemporaryDir dir;
        const QString raw = dir.filePath("bad.raw");
        // The literal is split after \x02 because a hex escape takes every hex digit that follows,
        // and A, B and 1 to 6 are all hex digits. STX, eight characters of machine ID and five of
        // count make 14 bytes, so the bad timestamp begins at offset 14 counted from 0, the number
        // in the expected message.
        QVERIFY(putFile(raw, "\x02"
                             "AB123456"
                             "00001"
                                 + QByteArray(1, '\x05') + "AAAAAAX" + kEnd + "\r\n"));
        OrvixctlRun run = Orvixctl().run({"convert", raw});
        QCOMPARE(run.exitCode, 2);
        // Nothing was converted before the error, so no partial header or count may have been
        // printed.
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(run.err,
                 "orvixctl: " + raw.toLocal8Bit() + ": the data does not start with a valid timestamp (byte 14)\n");

        // The file name stands in the message as the system error's subject, and the status is the
        // same 2 as for a file with bad contents.
        const QString missing = dir.filePath("missing.raw");
        run = Orvixctl().run({"convert", missing});
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.err, "orvixctl: " + missing.toLocal8Bit() + ": No such file or directory\n");
    }

    // A FIFO given as the output is written, not replaced by a file.
    void convertIntoAFifo()
    {
        QTemporaryDir dir;
        const QString raw = dir.filePath("scans.raw");
        QVERIFY(putFile(raw, kRawFile));
        const QString fifo = dir.filePath("fifo");
        // The reading end is set up before the program starts, since opening a FIFO for writing
        // blocks until there is a reader.
        TestFifo reader(fifo);
        QVERIFY(reader.isOpen());
        const OrvixctlRun run = Orvixctl().run({"convert", "--no-rtc", "--no-mid", "-o", fifo, raw});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(reader.received(), QByteArray("2 record(s) received\r\n \r\nABC-12\r\n7 \"BOX\",2\r\n\r\n"));
        // A program that writes a new file and renames it over the target would pass the exit
        // status check but leave a regular file here, and the reader would get nothing.
        QVERIFY(isFifo(fifo));
    }

    void convertOntoAFullDiskKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString raw = dir.filePath("scans.raw");
        QVERIFY(putFile(raw, kRawFile));
        const QString out = dir.filePath("out.txt");
        // The old contents are what the test is about: after a failed write they must still be
        // there, not a cut-off new version.
        QVERIFY(putFile(out, "old"));
        OrvixctlRun run;
        {
            // The limit passes on to the process.
            const FileSizeLimit full(20);
            run = Orvixctl().run({"convert", "--rtc", "--mid", "-o", out, raw});
        }
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.err,
                 "orvixctl: " + out.toLocal8Bit() + ": cannot be written: " + QByteArray(std::strerror(EFBIG)) + "\n");
        QCOMPARE(fileBytes(out), QByteArray("old"));
        // A temporary file left behind by the failed write would show in this list. The
        // parentheses are needed because the preprocessor does not see braces as grouping and
        // would split the macro's arguments at the comma.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"out.txt", "scans.raw"}));
    }

    void standardOutputFailure_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("pipe");
        QTest::addColumn<int>("reason");
        // "@raw" becomes the path of scans.raw in the test body, once the row's folder exists.
        const QStringList convert{"convert", "@raw"};
        const QStringList show{"settings", "show", kDefaults};
        // The enum travels through the table as an int, which QtTest can store without registering
        // a type; the test body casts it back.
        const auto noPipe = int(Orvixctl::ClosedPipe::No);
        const auto ignored = int(Orvixctl::ClosedPipe::SigpipeIgnored);
        // ENOSPC is what a write to a full device gives, EPIPE what a write to a pipe without a
        // reader gives once SIGPIPE is ignored. Both must end in status 2 with the system's own
        // words, for long output and for the help alike.
        QTest::newRow("convert onto a full disk") << convert << noPipe << ENOSPC;
        QTest::newRow("settings show onto a full disk") << show << noPipe << ENOSPC;
        QTest::newRow("help onto a full disk") << QStringList{"--help"} << noPipe << ENOSPC;
        QTest::newRow("convert into a closed pipe") << convert << ignored << EPIPE;
        QTest::newRow("settings show into a closed pipe") << show << ignored << EPIPE;
    }
    void standardOutputFailure()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, pipe);
        QFETCH(int, reason);
        QTemporaryDir dir;
        QVERIFY(putFile(dir.filePath("scans.raw"), kRawFile));
        arguments.replaceInStrings("@raw", dir.filePath("scans.raw"));
        Orvixctl orvixctl;
        // The two kinds of failure need different set-ups: a full device is given as the output
        // file, a closed pipe as a mode of the process. Making a device node usually needs
        // privileges, so the full-disk rows are skipped where the system refuses.
        if (pipe == int(Orvixctl::ClosedPipe::No)) {
            // A shell's "> /dev/full", on a node of the test's own.
            if (!makeFullNode(dir.filePath("full")))
                QSKIP("the system refuses to make a device node here");
            orvixctl.setOutputFile(dir.filePath("full"));
        } else
            orvixctl.setClosedPipe(Orvixctl::ClosedPipe(pipe));
        const OrvixctlRun run = orvixctl.run(arguments);
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.err, "orvixctl: standard output: " + QByteArray(std::strerror(reason)) + "\n");
    }

    // A closed pipe still ends the program by SIGPIPE, as a shell pipeline expects.
    void closedPipeKeepsSigpipe()
    {
        Orvixctl orvixctl;
        // The counterpart of the SigpipeIgnored rows above: with the default action the signal
        // ends the process before write() can return EPIPE, so no message can be printed and
        // standard error must be empty.
        orvixctl.setClosedPipe(Orvixctl::ClosedPipe::SigpipeDefault);
        const OrvixctlRun run = orvixctl.run({"settings", "show", kDefaults});
        QVERIFY(run.crashed);
        QCOMPARE(run.err, QByteArray());
    }

    void settingsFromStandardInput()
    {
        // The file route is the reference: the same bytes through "-" must print the same text, so
        // the source of the settings leaves no trace in the output.
        const OrvixctlRun fromFile = Orvixctl().run({"settings", "show", kDefaults});
        const OrvixctlRun fromInput = Orvixctl().run({"settings", "show", "-"}, fileBytes(kDefaults));
        QCOMPARE(fromInput.exitCode, 0);
        QCOMPARE(fromInput.out, fromFile.out);

        QTemporaryDir dir;
        QByteArray changed = fileBytes(kDefaults);
        // Offset 181 is byte 57, the buzzer pitch. The digits are hex, so "10" is 16 in the diff,
        // and the default it replaces, shown as 22, is hex 16.
        changed.replace(51 * 3 + 1 + 3 * 9, 2, "10");
        QVERIFY(putFile(dir.filePath("changed.msr"), changed));
        OrvixctlRun diff = Orvixctl().run({"settings", "diff", "-", dir.filePath("changed.msr")}, fileBytes(kDefaults));
        // Status 1 means that the files differ, as with diff; 2 is kept for errors.
        QCOMPARE(diff.exitCode, 1);
        QCOMPARE(diff.out, QByteArray("General Parameter / Buzzer Pitch: 22 -> 16\n"));
        // "-" is tried in the second place too. Both sides now hold the changed bytes, so the
        // answer is "no difference", status 0.
        diff = Orvixctl().run({"settings", "diff", dir.filePath("changed.msr"), "-"}, changed);
        QCOMPARE(diff.exitCode, 0);

        // Standard input has no file name, so the message calls it "standard input" where a path
        // would otherwise stand.
        const OrvixctlRun wrong = Orvixctl().run({"settings", "show", "-"}, "too short");
        QCOMPARE(wrong.exitCode, 2);
        QCOMPARE(wrong.err,
                 QByteArray("orvixctl: standard input: not a settings file: it must be exactly 408 characters long\n"));
    }

    // Qt's "Inappropriate ioctl for device" says nothing to a user who named the wrong file.
    void portThatIsNoSerialDevice()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("ttyX");
        QVERIFY(putFile(file, "not a port"));
        // The path exists and can be opened, so the failure comes from what kind of file it is.
        // The newline on standard input is there as an empty password line, so the run does not
        // end for want of one.
        const OrvixctlRun run = Orvixctl().run({"upload", "--port", file}, "\n");
        // 4 is the status of a port that cannot be used, as against 2 for a settings or data file
        // that is wrong.
        QCOMPARE(run.exitCode, 4);
        QCOMPARE(run.err, "orvixctl: cannot open " + file.toLocal8Bit() + ": not a serial device\n");
        // The file named by mistake must keep its contents: nothing meant for a scanner may be
        // written into it.
        QCOMPARE(fileBytes(file), QByteArray("not a port"));
    }

    void settingsShow()
    {
        const OrvixctlRun text = Orvixctl().run({"settings", "show", kDefaults});
        QCOMPARE(text.exitCode, 0);
        // Each piece carries its line ends, so a heading is tied to the value that must follow it
        // directly, and "Buzzer Pitch: 22" cannot be satisfied by 220.
        for (const char *line :
             {"Barcode / Code 39 / Code 32\n  Code 39 / Enable: on\n", "Barcode / Interleaved 2 of 5\n  Enable: off\n",
              "  Uset Define Length Setting: 043000\n",
              "General Parameter\n  Buzzer Pitch: 22\n  Buzzer Duration: 30\n",
              "Scan Mode\n  Scan Mode: Mode 0 (byte 93 = 0)\n", "Bytes no page owns\n  Byte 0: 00\n"})
            QVERIFY2(text.out.contains(line), line);

        const OrvixctlRun json = Orvixctl().run({"settings", "show", "--json", kDefaults});
        QCOMPARE(json.exitCode, 0);
        const QJsonObject all = QJsonDocument::fromJson(json.out).object();
        // The JSON keeps types where the text has words: on and off become true and false, a
        // number stays a number, and a byte that no page owns is a string of two hex digits.
        QCOMPARE(all.value("Barcode").toObject().value("Code 128").toObject().value("Enable"), QJsonValue(true));
        QCOMPARE(all.value("General Parameter").toObject().value("Buzzer Pitch"), QJsonValue(22));
        QCOMPARE(all.value("Bytes no page owns").toObject().value("Byte 127"), QJsonValue("00"));
        // The same settings in both forms.
        int lines = 0;
        // A value line in the text is indented by two blanks and a heading is not, so counting the
        // indented lines counts the settings shown.
        for (const QByteArray &line : text.out.split('\n'))
            lines += line.startsWith("  ") ? 1 : 0;
        // "image" is the whole file as bare hex digits: 128 bytes of two digits make 256, without
        // the '>', commas and line ends that bring the file to 408.
        QCOMPARE(all.value("image").toString().size(), 256);
        // The text marks a setting that cannot be changed with "(fixed)". The JSON has no such
        // mark, just the plain value.
        QVERIFY(text.out.contains("Barcode / CODE 4\n  Enable: on (fixed)\n"));
        QVERIFY(text.out.contains("  Code 4: off (fixed)\n"));
        QCOMPARE(all.value("Barcode").toObject().value("CODE 4").toObject().value("Enable"), QJsonValue(true));
        QJsonObject pages = all;
        // "image" has no line of its own in the text, so it does not take part in the comparison
        // of counts.
        pages.remove("image");
        int values = 0;
        // A page holds either values directly, as "General Parameter" does, or groups of values,
        // as "Barcode" does. A group adds the number of its fields and a direct value adds 1; the
        // sum must match the indented lines, so neither form may leave a setting out.
        for (const QJsonValue &page : pages) {
            for (const QJsonValue &entry : page.toObject())
                values += entry.isObject() ? int(entry.toObject().size()) : 1;
        }
        QCOMPARE(values, lines);
    }

    void settingsDiff()
    {
        QTemporaryDir dir;
        QByteArray changed = fileBytes(kDefaults);
        // Byte 2 (Code 39 and Interleaved 2 of 5 enables) and byte 57 (the buzzer pitch).
        changed.replace(1 + 3 * 2, 2, "F2");
        changed.replace(51 * 3 + 1 + 3 * 9, 2, "10");
        QVERIFY(putFile(dir.filePath("changed.msr"), changed));

        OrvixctlRun run = Orvixctl().run({"settings", "diff", kDefaults, dir.filePath("changed.msr")});
        QCOMPARE(run.exitCode, 1);
        // A diff line is the heading and the label of settings show joined by " / ". Names may
        // hold that separator themselves: the heading "Barcode / Code 39 / Code 32" and the label
        // "Code 39 / Enable" make the first line, so it cannot be split back at the slashes.
        QCOMPARE(run.out, QByteArray("Barcode / Code 39 / Code 32 / Code 39 / Enable: on -> off\n"
                                     "Barcode / Interleaved 2 of 5 / Enable: off -> on\n"
                                     "General Parameter / Buzzer Pitch: 22 -> 16\n"));
        // A file compared with itself gives status 0 and no output, so a script can go by the
        // status alone.
        run = Orvixctl().run({"settings", "diff", kDefaults, kDefaults});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QByteArray());
    }

    // show --json piped into apply gives the file back byte for byte; a refused patch writes nothing.
    void settingsApply()
    {
        QTemporaryDir dir;
        QByteArray random = fileBytes(kDefaults);
        // The contents are not random but the same in each run, so a failure can be repeated. The
        // step of 7 has no factor in common with 16, so the digits run through all sixteen values:
        // index 1 gives (7 + 3) % 16 = 10, an 'A', and index 2 gives 17 % 16 = 1, so byte 0 is A1.
        // The '>', commas and line ends stay, or the file would not count as a settings file.
        for (int n = 0; n < random.size(); ++n) {
            if (random.at(n) != '>' && random.at(n) != ',' && random.at(n) != '\r' && random.at(n) != '\n')
                random[n] = "0123456789ABCDEF"[(n * 7 + 3) % 16];
        }
        QVERIFY(putFile(dir.filePath("random.msr"), random));
        const Orvixctl orvixctl;
        // The defaults alone would not prove much, as a command that filled gaps with default
        // values could still return them. The second file has bytes that can come from nowhere but
        // the JSON, those that no page owns included.
        for (const QString &file : {kDefaults, dir.filePath("random.msr")}) {
            const OrvixctlRun shown = orvixctl.run({"settings", "show", "--json", file});
            QCOMPARE(shown.exitCode, 0);
            // The first pass creates back.msr and the second has to replace it, so writing over an
            // existing file is covered as well.
            const OrvixctlRun applied =
                orvixctl.run({"settings", "apply", "-", "-o", dir.filePath("back.msr")}, shown.out);
            QVERIFY2(applied.exitCode == 0, applied.err.constData());
            QCOMPARE(fileBytes(dir.filePath("back.msr")), fileBytes(file));
        }

        // 300 does not fit the one byte the setting is stored in. The message names the setting by
        // its full path and gives the range.
        QVERIFY(putFile(dir.filePath("patch.json"), R"({"General Parameter":{"Buzzer Pitch":300}})"));
        QVERIFY(putFile(dir.filePath("kept.msr"), "what was there"));
        const OrvixctlRun refused =
            orvixctl.run({"settings", "apply", dir.filePath("patch.json"), "-o", dir.filePath("kept.msr")});
        QCOMPARE(refused.exitCode, 2);
        QVERIFY2(refused.err.contains("General Parameter / Buzzer Pitch: Value must be 0~255"),
                 refused.err.constData());
        // A refused patch is tried against both kinds of target: a file that exists keeps its
        // contents, and one that does not, new.msr below, is not created, not even empty.
        QCOMPARE(fileBytes(dir.filePath("kept.msr")), QByteArray("what was there"));
        const OrvixctlRun fresh =
            orvixctl.run({"settings", "apply", dir.filePath("patch.json"), "-o", dir.filePath("new.msr")});
        QCOMPARE(fresh.exitCode, 2);
        QVERIFY(!QFile::exists(dir.filePath("new.msr")));

        // With --base the patch is laid over random.msr, so each setting that the patch does not
        // name must come from there. The diff against that same base must then be a single line.
        QVERIFY(putFile(dir.filePath("patch.json"), R"({"Scan Mode":{"Scan Mode":"Mode 1"}})"));
        const OrvixctlRun changed = orvixctl.run({"settings", "apply", dir.filePath("patch.json"), "--base",
                                                  dir.filePath("random.msr"), "-o", dir.filePath("mode.msr")});
        QCOMPARE(changed.exitCode, 0);
        const OrvixctlRun diff =
            orvixctl.run({"settings", "diff", dir.filePath("random.msr"), dir.filePath("mode.msr")});
        QCOMPARE(diff.out.count('\n'), 1);
        QVERIFY2(diff.out.startsWith("Scan Mode / Scan Mode: "), diff.out.constData());
        // The mode's number is not the value stored: "Mode 1" is kept as 2 in byte 93, while Mode
        // 0 is kept as 0 in the defaults. Both the name and the byte are shown.
        QVERIFY(diff.out.endsWith("-> Mode 1 (byte 93 = 2)\n"));
    }

    void badFilesAndUsage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("message");
        // The test body puts paths in for "@short" and "@out". The messages are parts of standard
        // error, not the whole, so these rows hold when the wording around them changes.
        QTest::newRow("wrong-length settings file") << QStringList{"settings", "show", "@short"} << QByteArray("408");
        QTest::newRow("diff of one file")
            << QStringList{"settings", "diff", "@short"} << QByteArray("missing argument");
        // The port is a valid COM number, so it is the file that has to stop the command, before
        // the port is tried.
        QTest::newRow("transmit of a wrong-length file")
            << QStringList{"transmit", "@short", "--yes", "--port", "1"} << QByteArray("408");
        // Standard input cannot give both the settings and the password, so with "-" as the file
        // the password has to come from elsewhere.
        QTest::newRow("transmit from standard input without a password file")
            << QStringList{"transmit", "-", "--yes", "--port", "1"} << QByteArray("--password-file");
        QTest::newRow("apply without -o")
            << QStringList{"settings", "apply", "@short"} << QByteArray("-o OUT is required");
        QTest::newRow("apply of what is not JSON")
            << QStringList{"settings", "apply", "@short", "-o", "@out"} << QByteArray("not a JSON object");
        QTest::newRow("COM number out of range") << QStringList{"upload", "--port", "17"} << QByteArray("1 to 16");
        // The upload of several scanners cannot share one output, so more than one port calls for
        // a folder.
        QTest::newRow("several ports without a folder")
            << QStringList{"upload", "--port", "1", "--port", "2"} << QByteArray("--out-dir");
        QTest::newRow("a file after a form with a folder")
            << QStringList{"upload", "--port", "1", "--out-dir", "@out", "--csv", "x.csv"}
            << QByteArray("unexpected argument 'x.csv': --csv takes no file with --out-dir");
        // --rtc and --no-rtc do not override each other by order; giving both is an error.
        QTest::newRow("both forms of a flag")
            << QStringList{"convert", "--rtc", "--no-rtc", "x"} << QByteArray("exclude each other");
        // A password on the command line can be read by every user of the machine.
        QTest::newRow("no password option") << QStringList{"upload", "--port", "1", "--password", "secret"}
                                            << QByteArray("unknown option '--password'");
    }
    void badFilesAndUsage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, message);
        QTemporaryDir dir;
        // 407 characters is one short of the 408 required, and zeros are valid hex digits, so the
        // length is what is wrong first. The same file serves as "not JSON" for apply.
        QVERIFY(putFile(dir.filePath("short.msr"), QByteArray(407, '0')));
        arguments.replaceInStrings("@short", dir.filePath("short.msr"));
        arguments.replaceInStrings("@out", dir.filePath("out.msr"));
        const OrvixctlRun run = Orvixctl().run(arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(message), run.err.constData());
    }

    // Input that is not what it is taken for is refused, with status 2, before anything is written:
    // never read as zeros or as an empty upload. "@x" are files of the test's folder; the
    // message is the whole of standard error.
    void badInputIsRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("message");
        // Characters are counted from 1 in the message: the test spoils index 4, the fifth
        // character.
        const QByteArray notHex = ": not a settings file: character 5 is not a hex digit\n";
        QTest::newRow("settings show of a file with a non-hex digit")
            << QStringList{"settings", "show", "@nothex.msr"} << "orvixctl: @nothex.msr" + notHex;
        // An argument starting with "<@" is not passed on. The test body reads the named file and
        // gives its bytes as standard input, like a shell's "<".
        QTest::newRow("settings show of non-hex from standard input")
            << QStringList{"settings", "show", "-", "<@nothex.msr"} << "orvixctl: standard input" + notHex;
        // The first file is good, so the message must name the second one and not merely the
        // command.
        QTest::newRow("settings diff, the second file")
            << QStringList{"settings", "diff", kDefaults, "@nothex.msr"} << "orvixctl: @nothex.msr" + notHex;
        QTest::newRow("settings apply --base")
            << QStringList{"settings", "apply", "@patch.json", "--base", "@nothex.msr", "-o", "@out"}
            << "orvixctl: @nothex.msr" + notHex;
        // The port does not exist, and trying to open it would end with status 4. Status 2 with
        // the file's message shows that the file is checked first.
        QTest::newRow("transmit, before the port")
            << QStringList{"transmit",          "@nothex.msr",     "--yes",      "--port",
                           "/nonexistent/ttyX", "--password-file", "@patch.json"}
            << "orvixctl: @nothex.msr" + notHex;
        QTest::newRow("convert of an empty file")
            << QStringList{"convert", "-o", "@out", "@empty.raw"}
            << QByteArray("orvixctl: @empty.raw: not an upload: the file is empty\n");
        QTest::newRow("convert of random bytes")
            << QStringList{"convert", "--csv", "-o", "@out", "@random.raw"}
            << QByteArray("orvixctl: @random.raw: not an upload: it does not start with STX\n");
        QTest::newRow("convert of a settings file")
            << QStringList{"convert", "-o", "@out", kDefaults}
            << "orvixctl: " + kDefaults.toLocal8Bit() + ": not an upload: it does not start with STX\n";
        QTest::newRow("convert of a header cut short")
            << QStringList{"convert", "-o", "@out", "@short.raw"}
            << QByteArray("orvixctl: @short.raw: not an upload: no five-digit record count after the machine ID\n");
        QTest::newRow("apply of a key given twice")
            << QStringList{"settings", "apply", "@twice.json", "-o", "@out"}
            << QByteArray("orvixctl: @twice.json: General Parameter / Buzzer Pitch: the key is given twice; "
                          "nothing written\n");
        // One of the two keys is written with an escape, so comparing the raw text of the keys
        // would miss that they are equal. They must be compared after decoding, and at each depth
        // of the object.
        QTest::newRow("apply of a key given twice, deeper and escaped")
            << QStringList{"settings", "apply", "@twice-escaped.json", "-o", "@out"}
            << QByteArray("orvixctl: @twice-escaped.json: Barcode / UPC-A / Enable: the key is given twice; "
                          "nothing written\n");
        // The position can be traced: in the third line four blanks, the brace, the key with its
        // quotes, the colon, a blank and the number fill columns 1 to 23. The braces at 24 and 25
        // close the two objects, so the one at 26 is one too many.
        QTest::newRow("apply of a JSON syntax error")
            << QStringList{"settings", "apply", "@syntax.json", "-o", "@out"}
            << QByteArray("orvixctl: @syntax.json: not a JSON object: line 3, column 26: garbage at the end of the "
                          "document\n");
        // Each value is valid alone, but the two settings share storage, so one of them would be
        // lost. Apply notices this by comparing what the pages would hold with what the patch
        // asked for, and names the setting that would not come out as asked.
        QTest::newRow("apply of one bit given two values")
            << QStringList{"settings", "apply", "@sharedbit.json", "-o", "@out"}
            << QByteArray("orvixctl: Barcode / EAN-13/ JAN-13 / Enable: the pages would keep false, not true "
                          "(another setting of the patch shares its bits, or the page does not store it); nothing "
                          "written\n");
        const QByteArray notRegular = ": not a regular file: ";
        QTest::newRow("settings show of a FIFO")
            << QStringList{"settings", "show", "@fifo"} << "orvixctl: @fifo" + notRegular + "a FIFO\n";
        QTest::newRow("settings diff of a folder") << QStringList{"settings", "diff", kDefaults, "@folder.msr"}
                                                   << "orvixctl: @folder.msr" + notRegular + "a folder\n";
        // A FIFO may block its reader for ever, so what kind of file it is has to be found out
        // before it is read. The --base file is held to this just like the main one.
        QTest::newRow("settings apply --base of a FIFO")
            << QStringList{"settings", "apply", "@patch.json", "--base", "@fifo", "-o", "@out"}
            << "orvixctl: @fifo" + notRegular + "a FIFO\n";
        QTest::newRow("transmit of a FIFO, before the port")
            << QStringList{"transmit",          "@fifo",           "--yes",      "--port",
                           "/nonexistent/ttyX", "--password-file", "@patch.json"}
            << "orvixctl: @fifo" + notRegular + "a FIFO\n";
        QTest::newRow("a settings file of a megabyte, not read to its end")
            << QStringList{"settings", "show", "@big.msr"}
            << QByteArray("orvixctl: @big.msr: not a settings file: it must be exactly 408 characters long\n");
        QTest::newRow("apply of a patch over its limit")
            << QStringList{"settings", "apply", "@big.json", "-o", "@out"}
            << QByteArray("orvixctl: @big.json: larger than 1 MB (1048576 bytes), the most a patch may hold\n");
        // 16777218 is 16 * 1024 * 1024 for the upload plus 2 for CR LF.
        QTest::newRow("convert of a raw data file over the upload's limit")
            << QStringList{"convert", "-o", "@out", "@big.raw"}
            << QByteArray("orvixctl: @big.raw: larger than 16777218 bytes, the most a raw data file holds (an upload "
                          "of 16 MB and CR LF)\n");
        QTest::newRow("ports --map of a regular file")
            << QStringList{"ports", "--map", "1", "@patch.json"}
            << QByteArray("orvixctl: ports: @patch.json: not a serial device\nTry 'orvixctl ports --help'.\n");
        QTest::newRow("ports --map of a FIFO")
            << QStringList{"ports", "--map", "1", "@fifo"}
            << QByteArray("orvixctl: ports: @fifo: not a serial device\nTry 'orvixctl ports --help'.\n");
    }
    void badInputIsRefused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, message);
        QTemporaryDir dir;
        QByteArray notHex = fileBytes(kDefaults);
        // This gives the "character 5" of the expected messages. The length stays 408, so the
        // length check lets the file pass and the digit check has to catch it.
        notHex[4] = 'G'; // the first digit of byte 1
        QVERIFY(putFile(dir.filePath("nothex.msr"), notHex));
        QVERIFY(putFile(dir.filePath("patch.json"), R"({"General Parameter":{"Buzzer Pitch":10}})"));
        QVERIFY(putFile(dir.filePath("empty.raw"), QByteArray()));
        // The explicit size fixes what is written at 11 bytes. The first is not 0x02, which is
        // enough for the refusal, and the commas and CRs after it must not lead the reader to take
        // the rest for records.
        QVERIFY(putFile(dir.filePath("random.raw"), QByteArray("\x7f\x45\x4c\x46\x01\x9c\xff,\r,\r", 11)));
        // The ID is complete with its eight characters, but the 'x' in the third place breaks the
        // run of five digits, so the count is what is reported.
        QVERIFY(putFile(dir.filePath("short.raw"), "\x02"
                                                   "AB123456"
                                                   "00x03\r\n"));
        // A plain QJsonDocument accepts a repeated key and keeps one value without saying so, so
        // the program needs a check of its own to find this.
        QVERIFY(putFile(dir.filePath("twice.json"),
                        R"({"General Parameter":{"Buzzer Pitch":10,"Buzzer Duration":3,"Buzzer Pitch":12}})"));
        QVERIFY(putFile(dir.filePath("twice-escaped.json"),
                        R"({"Barcode":{"UPC-A":{"Enable":true,"ADD-ON 2/5":false,"En\u0061ble":true}}})"));
        QVERIFY(putFile(dir.filePath("syntax.json"), "{\n  \"General Parameter\":\n    {\"Buzzer Pitch\": 10}}}\n"));
        QVERIFY(putFile(dir.filePath("sharedbit.json"),
                        R"({"Barcode":{"EAN-13/ JAN-13":{"Enable":true},"UPC-A":{"Enable":false}}})"));
        // The object must live until the run is over, as it holds the FIFO that the "@fifo" rows
        // name.
        TestFifo fifo(dir.filePath("fifo"));
        QVERIFY(QDir().mkpath(dir.filePath("folder.msr")));
        // Only where a row names them: a raw file one byte over the limit is large.
        if (arguments.contains("@big.msr"))
            QVERIFY(putFile(dir.filePath("big.msr"), QByteArray(1024 * 1024, '0')));
        // The file is "{}" and blanks, which is valid JSON, so its size is the one thing wrong
        // with it: 2 + 1048576 bytes, two above the limit. big.raw likewise starts as a good
        // upload and is filled up to 16777219 bytes, one above its limit.
        if (arguments.contains("@big.json"))
            QVERIFY(putFile(dir.filePath("big.json"), "{}" + QByteArray(1024 * 1024, ' ')));
        if (arguments.contains("@big.raw"))
            QVERIFY(
                putFile(dir.filePath("big.raw"), kRawFile + QByteArray(16 * 1024 * 1024 + 3 - kRawFile.size(), 'A')));
        QByteArray input;
        // This loop takes out the "<@" arguments and the next one turns "@" names into paths. The
        // argument is cleared first and removed after the loop, since removing it here would
        // invalidate the iteration.
        for (QString &argument : arguments) {
            if (argument.startsWith(QLatin1String("<@"))) {
                input = fileBytes(dir.filePath(argument.mid(2)));
                argument.clear();
            }
        }
        // A null QString equals an empty one, so this drops empty arguments too. A row of this
        // table therefore cannot pass "" to the program; optionValues() can.
        arguments.removeAll(QString());
        for (QString &argument : arguments) {
            if (argument.startsWith(QLatin1Char('@')))
                argument = dir.filePath(argument.mid(1));
        }
        // The messages quote paths as bytes, so the folder goes in with the local encoding, not as
        // a QString.
        message.replace("@", dir.path().toLocal8Bit() + "/");
        // The listing is taken after the inputs are made and just before the run, so a difference
        // afterwards is something the program left behind.
        const QStringList before = filesIn(dir.path());
        const Orvixctl orvixctl;
        const OrvixctlRun run = orvixctl.run(arguments, input);
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.err, message);
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(filesIn(dir.path()), before);
        // A refused command must not leave a settings store in the user's folder either; merely
        // reading the store may not create it.
        QVERIFY(!QFile::exists(orvixctl.configHome() + "/Orvix850/Orvix850.conf"));
    }

    // An endless standard input is read only as far as the limit, then refused: never held whole.
    void endlessInputIsBounded_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("message");
        const QByteArray notSettings = "orvixctl: standard input: not a settings file: it must be exactly 408 "
                                       "characters long\n";
        QTest::newRow("settings show") << QStringList{"settings", "show", "-"} << notSettings;
        QTest::newRow("settings diff") << QStringList{"settings", "diff", kDefaults, "-"} << notSettings;
        QTest::newRow("settings apply")
            << QStringList{"settings", "apply", "-", "-o", "@out"}
            << QByteArray("orvixctl: standard input: larger than 1 MB (1048576 bytes), the most a patch may hold\n");
        QTest::newRow("convert") << QStringList{"convert", "-o", "@out", "-"}
                                 << QByteArray("orvixctl: standard input: larger than 16777218 bytes, the most a raw "
                                               "data file holds (an upload of 16 MB and CR LF)\n");
    }
    void endlessInputIsBounded()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, message);
        QTemporaryDir dir;
        arguments.replaceInStrings("@", dir.path() + "/");
        // Orvixctl's run() takes standard input as bytes, which cannot be endless, so the process
        // is set up by hand here, with the same environment as the other tests.
        QProcess process;
        process.setProcessEnvironment(Orvixctl().environment());
        // As a shell's "< /dev/zero": read only, never written.
        process.setStandardInputFile(QStringLiteral("/dev/zero"));
        process.start(QStringLiteral(ORVIX_BIN_DIR "/orvixctl"), arguments);
        // If the input were read without a limit, the process would not finish and this wait would
        // fail at the time-out. The destructor of QProcess then kills it.
        QVERIFY(process.waitForFinished(Orvixctl::kTimeoutMs));
        // Checked before the exit code, which has no meaning for a process that was ended by a
        // signal, such as one stopped for using too much memory.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.readAllStandardError(), message);
        QCOMPARE(process.exitCode(), 2);
        // The folder started out empty, so a file here would mean that the output was opened
        // before the input had been accepted.
        QCOMPARE(filesIn(dir.path()), QStringList());
    }

    // An option's value: the next argument unless that begins with "--", or joined by "=".
    void optionValues_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("message");
        // Were the next option taken as the value, the upload would go to a file called
        // "--password-file" and the password file would become a stray argument. The message gives
        // the "=" form for the rare case where such a name is meant.
        QTest::newRow("a value that is the next option")
            << QStringList{"upload", "--text", "--password-file", "@pw", "--port", "1"} << 2
            << QByteArray("orvixctl: upload: option '--text' needs a value, not '--password-file' (write "
                          "--text=--password-file if that is the value)\nTry 'orvixctl upload --help'.\n");
        QTest::newRow("a value that is the next option, single dash")
            << QStringList{"convert", "-o", "--csv", "@scans.raw"} << 2
            << QByteArray("orvixctl: convert: option '-o' needs a value, not '--csv' (write -o=--csv if that is the "
                          "value)\nTry 'orvixctl convert --help'.\n");
        QTest::newRow("no value at the end")
            << QStringList{"convert", "@scans.raw", "-o"} << 2
            << QByteArray("orvixctl: convert: option '-o' needs a value\nTry 'orvixctl convert --help'.\n");
        QTest::newRow("a flag given a value")
            << QStringList{"convert", "--csv=yes", "@scans.raw"} << 2
            << QByteArray("orvixctl: convert: option '--csv' takes no value\nTry 'orvixctl convert --help'.\n");
        QTest::newRow("--json given a value")
            << QStringList{"transmit", "--json=yes", "@patch.json", "--port", "1"} << 2
            << QByteArray("orvixctl: transmit: option '--json' takes no value\nTry 'orvixctl transmit --help'.\n");
        QTest::newRow("--json with the upload on standard output")
            << QStringList{"upload", "--json", "--port", "1", "--password-file", "@pw"} << 2
            << QByteArray("orvixctl: upload: --json puts the summary on standard output; write the upload to "
                          "files\nTry 'orvixctl upload --help'.\n");
        QTest::newRow("--quiet given a value")
            << QStringList{"clock", "--quiet=yes", "--port", "1"} << 2
            << QByteArray("orvixctl: clock: option '--quiet' takes no value\nTry 'orvixctl clock --help'.\n");
        // --quiet holds back remarks, not errors: a wrong command line and, in the next row, a
        // port that does not open are still reported.
        QTest::newRow("--quiet leaves usage errors said")
            << QStringList{"erase", "--quiet"} << 2
            << QByteArray("orvixctl: erase: --port is required\nTry 'orvixctl erase --help'.\n");
        // A missing device in the test's folder: the port's lock file is named from the path, so no
        // other test shares it.
        QTest::newRow("--quiet leaves a port that cannot be opened said")
            << QStringList{"clock", "--quiet", "--port", "@ttyX", "--password-file", "@pw"} << 4
            << QByteArray("orvixctl: cannot open @ttyX: no such device\n");
        // The "=" form lets the value through. The complaint about a missing file called
        // "--odd-name" shows that it was taken as the base file's name.
        QTest::newRow("a value beginning with -- written with =")
            << QStringList{"settings", "apply", "@patch.json", "--base=--odd-name", "-o", "@out"} << 2
            << QByteArray("orvixctl: --odd-name: No such file or directory\n");
        QTest::newRow("an empty value written with =")
            << QStringList{"settings", "apply", "@patch.json", "--base=", "-o", "@out"} << 2
            << QByteArray("orvixctl: settings apply: option '--base' needs a value\nTry 'orvixctl settings apply "
                          "--help'.\n");
        // An empty value counts as none in both forms, so a shell variable that is unset cannot
        // silently turn --base off.
        QTest::newRow("an empty value")
            << QStringList{"settings", "apply", "@patch.json", "--base", "", "-o", "@out"} << 2
            << QByteArray("orvixctl: settings apply: option '--base' needs a value\nTry 'orvixctl settings apply "
                          "--help'.\n");
        // A single dash does not begin with "--", so it can be a value, and as an output it means
        // standard output. Standard output itself is not compared for this row.
        QTest::newRow("- is a value") << QStringList{"convert", "--no-rtc", "--no-mid", "-o", "-", "@scans.raw"} << 0
                                      << QByteArray();
        QTest::newRow("the value joined, with the double dash")
            << QStringList{"convert", "--no-rtc", "--no-mid", "--o=@out", "@scans.raw"} << 0 << QByteArray();
        // The rule looks for two dashes, so "-h" after -o is a file name. Had it been read as the
        // help, the status would be 0; instead the missing input file is reported.
        QTest::newRow("-h as a value is the value, not the help")
            << QStringList{"convert", "-o", "-h", "@missing.raw"} << 2
            << QByteArray("orvixctl: @missing.raw: No such file or directory\n");
        QTest::newRow("-- ends the options") << QStringList{"settings", "show", "--", "--json"} << 2
                                             << QByteArray("orvixctl: --json: No such file or directory\n");
    }
    void optionValues()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, message);
        QTemporaryDir dir;
        QVERIFY(putFile(dir.filePath("scans.raw"), kRawFile));
        QVERIFY(putFile(dir.filePath("pw"), "ab12\n"));
        QVERIFY(putFile(dir.filePath("patch.json"), "{}"));
        // Paths go into the arguments and the message alike, so rows can quote a path that is not
        // known until now.
        arguments.replaceInStrings("@", dir.path() + "/");
        message.replace("@", dir.path().toLocal8Bit() + "/");
        const OrvixctlRun run = Orvixctl().run(arguments);
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(run.err, message);
        // Just the row that joins the value to "--o" matches here. The contents prove that "--o="
        // names the same output as "-o".
        if (arguments.contains("--o=" + dir.filePath("out")))
            QCOMPARE(fileBytes(dir.filePath("out")),
                     QByteArray("2 record(s) received\r\n \r\nABC-12\r\n7 \"BOX\",2\r\n\r\n"));
    }

    // The summaries for scripts: every field of the schema in every object, null where it does not
    // apply, the port by its one label and the times in ISO 8601 with their offset.
    void jsonSummaries_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QJsonObject>("expected");
        // The offset of 3600 seconds is fixed, so the expected "+01:00" does not depend on the
        // time zone of the machine that runs the tests.
        const QDateTime at(QDate(2026, 12, 31), QTime(8, 41, 7), Qt::OffsetFromUTC, 3600);
        // The two kinds of port: one given as a COM number, labelled "COM3" whatever device it
        // maps to, and one given as a path, with 0 for the number, whose label is the path itself.
        const PortTarget com3{"3", "/dev/ttyS2", 3};
        const PortTarget path{"/dev/ttyUSB0", "/dev/ttyUSB0", 0};

        JsonSummary upload = summaryOn("upload", com3);
        upload.time = at;
        upload.machineId = "ORVIX001";
        upload.records = 500;
        upload.headerCount = 500;
        upload.files = QStringList{"/srv/scans/COM3-ORVIX001.raw"};
        upload.erased = true;
        QTest::newRow("upload, erased") << jsonLine(upload)
                                        << QJsonObject{{"command", "upload"},
                                                       {"event", QJsonValue::Null},
                                                       {"port", "COM3"},
                                                       {"device", "/dev/ttyS2"},
                                                       {"machineId", "ORVIX001"},
                                                       {"status", "done"},
                                                       {"exitStatus", 0},
                                                       {"time", "2026-12-31T08:41:07+01:00"},
                                                       {"records", 500},
                                                       {"headerCount", 500},
                                                       {"files", QJsonArray{"/srv/scans/COM3-ORVIX001.raw"}},
                                                       {"erased", true},
                                                       {"notErased", QJsonValue::Null},
                                                       {"driftSeconds", QJsonValue::Null}};
        // jsonLine() has already turned the object into bytes for the row above, so changing it
        // here affects the new row alone. What is not set again carries over, such as the header
        // count of 500 against which 300 records are incomplete.
        upload.status = ExitStatus::Incomplete;
        upload.records = 300;
        upload.erased = false;
        upload.notErased = "the upload is incomplete: 300 of 500 records";
        QTest::newRow("upload, incomplete and not erased")
            << jsonLine(upload)
            << QJsonObject{{"status", "incomplete"}, {"exitStatus", 5},
                           {"records", 300},         {"headerCount", 500},
                           {"erased", false},        {"notErased", "the upload is incomplete: 300 of 500 records"}};
        JsonSummary kept = summaryOn("upload", path);
        kept.time = at.toUTC();
        kept.records = 0;
        kept.headerCount = 0;
        // A list that is set but empty is written as [], meaning that files were asked about and
        // none was written. The transmit below leaves it unset and gets null, meaning that the
        // field does not apply. "erased" makes the same distinction between false and null.
        kept.files = QStringList{};
        kept.status = ExitStatus::PortError;
        QTest::newRow("upload, no erase asked, nothing written")
            << jsonLine(kept)
            << QJsonObject{{"port", "/dev/ttyUSB0"},    {"device", "/dev/ttyUSB0"}, {"machineId", QJsonValue::Null},
                           {"status", "port-error"},    {"exitStatus", 4},          {"files", QJsonArray{}},
                           {"erased", QJsonValue::Null}};

        JsonSummary transmit = summaryOn("transmit", com3);
        transmit.time = at;
        transmit.status = ExitStatus::Refused;
        QTest::newRow("transmit, refused") << jsonLine(transmit)
                                           << QJsonObject{{"command", "transmit"},
                                                          {"status", "refused"},
                                                          {"exitStatus", 1},
                                                          {"records", QJsonValue::Null},
                                                          {"files", QJsonValue::Null}};
        JsonSummary erase = summaryOn("erase", path);
        erase.time = at;
        erase.status = ExitStatus::NoAnswer;
        erase.erased = false;
        erase.notErased = "/dev/ttyUSB0: no answer to the erase command within 10 s";
        QTest::newRow("erase, no answer")
            << jsonLine(erase) << QJsonObject{{"status", "no-answer"}, {"exitStatus", 3}, {"erased", false}};
        JsonSummary clock = summaryOn("clock", com3);
        clock.time = at;
        clock.computerTime = at;
        clock.scannerTime = at.addSecs(5);
        // The scanner's clock is 5 seconds ahead of the computer's and the drift is positive, so
        // the sign is that of scanner time minus computer time.
        clock.driftSeconds = 5;
        QTest::newRow("clock") << jsonLine(clock)
                               << QJsonObject{{"command", "clock"},
                                              {"driftSeconds", 5},
                                              {"scannerTime", "2026-12-31T08:41:12+01:00"},
                                              {"computerTime", "2026-12-31T08:41:07+01:00"}};
        // The computer's time is known but the scanner's is not, so no drift can be given: both
        // fields must be null, where 0 would claim that the clocks agree.
        JsonSummary noTime = summaryOn("clock", com3);
        noTime.time = at;
        noTime.computerTime = at;
        QTest::newRow("clock, no valid time")
            << jsonLine(noTime) << QJsonObject{{"driftSeconds", QJsonValue::Null}, {"scannerTime", QJsonValue::Null}};
        JsonSummary passwd = summaryOn("passwd", path);
        passwd.time = at;
        passwd.status = ExitStatus::Usage;
        QTest::newRow("passwd, bad usage")
            << jsonLine(passwd) << QJsonObject{{"command", "passwd"}, {"status", "usage"}, {"exitStatus", 2}};

        // "reason" belongs to watch's own events and is null as long as nothing went wrong.
        JsonSummary watching = summaryOn("watch", com3);
        watching.event = "watching";
        watching.time = at;
        QTest::newRow("watch, watching") << jsonLine(
            watching) << QJsonObject{{"event", "watching"}, {"status", "done"}, {"reason", QJsonValue::Null}};
        JsonSummary unavailable = summaryOn("watch", com3);
        unavailable.event = "unavailable";
        unavailable.time = at;
        unavailable.status = ExitStatus::PortError;
        unavailable.reason = "no such device";
        QTest::newRow("watch, unavailable")
            << jsonLine(unavailable)
            << QJsonObject{{"event", "unavailable"}, {"status", "port-error"}, {"reason", "no such device"}};
    }
    void jsonSummaries()
    {
        QFETCH(QByteArray, line);
        QFETCH(QJsonObject, expected);
        QVERIFY(line.endsWith('\n'));
        // One line per summary is what lets a script read the output line by line, so the JSON
        // must be compact and end in a single newline.
        QCOMPARE(line.count('\n'), 1);
        const QJsonObject summary = checkedSummary(line);
        QVERIFY2(!summary.isEmpty(), line.constData());
        // Rows list the fields that matter to them; the schema check above covers the rest. A
        // field that is missing reads as undefined, which does not equal null, so an expected null
        // also demands that the key is there.
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QVERIFY2(summary.value(it.key()) == it.value(), qPrintable(it.key()));
    }

    // The watch's line of an upload, for the journal: what came of it, and the scanner's ID with
    // its control characters escaped, so that nothing of it reaches a terminal as a sequence.
    void watchLines_data()
    {
        QTest::addColumn<QString>("machineId");
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("headerCount");
        QTest::addColumn<bool>("erased");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<QString>("line");
        // The five values before the line fill a CollectEvent in the test body, so a row can
        // describe combinations that would be hard to bring about with a real port.
        QTest::newRow("erased") << "ORVIX001" << 3 << 3 << true << false
                                << "2026-12-31T08:41:07 COM3 ORVIX001 3 records -> /s/a.raw; erased";
        QTest::newRow("incomplete")
            << "ORVIX001" << 2 << 3 << false << false
            << "2026-12-31T08:41:07 COM3 ORVIX001 2 records (incomplete: 2 of 3) -> /s/a.raw; not erased: why";
        QTest::newRow("empty") << "ORVIX001" << 0 << 0 << false << true
                               << "2026-12-31T08:41:07 COM3 ORVIX001 empty: nothing to upload";
        // ESC, BEL and tab come out as \x1b, \x07 and \t in plain characters, while the printable
        // "]0;x" between them stays as it is.
        QTest::newRow("control characters in the ID")
            << "\x1b]0;x\a\t" << 3 << 3 << true << false
            << "2026-12-31T08:41:07 COM3 \\x1b]0;x\\x07\\t 3 records -> /s/a.raw; erased";
    }
    void watchLines()
    {
        QFETCH(QString, machineId);
        QFETCH(int, records);
        QFETCH(int, headerCount);
        QFETCH(bool, erased);
        QFETCH(bool, empty);
        QFETCH(QString, line);
        CollectEvent finished;
        finished.kind = CollectEvent::Kind::Finished;
        // A local time without an offset, which is how the journal line prints it, unlike the JSON
        // summaries. The text is the same in each time zone.
        finished.time = QDateTime(QDate(2026, 12, 31), QTime(8, 41, 7));
        finished.port = "COM3";
        finished.machineId = machineId;
        finished.records = records;
        finished.recordsShown = records;
        finished.headerCount = headerCount;
        // Whether the upload is complete follows from the two counts, so 2 of 3 gives the
        // "incomplete" wording without a column of its own.
        finished.complete = records == headerCount;
        finished.uploaded = true;
        finished.empty = empty;
        // An empty scanner leaves no file behind, and the line for it has no arrow and no word
        // about erasing.
        if (!empty)
            finished.files = QStringList{"/s/a.raw"};
        finished.eraseAsked = true;
        finished.erased = erased;
        // A reason is given just where an erase was asked for and did not happen; that is the text
        // after "not erased:" in the expected line.
        finished.reason = erased || empty ? QString() : QStringLiteral("why");
        QCOMPARE(watchLine(finished), line);
    }

    // The schema's checker itself finds what a summary must not be.
    void summarySchemaRefuses_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("problem");
        const PortTarget path{"/tmp/p", "/tmp/p", 0};
        JsonSummary summary = summaryOn("erase", path);
        summary.time = QDateTime(QDate(2026, 12, 31), QTime(8, 41, 7), Qt::UTC);
        // The starting point is a real summary that the program would write, so the spoiled copies
        // below differ from a valid one in a single respect. Copies of a QJsonObject are
        // independent once changed, so "good" stays good.
        QJsonObject good = QJsonDocument::fromJson(jsonLine(summary)).object();
        QJsonObject missing = good;
        missing.remove("device");
        QJsonObject extra = good;
        extra.insert("password", "ab12");
        QJsonObject wrongWord = good;
        wrongWord.insert("status", "ok");
        QJsonObject localTime = good;
        localTime.insert("time", "2026-12-31T08:41:07");
        QTest::newRow("a field missing") << QJsonDocument(missing).toJson() << "$: lacks device";
        QTest::newRow("a field more") << QJsonDocument(extra).toJson() << "$.password: not in the schema";
        QTest::newRow("another status word")
            << QJsonDocument(wrongWord).toJson() << "$.status: not one of the values allowed";
        QTest::newRow("a time without offset")
            << QJsonDocument(localTime).toJson() << "$.time: not an ISO 8601 time with its offset";
    }
    void summarySchemaRefuses()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, problem);
        // The whole list is compared, so the checker must find the one problem and report nothing
        // else. checkedSummary() would not do here, as it answers with an empty object and puts
        // the problems in the log.
        QCOMPARE(jsonschema::problems(QJsonDocument::fromJson(line).object(), jsonschema::load(kSummarySchema)),
                 QStringList{problem});
    }

    // --json on a command that cannot reach its scanner: the summary still comes, with the status.
    void jsonSummaryOfAFailure_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QJsonObject>("expected");
        // A missing device in the test's folder: the port's lock file is named from the path, so no
        // other test shares it.
        const QString port = QStringLiteral("@ttyMissing");
        QTest::newRow("clock") << QStringList{"clock", "--json", "--port", port} << 4
                               << QJsonObject{{"command", "clock"},
                                              {"status", "port-error"},
                                              {"exitStatus", 4},
                                              {"driftSeconds", QJsonValue::Null}};
        // An erase was asked for and did not take place, so "erased" is false and not null. The
        // same goes for the upload with --erase-after below.
        QTest::newRow("erase") << QStringList{"erase", "--json", "--yes", "--port", port} << 4
                               << QJsonObject{{"command", "erase"}, {"erased", false}};
        QTest::newRow("transmit") << QStringList{"transmit", kDefaults, "--yes", "--json", "--port", port} << 4
                                  << QJsonObject{{"command", "transmit"}, {"status", "port-error"}};
        QTest::newRow("upload") << QStringList{"upload", "--json", "--port", port, "--raw", "@a.raw", "--erase-after"}
                                << 4
                                << QJsonObject{{"command", "upload"},
                                               {"records", QJsonValue::Null},
                                               {"headerCount", QJsonValue::Null},
                                               {"files", QJsonValue::Null},
                                               {"archive", QJsonValue::Null},
                                               {"try", QJsonValue::Null},
                                               {"erased", false}};
        QTest::newRow("quiet leaves the JSON")
            << QStringList{"clock", "--quiet", "--json", "--port", port} << 4 << QJsonObject{{"command", "clock"}};
    }
    void jsonSummaryOfAFailure()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QJsonObject, expected);
        QTemporaryDir dir;
        arguments.replaceInStrings("@", dir.path() + "/");
        // The newline is an empty password line, so the command gets as far as the port and fails
        // there.
        const OrvixctlRun run = Orvixctl().run(arguments, "\n");
        QCOMPARE(run.exitCode, exitCode);
        // The error is expected on standard error in each row, with --json and with --quiet too;
        // the summary comes in addition to it and not in its place.
        QVERIFY2(run.err.contains("no such device"), run.err.constData());
        const QJsonObject summary = checkedSummary(run.out);
        QVERIFY2(!summary.isEmpty(), run.out.constData());
        QCOMPARE(summary.value("port").toString(), dir.filePath("ttyMissing"));
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QVERIFY2(summary.value(it.key()) == it.value(), qPrintable(it.key()));
        // Why, in the words of standard error.
        const QString reason = summary.value("reason").toString();
        // The reason in the JSON must be a piece of what standard error says, so that the two
        // accounts of a failure cannot drift apart.
        QVERIFY2(reason.contains("no such device") && run.err.contains(reason.toLocal8Bit()), qPrintable(reason));
    }

    // Every command says an unknown option alike, before it reads a file or opens a port.
    void unknownOptionInEveryCommand_data()
    {
        QTest::addColumn<QStringList>("command");
        // Taking the names from the program's own table means that a new command is tested without
        // a change here. A name such as "settings show" is two arguments, hence the split.
        for (const CommandEntry &command : commandTable())
            QTest::newRow(command.name) << QString::fromLatin1(command.name).split(' ');
        // The group without an action is added by hand, as it has to refuse the option in the same
        // way.
        QTest::newRow("settings") << QStringList{"settings"};
    }
    void unknownOptionInEveryCommand()
    {
        QFETCH(QStringList, command);
        const QString name = command.join(' ');
        for (const QString &option : {QStringLiteral("--x"), QStringLiteral("--x=1"), QStringLiteral("-x")}) {
            // The port does not exist, so a command that went on to open it would end with 4
            // instead of 2.
            const OrvixctlRun run = Orvixctl().run(command + QStringList{option, "--port", "/nonexistent/ttyX"});
            QCOMPARE(run.exitCode, 2);
            QCOMPARE(run.err, QStringLiteral("orvixctl: %1: unknown option '%2'\nTry 'orvixctl %1 --help'.\n")
                                  .arg(name, option.section('=', 0, 0))
                                  .toLocal8Bit());
        }
    }

    // Before a command: an option is an unknown option; "help" is --help.
    void beforeTheCommand()
    {
        const OrvixctlRun bogus = Orvixctl().run({"--bogus"});
        QCOMPARE(bogus.exitCode, 2);
        QCOMPARE(bogus.err, QByteArray("orvixctl: unknown option '--bogus'\nTry 'orvixctl --help'.\n"));
        QCOMPARE(Orvixctl().run({"-x"}).err, QByteArray("orvixctl: unknown option '-x'\nTry 'orvixctl --help'.\n"));
        // The empty list stands for "help" alone, which must print the same as --help without a
        // command. A single command, a group and an action of a group follow.
        for (const QStringList &command : {QStringList{}, QStringList{"convert"}, QStringList{"settings"},
                                           QStringList{"settings", "apply"}, QStringList{"watch"}}) {
            const OrvixctlRun help = Orvixctl().run(QStringList{"help"} + command);
            QCOMPARE(help.exitCode, 0);
            QCOMPARE(help.out, Orvixctl().run(command + QStringList{"--help"}).out);
        }
        const OrvixctlRun unknown = Orvixctl().run({"help", "fly"});
        QCOMPARE(unknown.exitCode, 2);
        QVERIFY(unknown.err.contains("unknown command 'fly'"));
    }

    // The CSV's dates come whatever the store's display setting says; only --no-rtc leaves them out.
    void csvDates_data()
    {
        QTest::addColumn<QByteArray>("store");
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<bool>("dates");
        QTest::newRow("store off") << QByteArray("[Data]\nRTC=False\n") << QStringList() << true;
        // Empty bytes mean that no store file is written at all, so the row runs on what the
        // program assumes by default.
        QTest::newRow("no store") << QByteArray() << QStringList() << true;
        QTest::newRow("store on") << QByteArray("[Data]\nRTC=True\n") << QStringList() << true;
        // The one row without dates. The three columns stay, with date and time empty, so a script
        // finds the data in the same place either way.
        QTest::newRow("store on, --no-rtc") << QByteArray("[Data]\nRTC=True\n") << QStringList{"--no-rtc"} << false;
        QTest::newRow("store off, --rtc") << QByteArray("[Data]\nRTC=False\n") << QStringList{"--rtc"} << true;
    }
    void csvDates()
    {
        QFETCH(QByteArray, store);
        QFETCH(QStringList, flags);
        QFETCH(bool, dates);
        QTemporaryDir dir;
        const QString raw = dir.filePath("scans.raw");
        QVERIFY(putFile(raw, kRawFile));
        Orvixctl orvixctl;
        if (!store.isEmpty()) {
            QVERIFY(QDir().mkpath(orvixctl.configHome() + "/Orvix850"));
            QVERIFY(putFile(orvixctl.configHome() + "/Orvix850/Orvix850.conf", store));
        }
        // --no-mid is given so that the store's missing MID entry plays no part, and the flags
        // under test come after it.
        const OrvixctlRun csv = orvixctl.run(QStringList{"convert", "--no-mid", "--csv"} + flags + QStringList{raw});
        QCOMPARE(csv.exitCode, 0);
        QCOMPARE(csv.out, dates ? QByteArray("date,time,data\r\n"
                                             "2012-05-07,09:03:00,ABC-12\r\n"
                                             "2012-05-08,10:00:00,\"7 \"\"BOX\"\",2\"\r\n")
                                : QByteArray("date,time,data\r\n"
                                             ",,ABC-12\r\n"
                                             ",,\"7 \"\"BOX\"\",2\"\r\n"));
        // The text still follows the store.
        const OrvixctlRun text = orvixctl.run(QStringList{"convert", "--no-mid"} + flags + QStringList{raw});
        // The rule for the text differs from the CSV's: dates come with --rtc, or with RTC=True in
        // the store unless --no-rtc overrules it. For the "store off" row this gives false here,
        // while the CSV of the same run has its dates.
        QCOMPARE(text.out.contains("2012/05/07 09:03:00,ABC-12"),
                 flags.contains("--rtc") || (store.contains("RTC=True") && !flags.contains("--no-rtc")));
    }

    // Refused before the port is opened: the nonexistent port would give 4.
    void refusedBeforeAnythingIsSent_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("message");
        // Standard input is not a terminal here, so nobody can be asked to confirm, and --yes is
        // the only way to agree.
        QTest::newRow("erase without --yes, not on a terminal")
            << QStringList{"erase"} << QByteArray("ab12\n") << QByteArray("give --yes to erase");
        // The lines of the input are the current password, the new one and its repetition. "New9"
        // and "new9" must count as different although they differ just in case.
        QTest::newRow("new passwords differ in case")
            << QStringList{"passwd"} << QByteArray("ab12\nNew9\nnew9\n") << QByteArray("the new passwords differ");
        // Nine characters are one more than allowed, and both entries are alike, so it is the
        // length that is refused and not a mismatch.
        QTest::newRow("new password of nine characters")
            << QStringList{"passwd"} << QByteArray("aba5\nef820d464\n2c6025ccc\n") << QByteArray("up to 8 letters");
        QTest::newRow("new password with a blank")
            << QStringList{"passwd"} << QByteArray("ab12\nab 12\nab 12\n") << QByteArray("up to 8 letters");
        // The third line is missing. The end of the input must not be taken for an empty
        // repetition or for consent.
        QTest::newRow("new password asked once only")
            << QStringList{"passwd"} << QByteArray("ab12\nNew9\n") << QByteArray("no password on standard input");
    }
    void refusedBeforeAnythingIsSent()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, message);
        const OrvixctlRun run = Orvixctl().run(arguments + QStringList{"--port", "/nonexistent/ttyX"}, input);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(message), run.err.constData());
        QVERIFY(!run.err.contains("cannot open"));
        // No password shows.
        for (const QByteArray &password : input.split('\n'))
            QVERIFY(password.isEmpty() || !run.err.contains(password));
    }

    void helpAndVersion()
    {
        const OrvixctlRun help = Orvixctl().run({"--help"});
        QCOMPARE(help.exitCode, 0);
        // topHelp() is linked into the test and is what the program should print, so this shows
        // that it is printed whole and unaltered.
        QCOMPARE(help.out, topHelp().toLocal8Bit());
        // Every command of the table is listed with its summary, and tells about itself.
        for (const CommandEntry &command : commandTable()) {
            // The newline and two blanks in front and the blank behind tie the name to the start
            // of a list entry, so a mention of it inside another command's text does not count.
            QVERIFY2(help.out.contains("\n  " + QByteArray(command.name) + " "), command.name);
            QVERIFY2(help.out.contains(" " + QByteArray(command.summary) + "\n"), command.name);
            const OrvixctlRun run =
                Orvixctl().run(QString::fromLatin1(command.name).split(' ') + QStringList{"--help"});
            QCOMPARE(run.exitCode, 0);
            QVERIFY2(run.out.startsWith("Usage: orvixctl " + QByteArray(command.name)), command.name);
        }
        const OrvixctlRun group = Orvixctl().run({"settings", "--help"});
        QCOMPARE(group.exitCode, 0);
        QVERIFY(group.out.startsWith("Usage: orvixctl settings ACTION"));
        for (const char *action : {"show", "diff", "apply"})
            QVERIFY2(group.out.contains("\n  " + QByteArray(action) + " "), action);
        // The version is checked by its first part alone, so that a new minor version does not
        // break the test.
        const OrvixctlRun version = Orvixctl().run({"--version"});
        QCOMPARE(version.exitCode, 0);
        QVERIFY(version.out.startsWith("orvixctl 1."));
    }

    // The parser's refusals: the whole of standard error, status 2, nothing written, no port opened.
    void usageIsRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("message");
        // Builds the message that all commands share: the command's name, the problem, and the
        // pointer to its help. Errors before a command is known have no name in front and point to
        // the general help, so those rows spell it out.
        const auto refused = [](const char *command, const QByteArray &text) {
            return "orvixctl: " + QByteArray(command) + ": " + text + "\nTry 'orvixctl " + command + " --help'.\n";
        };
        // Neither file may be written: taking the last -o, as many programs do, would hide the
        // mistake.
        QTest::newRow("an output given twice") << QStringList{"convert", "-o", "@x1.csv", "-o", "@x2.csv", "@scans.raw"}
                                               << refused("convert", "-o given twice");
        QTest::newRow("a filter given twice") << QStringList{"records", "list", "--scanner", "A", "--scanner=B"}
                                              << refused("records list", "--scanner given twice");
        QTest::newRow("a second port where one scanner is talked to")
            << QStringList{"clock", "--port", "/nonexistent/a", "--port", "/nonexistent/b"}
            << refused("clock", "--port given twice");
        QTest::newRow("a stray argument with the command's reason")
            << QStringList{"settings", "show", kDefaults, "@x1.csv"}
            << refused("settings show", "unexpected argument '@x1.csv': settings show reads one file; 'orvixctl "
                                        "settings diff' compares two");
        QTest::newRow("a stray argument")
            << QStringList{"convert", "@scans.raw", "@x1.csv"} << refused("convert", "unexpected argument '@x1.csv'");
        // Three things are wrong: the unknown option, the -o given twice and the missing input
        // file. Just the first in the order of the command line is reported.
        QTest::newRow("the first problem of several")
            << QStringList{"convert", "--bogus", "-o", "@x1.csv", "-o", "@x2.csv"}
            << refused("convert", "unknown option '--bogus'");
        QTest::newRow("an unknown command") << QStringList{"fly", "--port", "1"}
                                            << QByteArray("orvixctl: unknown command 'fly'\nTry 'orvixctl --help'.\n");
        QTest::newRow("help of an unknown command")
            << QStringList{"help", "fly"} << QByteArray("orvixctl: unknown command 'fly'\nTry 'orvixctl --help'.\n");
    }
    void usageIsRefused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, message);
        QTemporaryDir dir;
        QVERIFY(putFile(dir.filePath("scans.raw"), kRawFile));
        arguments.replaceInStrings("@", dir.path() + "/");
        message.replace("@", dir.path().toLocal8Bit() + "/");
        // scans.raw is already there when the listing is taken, so an x1.csv or x2.csv made by the
        // run would show up as a difference.
        const QStringList before = filesIn(dir.path());
        const OrvixctlRun run = Orvixctl().run(arguments);
        QCOMPARE(run.err, message);
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(filesIn(dir.path()), before);
    }

    // -h or --help among the options is the command's help, whatever else is wrong.
    void helpAnywhere_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("helpOf");
        QTest::newRow("after an unknown option") << QStringList{"upload", "-h", "--bogus"} << QStringList{"upload"};
        QTest::newRow("before an unknown option")
            << QStringList{"upload", "--bogus", "--help"} << QStringList{"upload"};
        // The value rule alone would refuse "--help" after --text as a missing value. The request
        // for help comes first, since "--help" can be no value here; "-h" after -o in
        // optionValues() can be one and is.
        QTest::newRow("after an option without its value")
            << QStringList{"upload", "--text", "--help"} << QStringList{"upload"};
        QTest::newRow("among options given twice")
            << QStringList{"records", "list", "--scanner", "A", "--scanner", "B", "-h"}
            << QStringList{"records", "list"};
        // With the help option in front, the words after it still choose whose help is shown.
        QTest::newRow("before the command") << QStringList{"-h", "upload"} << QStringList{"upload"};
        QTest::newRow("before a group's action")
            << QStringList{"--help", "settings", "apply"} << QStringList{"settings", "apply"};
        QTest::newRow("a group with a bad option") << QStringList{"settings", "--x", "-h"} << QStringList{"settings"};
        // An empty list of commands means the general help.
        QTest::newRow("alone") << QStringList{"-h"} << QStringList{};
    }
    void helpAnywhere()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, helpOf);
        const OrvixctlRun run = Orvixctl().run(arguments);
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, Orvixctl().run(helpOf + QStringList{"--help"}).out);
        // Comparing two runs with each other would also pass if both printed the same wrong thing,
        // so the start of the text is checked too.
        QVERIFY(run.out.startsWith("Usage: orvixctl "));
    }

    // -h is --help; without a command the usage is an error on standard error.
    void shortHelpAndNoCommand()
    {
        const OrvixctlRun help = Orvixctl().run({"--help"});
        QCOMPARE(Orvixctl().run({"-h"}).out, help.out);
        for (const QStringList &command :
             {QStringList{"upload"}, QStringList{"settings"}, QStringList{"settings", "show"}}) {
            const OrvixctlRun run = Orvixctl().run(command + QStringList{"-h"});
            QCOMPARE(run.exitCode, 0);
            QCOMPARE(run.out, Orvixctl().run(command + QStringList{"--help"}).out);
        }
        // The text is the same as for --help, but on standard error and with status 2, so a script
        // that forgot the command does not take the usage for data.
        const OrvixctlRun bare = Orvixctl().run({});
        QCOMPARE(bare.exitCode, 2);
        QCOMPARE(bare.out, QByteArray());
        QCOMPARE(bare.err, help.out);
    }

    // A store that is there but cannot be read maps no COM number: the command ends before a port
    // is opened, never on a guessed /dev/ttyS<n-1>. A device path needs no mapping.
    void unreadableStoreIsAnError_data()
    {
        QTest::addColumn<QByteArray>("storeFile");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("message");
        const QByteArray unreadable = "orvixctl: @store: cannot be read: file to open is a directory; COM1 cannot "
                                      "be mapped: mend the file, or give the device path\n";
        const QByteArray garbled = "orvixctl: @store: not a settings file; COM2 cannot be mapped: mend the file, or "
                                   "give the device path\n";
        // A folder where the file should be cannot be read, for root too.
        QTest::newRow("a COM number") << QByteArray() << QStringList{"clock", "--port", "1"} << 2 << unreadable;
        // The first port is a device path and needs no store, but the second is a COM number. One
        // port that cannot be mapped stops the command for all of them.
        QTest::newRow("several") << QByteArray() << QStringList{"upload", "--port", "/dev/x", "--port", "COM1"} << 2
                                 << unreadable;
        QTest::newRow("ports --probe") << QByteArray() << QStringList{"ports", "--probe", "1"} << 2 << unreadable;
        // The section's bracket is not closed, yet the line after it looks like a mapping. Using
        // it would lead to the port /nonexistent/mapped and status 4, so status 2 shows that
        // nothing was taken from a file that does not parse.
        QTest::newRow("not a settings file") << QByteArray("[Ports\nCOM2=/nonexistent/mapped\n")
                                             << QStringList{"erase", "--yes", "--port", "2"} << 2 << garbled;
        QTest::newRow("a device path") << QByteArray() << QStringList{"clock", "--port", "/nonexistent/ttyX"} << 4
                                       << QByteArray("orvixctl: cannot open /nonexistent/ttyX: no such device\n");
        // A path can be probed without the store, so this ends with 4 for the missing device. The
        // note about the store is still given, as the COM numbers that would have been shown are
        // left out.
        QTest::newRow("ports --probe of a device path, its mapping not shown")
            << QByteArray() << QStringList{"ports", "--probe", "--quiet", "/nonexistent/ttyX"} << 4
            << QByteArray("orvixctl: @store: cannot be read: file to open is a directory; no COM numbers shown\n");
    }
    void unreadableStoreIsAnError()
    {
        QFETCH(QByteArray, storeFile);
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, message);
        Orvixctl orvixctl;
        const QString store = orvixctl.configHome() + "/Orvix850/Orvix850.conf";
        if (storeFile.isEmpty()) {
            // mkpath() makes a folder at the very path of the store file. Taking away the read
            // permission would not do, since root may read such a file all the same.
            QVERIFY(QDir().mkpath(store));
        } else {
            QVERIFY(QDir().mkpath(orvixctl.configHome() + "/Orvix850"));
            QVERIFY(putFile(store, storeFile));
        }
        message.replace("@store", QFile::encodeName(store));
        // The password is read from standard input, an empty line, so that the rows with a device
        // path get as far as the port.
        const OrvixctlRun run = orvixctl.run(arguments + QStringList{"--password-file", "-"}, "\n");
        QCOMPARE(run.err, message);
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(run.out, QByteArray());
    }

    // ports --map leaves a store that is not a settings file as it is.
    void garbledStoreIsNotRewritten()
    {
        Orvixctl orvixctl;
        const QString store = orvixctl.configHome() + "/Orvix850/Orvix850.conf";
        // The first section is not closed and the last line is not a key with a value. Reading
        // this file and writing it back with the new mapping would lose such lines, so --map has
        // to give up before it writes.
        const QByteArray garbled("[Ports\nCOM1=/dev/ttyUSB0\nnotes the parser drops\n");
        QVERIFY(QDir().mkpath(orvixctl.configHome() + "/Orvix850"));
        QVERIFY(putFile(store, garbled));
        // A character device of the test's own stands for the port; --map never opens it.
        QTemporaryDir dir;
        // The node must be a character device, because --map refuses regular files and FIFOs as
        // "not a serial device" and the run would then stop before it came to the store.
        if (!makeFullNode(dir.filePath("ttyX")))
            QSKIP("the system refuses to make a device node here");
        const OrvixctlRun run = orvixctl.run({"ports", "--map", "2", dir.filePath("ttyX")});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains("Orvix850.conf: not a settings file; nothing mapped\n"), run.err.constData());
        QCOMPARE(fileBytes(store), garbled);
    }
};

// A guiless main gives the tests a QCoreApplication and needs no display. The .moc file is
// included after it because the class with Q_OBJECT is defined in a source file and not in a
// header.
QTEST_GUILESS_MAIN(TestOrvixctl)
#include "tst_orvixctl.moc"
