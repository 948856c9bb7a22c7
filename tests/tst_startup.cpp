// Start-up: the factory defaults, the run's first state, the login, and the end without Default.mag.
#include "appstate.h"
#include "fakemessageboxes.h"
#include "settingsfile.h"
#include "startup.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestStartup : public QObject
{
    Q_OBJECT

private:
    // Leftovers that start-up must replace.
    static void dirty(AppState &state)
    {
        for (int n = 0; n < SettingsImage::kDataBytes; ++n)
            state.image.setByte(n, 0xEE);
        state.settingsChanged = true;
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

        const StartupOutcome outcome = startUp(state, boxes, emptyFolder.path(), [&logins](AppState &) { ++logins; });

        QCOMPARE(outcome, StartupOutcome::End);
        QCOMPARE(logins, 0);
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown.first(), (ShownMessage{"Cannot open file 'Default.mag', Program terminate ! ",
                                                    MsgButtons::Ok, MsgIcon::Error, "Orvix850"}));
        QCOMPARE(state.image.byte(0), quint8(0xEE));
    }

    void loginDecides_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<StartupOutcome>("outcome");
        QTest::newRow("login accepted") << true << StartupOutcome::ShowMainWindow;
        QTest::newRow("login failed or cancelled") << false << StartupOutcome::End;
    }
    void loginDecides()
    {
        QFETCH(bool, accepted);
        QFETCH(StartupOutcome, outcome);

        QTemporaryDir folder;
        QVERIFY(QFile::copy(QStringLiteral(ORVIX_SOURCE_DIR "/resources/Default.mag"),
                            folder.filePath(QStringLiteral("Default.mag"))));
        SettingsImage defaults;
        QCOMPARE(settingsfile::read(folder.filePath(QStringLiteral("Default.mag")), defaults),
                 settingsfile::ReadOutcome::Read);
        AppState state;
        dirty(state);
        FakeMessageBoxes boxes;
        int logins = 0;

        const StartupOutcome result = startUp(state, boxes, folder.path(), [&](AppState &seen) {
            ++logins;
            // What the login dialog finds when it opens.
            QCOMPARE(&seen, &state);
            QVERIFY(seen.image.sameData(defaults));
            QCOMPARE(seen.settingsChanged, false);
            QCOMPARE(seen.rs232View, true);
            QCOMPARE(seen.portNumber, 1);
            QCOMPARE(seen.loginPassword, QByteArray("        "));
            QCOMPARE(seen.loginSucceeded, false);
            QCOMPARE(seen.machineId, false);
            QCOMPARE(seen.hostTimeChoice, false);
            seen.loginSucceeded = accepted;
        });

        QCOMPARE(logins, 1);
        QCOMPARE(result, outcome);
        QVERIFY(boxes.shown.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
