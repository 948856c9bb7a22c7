// orvix-scanner-sim end to end: a pseudo-terminal, the real serial port, real time. Every wait for
// something to come is long enough for a busy machine and ends when it has come.
#include "frames.h"
#include "orvixversion.h"
#include "qtserialport.h"
#include "settingsfile.h"
#include "settingsimage.h"
#include "simprocess.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

namespace {

// Long enough for an answer, a hang-up or a program's end on a busy machine.
constexpr int kComesWithinMs = 20000;
// A wait that has to end early ends before this; one that has to run out is given far less.
constexpr int kWellBeforeMs = 10000;

// Polls until n bytes have come or the time has passed.
QByteArray readAtLeast(SerialPort &port, qsizetype n, int timeoutMs = kComesWithinMs)
{
    // Returns what has come, which may be more than n bytes because readAll takes all that waits,
    // or fewer when the time ran out. Callers therefore compare the whole result, so both a
    // missing and a surplus byte fail the test.
    QByteArray received;
    QElapsedTimer timer;
    timer.start();
    while (received.size() < n && timer.elapsed() < timeoutMs) {
        // The sleep comes only when nothing waits, so a burst is drained without a pause between
        // the reads.
        if (port.bytesWaiting() > 0)
            received += port.readAll();
        else
            QThread::msleep(2);
    }
    return received;
}

// Reads and drops until the line has been quiet for quietMs; false when it never was before the time
// was up. At the line rate a sending scanner brings a byte every half millisecond.
bool becomesQuiet(SerialPort &port, int quietMs, int timeoutMs = kComesWithinMs)
{
    // Two clocks run: this one limits the whole wait, the other measures the time since the last
    // byte.
    QElapsedTimer timer;
    timer.start();
    QElapsedTimer quiet;
    // Started at once, so a line that brings nothing from the beginning is quiet after quietMs
    // too.
    quiet.start();
    while (timer.elapsed() < timeoutMs) {
        if (port.bytesWaiting() > 0) {
            port.readAll();
            // Any byte starts the quiet time anew. With quietMs at 1000, a byte after 900 ms means
            // waiting a further full second.
            quiet.restart();
        } else if (quiet.elapsed() >= quietMs) {
            return true;
        } else {
            QThread::msleep(2);
        }
    }
    return false;
}

} // namespace

// Needed so that lineWaits can carry a Serving in its data table, which stores its cells as
// QVariant. The macro specialises a Qt template and so has to stand at global scope, outside the
// namespace above.
Q_DECLARE_METATYPE(Serving)

class TestSimPty : public QObject
{
    Q_OBJECT

private slots:
    void loginAtTheLineRate()
    {
        // An empty devicePath below means that the simulator did not come up. Its own error output
        // is then the message of the failed check.
        SimProcess sim({"--password", "abc"});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        // The port asks this function for the path of a port number. The number is ignored here,
        // so whatever number the port uses leads to the simulator. The lambda holds a reference,
        // so sim has to be declared before port and outlive it.
        QtSerialPort port([&sim](int) { return sim.devicePath(); });
        QVERIFY(port.open());
        QVERIFY(port.write(frames::loginFrame("abc")));
        QCOMPARE(readAtLeast(port, 5), QByteArray("\x02\x06\x0D\x33\x03"));
        QVERIFY(port.write(frames::loginFrame("abd")));
        // One wrong letter, abd for abc, changes the second and fourth bytes of the answer while
        // its length stays five. The second login on the same open port also shows that the first
        // answer left nothing behind.
        QCOMPARE(readAtLeast(port, 5), QByteArray("\x02\x15\x0D\x22\x03"));
        port.close();
        QCOMPARE(sim.stop(), 0);
    }

    // The other side hangs up: the port closes itself rather than look like a silent line.
    void hangUpClosesThePort()
    {
        SimProcess sim({});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        QtSerialPort port([&sim](int) { return sim.devicePath(); });
        QVERIFY(port.open());
        // The line is open and empty before the simulator stops, so the closing seen below can
        // come only after the hang-up.
        QCOMPARE(port.bytesWaiting(), 0);
        QCOMPARE(sim.stop(), 0);

        QElapsedTimer timer;
        timer.start();
        // Polling ends when the port has closed, when a stray byte arrives or when the time is up.
        // In the last two cases the port is still open and the next check fails.
        while (port.bytesWaiting() == 0 && port.isOpen() && timer.elapsed() < kComesWithinMs)
            QThread::msleep(2);
        QVERIFY(!port.isOpen());
        QCOMPARE(port.errorString(), QStringLiteral("the device went away"));
        // Writing to the closed port has to report failure, so that a caller does not go on to
        // wait for an answer.
        QVERIFY(!port.write("x"));
    }

