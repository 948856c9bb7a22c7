// Start-up: the factory defaults, the run's first state, the login, the end without Default.mag,
// the exit status, and the one line without a display.
#include "appstate.h"
#include "displaycheck.h"
#include "fakemessageboxes.h"
#include "settingsfile.h"
#include "startup.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The tests work from the inside out: startUp with fake message boxes and a fake login, then the
// display check as a plain function, and last the built program as a process of its own.
class TestStartup : public QObject
{
    Q_OBJECT

private:
    // Leftovers that start-up must replace.
    static void dirty(AppState &state)
    {
        // 0xEE marks the image as untouched. withoutDefaultsOnlyTheMessage looks for it again
        // after the failed start, while loginDecides wants it replaced by the defaults.
        for (int n = 0; n < SettingsImage::kDataBytes; ++n)
            state.image.setByte(n, 0xEE);
        state.settingsChanged = true;
        // These values differ from those that loginDecides expects when the login opens, port 7
        // against 1 for example, so a field that start-up forgot to reset is noticed.
        state.portNumber = 7;
        state.loginPassword = "secret";
        state.loginSucceeded = true;
        state.machineId = true;
        state.hostTimeChoice = true;
    }

private slots:
    void withoutDefaultsOnlyTheMessage()
    {
        QTemporaryDir emptyFolder;
        AppState state;
        dirty(state);
        FakeMessageBoxes boxes;
        int logins = 0;

        // The returned value plays no part here. The callback exists to count calls, and without
        // the defaults there must be none.
        const StartupOutcome outcome = startUp(state, boxes, emptyFolder.path(), [&logins](AppState &) {
            ++logins;
            return LoginEnd::Closed;
        });

        QCOMPARE(outcome, StartupOutcome::Failed);
        QCOMPARE(startupExitStatus(outcome), 1);
        QCOMPARE(logins, 0);
        QCOMPARE(boxes.shown.size(), 1);
        // The text is compared to the letter, including the blank at its end. The outer
        // parentheses keep the commas in the braces from splitting the macro's arguments.
        QCOMPARE(boxes.shown.first(), (ShownMessage{"Cannot open file 'Default.mag', Program terminate ! ",
                                                    MsgButtons::Ok, MsgIcon::Error, "Orvix850"}));
        // A failed read must leave the image as it was.
        QCOMPARE(state.image.byte(0), quint8(0xEE));
    }