    // After its bytes the line goes away for good: the port closes, the simulator ends by itself.
    void hangUpFault()
    {
        // Declared before the simulator, so the folder is still there while the simulator ends and
        // takes its link away.
        QTemporaryDir dir;
        const QString link = dir.filePath("COM1");
        // The fault is set to strike inside the upload of 300 records, which gives the port an
        // exact number of bytes to deliver before the line goes.
        SimProcess sim({"--generate", "300", "--full-speed", "--fault", "hangup=2000", "--link", link});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        QtSerialPort port([&link](int) { return link; });
        QVERIFY(port.open());
        QVERIFY(port.write(frames::dataRequestFrame("")));
        QByteArray received;
        QElapsedTimer timer;
        timer.start();
        // The loop ends on the port's closing and not on a byte count, so bytes lost at the
        // hang-up, or bytes too many, show in the size check.
        while (port.isOpen() && timer.elapsed() < kComesWithinMs) {
            if (port.bytesWaiting() > 0)
                received += port.readAll();
            else
                QThread::msleep(2);
        }
        QVERIFY(!port.isOpen());
        QCOMPARE(port.errorString(), QStringLiteral("the device went away"));
        QCOMPARE(received.size(), 2000);
        // After the byte 02 come the eight characters of the machine ID, ORVIX001, and the record
        // count in five digits, 00300 for the 300 generated records.
        QVERIFY(received.startsWith("\x02ORVIX00100300"));
        // No stop is sent here: the simulator has to end on its own after the fault, and with
        // status 0.
        QCOMPARE(sim.waitForExit(kComesWithinMs), 0);
        // isSymLink looks at the link itself, so a link left behind would be found even though its
        // terminal is gone.
        QVERIFY(!QFileInfo(link).isSymLink());
    }

    // SIGUSR1 takes the scanner out of its cradle, SIGUSR2 docks it; --undocked starts it out.
    void dockingBySignals_data()
    {
        QTest::addColumn<bool>("startUndocked");
        QTest::newRow("docked at the start") << false;
        QTest::newRow("--undocked") << true;
    }
    void dockingBySignals()
    {
        QFETCH(bool, startUndocked);
        QStringList arguments{"--full-speed"};
        if (startUndocked)
            arguments << "--undocked";
        SimProcess sim(arguments);
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        QtSerialPort port([&sim](int) { return sim.devicePath(); });
        QVERIFY(port.open());
        const QByteArray ack("\x02\x06\x0D\x33\x03");
        // The simulator runs without a password, so an empty login is accepted. A write that fails
        // needs no check of its own, since the answer then stays away and the comparison with ack
        // fails.
        auto answer = [&port] {
            port.write(frames::loginFrame(""));
            return readAtLeast(port, 5);
        };
        // The simulator says it heard nothing; a moment more shows that nothing comes either.
        auto unanswered = [&port, &sim] {
            // The order matters: the 300 ms begin once the simulator has reported the frame as
            // unheard. A bare wait could run out on a busy machine before the simulator had even
            // read the frame, and would then prove nothing.
            port.write(frames::loginFrame(""));
            return sim.awaitUnheard() && readAtLeast(port, 1, 300).isEmpty();
        };
        // The docked row first shows that a login is answered and then undocks. From the next
        // check on, both rows are in the same state and share the rest of the test.
        if (!startUndocked) {
            QCOMPARE(answer(), ack);
            QVERIFY(sim.undock());
        }
        QVERIFY(unanswered());
        QVERIFY(sim.dock());
        QCOMPARE(answer(), ack);
        // Docking a docked scanner has to change nothing. If the signal toggled the state, the
        // login after this one would go unanswered.
        QVERIFY(sim.dock());
        QCOMPARE(answer(), ack);
        QVERIFY(sim.undock());
        QVERIFY(unanswered());
        // The default action of both signals is to end a process, so a simulator that is still
        // running has handled each of them.
        QVERIFY(sim.isRunning());
        port.close();
        QCOMPARE(sim.stop(), 0);
    }

    // Out of the cradle in mid-upload, the stream stops.
    void undockingStopsAnUpload()
    {
        // Without --full-speed the upload runs at the line rate. At half a millisecond a byte,
        // even ten bytes a record would make 2000 records last ten seconds, so the undocking after
        // about 100 bytes falls in mid-stream.
        SimProcess sim({"--generate", "2000"});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        QtSerialPort port([&sim](int) { return sim.devicePath(); });
        QVERIFY(port.open());
        QVERIFY(port.write(frames::dataRequestFrame("")));
        // Makes sure that the upload is running. Otherwise the quiet checked below could be that
        // of a stream that never began.
        QVERIFY(readAtLeast(port, 100).size() >= 100);
        QVERIFY(sim.undock());
        // What was on its way still comes; then the line stays quiet, a second at least.
        QVERIFY(becomesQuiet(port, 1000));
        QCOMPARE(sim.stop(), 0);
    }

    // The port's wait sleeps until the answer comes, or the time is up, or the line goes.
    void lineWaits_data()
    {
        QTest::addColumn<Serving>("serving");
        QTest::addColumn<QString>("what"); // "answer", "silence" or "hang-up"
        // Two ways of serving times three events make six rows, named for example "serving:
        // answer" and "painting: hang-up".
        for (const Serving serving : {Serving::UserInterface, Serving::PaintOnly}) {
            const char *kind = serving == Serving::UserInterface ? "serving" : "painting";
            for (const char *what : {"answer", "silence", "hang-up"})
                QTest::addRow("%s: %s", kind, what) << serving << QString::fromLatin1(what);
        }
    }
    void lineWaits()
    {
        QFETCH(Serving, serving);
        QFETCH(QString, what);
        SimProcess sim({"--password", "abc"});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        QtSerialPort port([&sim](int) { return sim.devicePath(); });
        QVERIFY(port.open());
        // The event is set off before the wait begins: the login is already sent, or the simulator
        // has already stopped. For silence nothing is done, and the wait has to run out.
        if (what == "answer")
            QVERIFY(port.write(frames::loginFrame("abc")));
        else if (what == "hang-up")
            QCOMPARE(sim.stop(), 0);
        QElapsedTimer timer;
        timer.start();
        // Silence gets 300 ms and has to use them up. The other two get 2 * 10000 = 20000 ms but
        // must return before 10000, so a wait that sleeps through its event fails on the elapsed
        // time.
        const bool came = port.waitForBytes(what == "silence" ? 300 : 2 * kWellBeforeMs, serving, -1);
        const qint64 elapsed = timer.elapsed();
        // Silence and hang-up both give false. The caller tells them apart by isOpen, which is
        // checked below.
        QCOMPARE(came, what == "answer");
        if (what == "silence")
            QVERIFY2(elapsed >= 300 && elapsed < kWellBeforeMs, qPrintable(QString::number(elapsed)));
        else
            QVERIFY2(elapsed < kWellBeforeMs, qPrintable(QString::number(elapsed)));
        QCOMPARE(port.isOpen(), what != "hang-up");
        // The wait must only announce the bytes and leave them in the port, so the full answer can
        // still be read here.
        if (what == "answer")
            QCOMPARE(readAtLeast(port, 5), QByteArray("\x02\x06\x0D\x33\x03"));
    }

    void openErrorsInPlainWords()
    {
        // A name of its own: the port's lock file is keyed on the name, and other tests running
        // at the same time open a missing device too.
        const QString path = QStringLiteral("/nonexistent/ttySimPty%1").arg(QCoreApplication::applicationPid());
        // The open has to fail with the port's own short wording, not the system's "No such file
        // or directory" that the simulator prints for a missing records file in badCommandLines.
        QtSerialPort missing([&path](int) { return path; });
        QVERIFY(!missing.open());
        QCOMPARE(missing.errorString(), QStringLiteral("no such device"));
    }