    void loginDecides_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<LoginEnd>("end");
        QTest::addColumn<StartupOutcome>("outcome");
        QTest::addColumn<int>("exitStatus");
        QTest::newRow("login accepted") << true << LoginEnd::Closed << StartupOutcome::ShowMainWindow << 0;
        // The end of the dialog decides the status: both this row and the next lack an accepted
        // login, but cancelling is a normal end with 0, while a password refused for good is a
        // failure with 1.
        QTest::newRow("login cancelled") << false << LoginEnd::Closed << StartupOutcome::End << 0;
        QTest::newRow("password refused a fourth time")
            << false << LoginEnd::RefusedForGood << StartupOutcome::Failed << 1;
    }
    void loginDecides()
    {
        QFETCH(bool, accepted);
        QFETCH(LoginEnd, end);
        QFETCH(StartupOutcome, outcome);
        QFETCH(int, exitStatus);

        QTemporaryDir folder;
        QVERIFY(QFile::copy(QStringLiteral(ORVIX_SOURCE_DIR "/resources/Default.mag"),
                            folder.filePath(QStringLiteral("Default.mag"))));
        // Read here separately, so that the image seen by the login is compared with the file's
        // contents and not with start-up's own result.
        SettingsImage defaults;
        QCOMPARE(settingsfile::read(folder.filePath(QStringLiteral("Default.mag")), defaults),
                 settingsfile::ReadOutcome::Read);
        AppState state;
        dirty(state);
        FakeMessageBoxes boxes;
        int logins = 0;

        // What the login dialog finds when it opens.
        const auto opened = [&](AppState &seen) {
            // Compares addresses: the login has to work on the caller's state itself, since a copy
            // would lose what it changes.
            QCOMPARE(&seen, &state);
            QVERIFY(seen.image.sameData(defaults));
            QCOMPARE(seen.settingsChanged, false);
            QCOMPARE(seen.rs232View, true);
            QCOMPARE(seen.portNumber, 1);
            QCOMPARE(seen.loginPassword, QByteArray("        "));
            QCOMPARE(seen.loginSucceeded, false);
            QCOMPARE(seen.machineId, false);
            QCOMPARE(seen.hostTimeChoice, false);
        };
        // The checks sit in the separate lambda opened because a failing QCOMPARE returns without
        // a value, which this lambda, returning a LoginEnd, could not compile.
        const StartupOutcome result = startUp(state, boxes, folder.path(), [&](AppState &seen) {
            ++logins;
            opened(seen);
            // Plays the dialog's part: success is reported through the state, the manner of
            // closing through the return value.
            seen.loginSucceeded = accepted;
            return end;
        });
        // A check that fails inside opened leaves only that lambda. Without this test the slot
        // would run on and add misleading failures.
        if (QTest::currentTestFailed())
            return;

        QCOMPARE(logins, 1);
        QCOMPARE(result, outcome);
        QCOMPARE(startupExitStatus(result), exitStatus);
        QVERIFY(boxes.shown.isEmpty());
    }

    void displayMissing_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("wayland");
        QTest::addColumn<bool>("missing");
        const auto row = [](const char *name, const char *platform, const char *display, const char *wayland,
                            bool missing) {
            QTest::newRow(name) << QString(platform) << QString(display) << QString(wayland) << missing;
        };
        row("nothing set", "", "", "", true);
        row("an X display", "", ":0", "", false);
        row("a Wayland display", "", "", "wayland-0", false);
        // Asking for xcb does not do away with the need for a display. In a list such as
        // xcb;offscreen one entry that needs none is enough, and options after a colon do not
        // count.
        row("xcb asked for, no display", "xcb", "", "", true);
        row("wayland or xcb, no display", "wayland;xcb", "", "", true);
        row("offscreen", "offscreen", "", "", false);
        row("xcb, else offscreen", "xcb;offscreen", "", "", false);
        row("offscreen with an option", "offscreen:fontconfig", "", "", false);
    }
    void displayMissing()
    {
        QFETCH(QString, platform);
        QFETCH(QString, display);
        QFETCH(QString, wayland);
        QFETCH(bool, missing);
        // The leading colons reach the program's function; without them the name would mean this
        // slot.
        QCOMPARE(::displayMissing(platform, display, wayland), missing);
    }

    // The program itself, without a display or with one that cannot be reached.
    void noDisplayIsOneLine_data()
    {
        QTest::addColumn<QString>("display");
        QTest::newRow("no DISPLAY") << QString();
        QTest::newRow("a display nobody serves") << ":9999";
    }
    void noDisplayIsOneLine()
    {
        QFETCH(QString, display);
        QTemporaryDir home;
        // The runner's own display settings are taken out, or the program would find a working
        // display on a desktop machine.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(name);
        if (!display.isEmpty())
            env.insert("DISPLAY", display);
        // Settings and caches go to a temporary home, so the run neither depends on the user's
        // files nor changes them.
        for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            env.insert(name, home.filePath(name));
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(ORVIX_BIN_DIR "/orvix800-setting"));
        QVERIFY(program.waitForFinished(30000));
        // Checked before the exit code, which means nothing after a crash. The program has to end
        // in order rather than be aborted.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        // An exact comparison, so any further line on the error output, one from Qt included,
        // fails the test.
        QCOMPARE(program.readAllStandardError(), (kNoDisplay + "\n").toLocal8Bit());
        QCOMPARE(program.readAllStandardOutput(), QByteArray());
    }
};

// No GUI application is created, since this test has to run where there is no display.
QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