    void uploadThroughTheLink()
    {
        QTemporaryDir dir;
        const QString recordsPath = dir.filePath("records.txt");
        QFile records(recordsPath);
        QVERIFY(records.open(QIODevice::WriteOnly));
        // Three kinds of line: a time with an item, a bare % without a time, and a time with an
        // item and a quantity. The expected upload below holds them in this order.
        records.write("2012-05-07 09:03:00,ABC-12\n%\n2024-12-31 23:59:59,4006381333931,3\n");
        records.close();
        const QString link = dir.filePath("COM1");
        SimProcess sim({"--records", recordsPath, "--machine-id", "TEST0001", "--full-speed", "--link", link});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        // With --link the simulator announces the link as its device, while terminalPath still
        // names the terminal that the link points to.
        QCOMPARE(sim.devicePath(), link);
        QCOMPARE(QFileInfo(link).symLinkTarget(), sim.terminalPath());

        QtSerialPort port([&link](int) { return link; });
        QVERIFY(port.open());
        QVERIFY(port.write(frames::dataRequestFrame("")));
        // Each part of a time is sent plus 16: 2012-05-07 09:03:00 gives 12+16=1C, 5+16=15, then
        // 17, 19, 13 and 10 in hexadecimal. The % line has no time and repeats the bytes of the
        // record before it. The literals are split where a letter A would be read as part of the
        // hexadecimal escape, and the middle one needs its length, 6+4=10, because it holds a zero
        // byte.
        const QByteArray expected = QByteArray("\x02"
                                               "TEST0001"
                                               "00003"
                                               "\x1C\x15\x17\x19\x13\x10"
                                               "AABC-12,\r")
                                    + QByteArray("\x1C\x15\x17\x19\x13\x10"
                                                 "%\0,\r",
                                                 10)
                                    + "\x28\x1C\x2F\x27\x4B\x4B"
                                      "A4006381333931,3,\r";
        // The whole upload is 1+8+5 bytes of head and records of 15, 10 and 24 bytes, 63 in all.
        QCOMPARE(readAtLeast(port, expected.size()), expected);
        port.close();

        QCOMPARE(sim.stop(), 0);
        QVERIFY(!QFileInfo(link).isSymLink());
    }

    void acceptedSettingsAreSaved()
    {
        QTemporaryDir dir;
        const QString saved = dir.filePath("accepted.msr");
        SimProcess sim({"--full-speed", "--save-settings", saved});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        SettingsImage image;
        // Falling values, 255, 254 and so on, make neighbouring bytes differ, so a shifted or
        // swapped byte shows in the saved file.
        for (int n = 0; n < SettingsImage::kDataBytes; ++n)
            image.setByte(n, quint8(255 - n));
        // The trailer goes in before the frame is built, so the frame sent and the text expected
        // at the end come from the same finished image.
        frames::fillTrailer("", image);
        QtSerialPort port([&sim](int) { return sim.devicePath(); });
        QVERIFY(port.open());
        QVERIFY(port.write(frames::settingsFrame("", image)));
        QCOMPARE(readAtLeast(port, 5), QByteArray("\x02\x06\x0D\x33\x03"));
        // The file is read right after the answer, with no wait between. The simulator therefore
        // has to save the settings before it acknowledges them.
        QFile file(saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), settingsfile::toText(image));
    }

    void linkNeverReplacesAFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("COM1");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("keep me");
        file.close();
        QProcess process;
        // A plain QProcess, because here the program has to refuse and end by itself instead of
        // offering a device.
        process.start(SimProcess::defaultProgram(), {"--link", path});
        QVERIFY(process.waitForFinished(kComesWithinMs));
        QCOMPARE(process.exitCode(), 1);
        QVERIFY(process.readAllStandardError().contains("exists and is not a symbolic link"));
        // Reading the file again shows that the refusal came before anything was removed or
        // written.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("keep me"));
    }

    void badCommandLines_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown option") << QStringList{"--speed"} << "Unknown option 'speed'.";
        QTest::newRow("unknown fault") << QStringList{"--fault", "slow"} << "Unknown fault 'slow'.";
        // The fault is known but its number is empty. The message has to quote the whole argument,
        // so the user sees what was typed.
        QTest::newRow("fault without its number") << QStringList{"--fault", "cut="} << "Unknown fault 'cut='.";
        QTest::newRow("negative stall") << QStringList{"--fault", "stall=-1"} << "Unknown fault 'stall=-1'.";
        QTest::newRow("negative cut-once") << QStringList{"--fault", "cut-once=-1"} << "Unknown fault 'cut-once=-1'.";
        QTest::newRow("hangup without its number") << QStringList{"--fault", "hangup"} << "Unknown fault 'hangup'.";
        // The upper limit, 99999, is the largest number that fits the five-digit record count at
        // the head of an upload.
        QTest::newRow("generate, not a number")
            << QStringList{"--generate", "many"} << "--generate takes a number from 0 to 99999.";
        QTest::newRow("records and generate")
            << QStringList{"--records", "x", "--generate", "3"} << "--records and --generate exclude each other.";
        // ORVIX0001 has nine characters, just one above the limit, as has the password in the next
        // row.
        QTest::newRow("long machine ID") << QStringList{"--machine-id", "ORVIX0001"}
                                         << "The machine ID has up to 8 printable characters.";
        QTest::newRow("long password") << QStringList{"--password", "123456789"}
                                       << "The password has up to 8 printable characters.";
        QTest::newRow("missing records file") << QStringList{"--records", "/nonexistent/records.txt"}
                                              << "/nonexistent/records.txt: No such file or directory";
    }
    void badCommandLines()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QProcess process;
        process.start(SimProcess::defaultProgram(), arguments);
        QVERIFY(process.waitForFinished(kComesWithinMs));
        // A mistake in the command line itself ends with 2. The missing records file belongs to a
        // well-formed command line and ends with 1, as does the occupied link path in
        // linkNeverReplacesAFile.
        QCOMPARE(process.exitCode(), message.contains("No such file") ? 1 : 2);
        QVERIFY2(process.readAllStandardError().contains(message.toLocal8Bit()), qPrintable(message));
        QCOMPARE(process.readAllStandardOutput(), QByteArray());
    }

    void version()
    {
        QProcess process;
        process.start(SimProcess::defaultProgram(), {"--version"});
        QVERIFY(process.waitForFinished(kComesWithinMs));
        QCOMPARE(process.exitCode(), 0);
        // The whole output is compared, so scripts can rely on a single line with nothing before
        // or after the version.
        QCOMPARE(process.readAllStandardOutput(), QByteArray("orvix-scanner-sim " ORVIX_VERSION "\n"));
        QCOMPARE(process.readAllStandardError(), QByteArray());
    }

    // Every option and fault that --help names is in the manual page too.
    void manPageFollowsHelp()
    {
        QProcess process;
        process.start(SimProcess::defaultProgram(), {"--help"});
        QVERIFY(process.waitForFinished(kComesWithinMs));
        const QString help = QString::fromLocal8Bit(process.readAllStandardOutput());
        QFile page(QStringLiteral(ORVIX_SOURCE_DIR "/resources/man/orvix-scanner-sim.1"));
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QString man = QString::fromLocal8Bit(page.readAll());
        // A manual page writes a minus as a backslash and a hyphen, so --full-speed is looked for
        // as \-\-full\-speed. The name is taken by value because replace changes the string in
        // place.
        auto roff = [](QString name) { return name.replace('-', QStringLiteral("\\-")); };
        // The first pattern wants no word character or hyphen before the two hyphens, so it does
        // not start in the middle of a longer word. The second takes a fault up to its equals
        // sign: hangup=BYTES gives hangup.
        QStringList names;
        for (const QRegularExpressionMatch &m : QRegularExpression("(?<![\\w-])--[a-z][a-z-]*").globalMatch(help))
            names << m.captured();
        // The faults stand at the start of their own lines, under --fault.
        for (const QRegularExpressionMatch &m :
             QRegularExpression("^ {27}([a-z][a-z-]*)", QRegularExpression::MultilineOption).globalMatch(help))
            names << m.captured(1);
        // Guards the patterns themselves. If the layout of the help changed and one of them
        // matched nothing, the loop below would pass without checking those names. hangup stands
        // for the faults with a number, silent for those without.
        QVERIFY(names.contains("--undocked") && names.contains("hangup") && names.contains("silent"));
        for (const QString &name : names)
            QVERIFY2(man.contains(roff(name)), qPrintable(name));
        // The signal names are in capitals, which neither pattern picks up, so they are looked for
        // separately.
        for (const char *signal : {"SIGUSR1", "SIGUSR2"})
            QVERIFY2(man.contains(signal), signal);
    }

    void helpListsEveryOption()
    {
        QProcess process;
        process.start(SimProcess::defaultProgram(), {"--help"});
        QVERIFY(process.waitForFinished(kComesWithinMs));
        QCOMPARE(process.exitCode(), 0);
        const QByteArray help = process.readAllStandardOutput();
        // manPageFollowsHelp takes its names from the help and cannot notice one that the help
        // lacks. This fixed list does, so a new option or fault has to be added here by hand. The
        // value names are part of the text looked for.
        for (const char *option : {"--link PATH",   "--password TEXT", "--machine-id TEXT", "--records FILE",
                                   "--generate N",  "--full-speed",    "--fault NAME[=N]",  "silent",
                                   "nak",           "garbage",         "extra-byte",        "slow-first-byte=SECONDS",
                                   "stall=SECONDS", "cut=BYTES",       "cut-once=BYTES",    "hangup=BYTES",
                                   "--undocked",    "SIGUSR1",         "SIGUSR2",           "--save-settings FILE",
                                   "--verbose",     "--help"})
            QVERIFY2(help.contains(option), option);
    }
};

// Gives the tests a QCoreApplication but no GUI, so they run without a display.
QTEST_GUILESS_MAIN(TestSimPty)
#include "tst_simpty.moc"
