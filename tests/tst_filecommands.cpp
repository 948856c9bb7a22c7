// The File commands Default, Open, Save and Exit, the closing question and the proposed file name.
#include "appstate.h"
#include "devicenode.h"
#include "filecommands.h"
#include "proposedfilename.h"
#include "settingsfile.h"
#include "testfiles.h"
#include "testseams.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Flattens one message box into text|buttons|icon|title, so a test can compare everything the user
// would have seen as one string and a mismatch prints readably.
QString describe(const ShownMessage &m)
{
    // The enum values index these arrays directly, so the order here must follow the declaration
    // order of the two enums. A new enumerator needs a name at the matching place, or the lookup
    // picks the wrong name or reads past the end.
    static const char *buttons[] = {"Ok", "OkCancel", "YesNo", "YesNoCancel"};
    static const char *icons[] = {"None", "Error", "Warning", "Information"};
    return m.text + QLatin1Char('|') + QLatin1String(buttons[int(m.buttons)]) + QLatin1Char('|')
           + QLatin1String(icons[int(m.icon)]) + QLatin1Char('|') + m.title;
}

// Expected strings are in the form describe() builds. The space before the first bar belongs to
// the message text, so trimming it would make the comparisons fail.
const QString kAskToSave = QStringLiteral("Do you want to save your setting ? (Y/N) |YesNoCancel|Information|Orvix850");
const QString kSavedOk = QStringLiteral("O.K.|Ok|None|Save");
const QString kNotSavedError = QStringLiteral("Data not saved ! |Ok|Error|Save");
// Content that is plainly not a settings text, so a test can tell an untouched old.msr from one
// that a command has written.
const QByteArray kOldFile = "an older file";

// The program folder with its Default.mag, a place for the user's files, and the seams.
struct Env : TestSeams
{
    // Each Env starts with Default.mag in place, an existing old.msr and an image that differs
    // from the factory values. Tests then set the changed flag and queue their answers before
    // running a command.
    Env()
    {
        // The copy has to come before the read below, which loads the factory values from it. The
        // commands are given the same folder, so removing or keeping this copy decides what
        // runDefault() finds.
        QFile::copy(QStringLiteral(ORVIX_SOURCE_DIR "/resources/Default.mag"),
                    programDir.filePath(QStringLiteral("Default.mag")));
        QVERIFY(putFile(filePath(QStringLiteral("old.msr")), kOldFile));
        settingsfile::read(programDir.filePath(QStringLiteral("Default.mag")), defaults);
        // An image that differs from the factory values in every byte that matters.
        for (int n = 0; n < SettingsImage::kDataBytes; ++n)
            state.image.setByte(n, quint8(defaults.byte(n) ^ 0x5A));
        // Kept as the reference for "image untouched" and for the text a save must write. XOR with
        // a nonzero constant changes any byte, for example 0x00 to 0x5A and 0x5A to 0x00, so the
        // edited image can't match the defaults by accident.
        edited = state.image;
    }

    QString filePath(const QString &name) const { return userDir.filePath(name); }

    // "cancel", "empty", or a file name in the user's folder.
    void answerDialog(const QString &answer)
    {
        // A cancelled dialog is a missing value, while "empty" is a dialog that was accepted
        // without a name. The commands treat the two differently: runSave() reports an error for
        // the first and stays silent for the second.
        if (answer == QLatin1String("cancel"))
            files.answers.append(std::nullopt);
        else if (answer == QLatin1String("empty"))
            files.answers.append(QString());
        else
            files.answers.append(filePath(answer));
    }

    // Lists the boxes in the order they were shown, so comparing the whole list also catches an
    // extra, missing or misplaced message.
    QStringList messages() const
    {
        QStringList out;
        for (const ShownMessage &m : boxes.shown)
            out << describe(m);
        return out;
    }

    // Call this after construction: the constructor has already read the file into defaults, so
    // that image stays usable for comparisons once the file is gone.
    void removeDefaults() { QFile::remove(programDir.filePath(QStringLiteral("Default.mag"))); }

    // Members are initialised in the order of declaration. The folder and the state must stay
    // above commands, whose initialiser uses both.
    QTemporaryDir programDir;
    QTemporaryDir userDir;
    AppState state;
    SettingsImage defaults;
    SettingsImage edited;
    FileCommands commands{state, seams, programDir.path()};
};

} // namespace

// Qt Test runs each slot once per row of the slot with the same name plus _data. Each run of a
// command test builds its own Env, so files, queued answers and recorded messages never carry over
// from one row to the next.
class TestFileCommands : public QObject
{
    Q_OBJECT

private slots:
    void proposedName_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("name");
        // The name is M, the date as yymmdd, then the first four digits of the seconds since
        // midnight. 12:34:56 is 45296 seconds, which gives 4529. The dropped fifth digit means
        // that times within the same ten seconds share a name.
        QTest::newRow("afternoon") << QDateTime(QDate(2024, 5, 17), QTime(12, 34, 56)) << "M2405174529";
        QTest::newRow("last second of the year") << QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59)) << "M2312318639";
        // Before 00:16:40 the seconds have fewer than four digits; all of them are used.
        QTest::newRow("three digits") << QDateTime(QDate(2024, 1, 2), QTime(0, 5, 0)) << "M240102300";
        // Zero seconds still give one digit, so the name ends in a single 0 after the date.
        QTest::newRow("midnight") << QDateTime(QDate(2024, 1, 2), QTime(0, 0, 0)) << "M2401020";
    }
    void proposedName()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, name);
        QCOMPARE(proposedFileName(FakeClock(now)), name);
    }

    // An empty dialog column means that no file dialog may appear at all. The written column names
    // the file that must end up holding the edited image, or is empty when nothing may be written.
    void closing_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QList<MsgAnswer>>("answers");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("written");

        QTest::newRow("unchanged") << false << QList<MsgAnswer>{} << "" << true << QStringList{} << "";
        QTest::newRow("cancel") << true << QList<MsgAnswer>{MsgAnswer::Cancel} << "" << false << QStringList{kAskToSave}
                                << "";
        QTest::newRow("no") << true << QList<MsgAnswer>{MsgAnswer::No} << "" << true << QStringList{kAskToSave} << "";
        // Cancelling the file dialog here keeps the window open and says so with an information
        // box. The same choice under runExit() ends the program silently.
        QTest::newRow("yes, dialog cancelled")
            << true << QList<MsgAnswer>{MsgAnswer::Yes} << "cancel" << false
            << QStringList{kAskToSave, "Data not saved ! |Ok|Information|Orvix850"} << "";
        // An accepted dialog without a name writes nothing, shows nothing more and still lets the
        // window close.
        QTest::newRow("yes, empty name") << true << QList<MsgAnswer>{MsgAnswer::Yes} << "empty" << true
                                         << QStringList{kAskToSave} << "";
        QTest::newRow("yes, new file") << true << QList<MsgAnswer>{MsgAnswer::Yes} << "new.msr" << true
                                       << QStringList{kAskToSave, kSavedOk} << "new.msr";
        // The answers are used up in order: the first goes to the closing question, the second to
        // the overwrite question. %1 stands for the full path of old.msr, which is known only once
        // the temporary folder exists.
        QTest::newRow("yes, overwrite declined")
            << true << QList<MsgAnswer>{MsgAnswer::Yes, MsgAnswer::No} << "old.msr" << false
            << QStringList{kAskToSave, "File '%1' exist. Do you want to overwrite it ? |YesNo|None|Orvix850",
                           kNotSavedError}
            << "";
        // The one row in these tests where an existing file is really replaced.
        QTest::newRow("yes, overwrite accepted")
            << true << QList<MsgAnswer>{MsgAnswer::Yes, MsgAnswer::Yes} << "old.msr" << true
            << QStringList{kAskToSave, "File '%1' exist. Do you want to overwrite it ? |YesNo|None|Orvix850", kSavedOk}
            << "old.msr";
    }
    void closing()
    {
        QFETCH(bool, changed);
        QFETCH(QList<MsgAnswer>, answers);
        QFETCH(QString, dialog);
        QFETCH(bool, closes);
        QFETCH(QStringList, messages);
        QFETCH(QString, written);

        Env env;
        env.state.settingsChanged = changed;
        env.boxes.answers = answers;
        // Without a queued answer the test also expects no request, which is checked further down.
        if (!dialog.isEmpty())
            env.answerDialog(dialog);

        QCOMPARE(env.commands.mayClose(), closes);
        // Puts the real path into this run's fetched copy of the list, so the row data itself
        // stays as written.
        for (QString &m : messages)
            m.replace(QLatin1String("%1"), env.filePath(QStringLiteral("old.msr")));
        QCOMPARE(env.messages(), messages);

        if (!dialog.isEmpty()) {
            // The count is checked first because a failing QCOMPARE leaves the function, and
            // first() must not be called on an empty list.
            QCOMPARE(env.files.saveRequests.size(), 1);
            const FileDialogRequest request = env.files.saveRequests.first();
            // The label differs from the one in the exit, open and save tests, which has "Scanner"
            // in it. Merging the two texts would break one side.
            QCOMPARE(request.filter, QStringLiteral("All Files (*.*)|*.*|Orvix Data Files (*.msr)|*.msr"));
            QCOMPARE(request.selectedFilter, 2);
            QCOMPARE(request.proposedName, QStringLiteral("M2405174529"));
        } else {
            QVERIFY(env.files.saveRequests.isEmpty());
        }
        // Checked in every row: old.msr keeps its old bytes unless the row says it was
        // overwritten, so a stray write is caught even when the messages are right.
        QCOMPARE(fileBytes(env.filePath(QStringLiteral("old.msr"))),
                 written == QLatin1String("old.msr") ? settingsfile::toText(env.edited) : kOldFile);
        QCOMPARE(QFile::exists(env.filePath(QStringLiteral("new.msr"))), written == QLatin1String("new.msr"));
        // The content is compared only where the file should exist; the line above has already
        // settled whether it does.
        if (written == QLatin1String("new.msr"))
            QCOMPARE(fileBytes(env.filePath(QStringLiteral("new.msr"))), settingsfile::toText(env.edited));
    }

    void exit_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QList<MsgAnswer>>("answers");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<bool>("ends");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("newFile");

        QTest::newRow("unchanged") << false << QList<MsgAnswer>{} << "" << true << QStringList{} << false;
        QTest::newRow("cancel") << true << QList<MsgAnswer>{MsgAnswer::Cancel} << "" << false << QStringList{kAskToSave}
                                << false;
        QTest::newRow("no") << true << QList<MsgAnswer>{MsgAnswer::No} << "" << true << QStringList{kAskToSave}
                            << false;
        // Leaving was the user's choice: Cancel in the dialog ends without a word.
        QTest::newRow("yes, dialog cancelled")
            << true << QList<MsgAnswer>{MsgAnswer::Yes} << "cancel" << true << QStringList{kAskToSave} << false;
        // As in mayClose(), an empty name lets the program end although nothing was saved.
        QTest::newRow("yes, empty name") << true << QList<MsgAnswer>{MsgAnswer::Yes} << "empty" << true
                                         << QStringList{kAskToSave} << false;
        QTest::newRow("yes, saved") << true << QList<MsgAnswer>{MsgAnswer::Yes} << "new.msr" << true
                                    << QStringList{kAskToSave, kSavedOk} << true;
        // A write that fails keeps the program, and the changes, alive.
        QTest::newRow("yes, overwrite declined")
            << true << QList<MsgAnswer>{MsgAnswer::Yes, MsgAnswer::No} << "old.msr" << false
            << QStringList{kAskToSave, "File '%1' exist. Do you want to overwrite it ? |YesNo|None|Orvix850",
                           kNotSavedError}
            << false;
        // The parent folder doesn't exist, so the write itself fails. There is no file to
        // overwrite, so no second question comes before the error.
        QTest::newRow("yes, folder missing") << true << QList<MsgAnswer>{MsgAnswer::Yes} << "no such folder/new.msr"
                                             << false << QStringList{kAskToSave, kNotSavedError} << false;
    }
    // Runs the same question as the closing test but through runExit(), whose result tells the
    // caller whether to end the program.
    void exit()
    {
        QFETCH(bool, changed);
        QFETCH(QList<MsgAnswer>, answers);
        QFETCH(QString, dialog);
        QFETCH(bool, ends);
        QFETCH(QStringList, messages);
        QFETCH(bool, newFile);

        Env env;
        env.state.settingsChanged = changed;
        env.boxes.answers = answers;
        if (!dialog.isEmpty())
            env.answerDialog(dialog);

        QCOMPARE(env.commands.runExit(), ends ? AfterCommand::EndProgram : AfterCommand::KeepRunning);
        for (QString &m : messages)
            m.replace(QLatin1String("%1"), env.filePath(QStringLiteral("old.msr")));
        QCOMPARE(env.messages(), messages);
        // A dialog must be requested exactly once when the row has an answer for it, and not at
        // all when the user was never asked or answered No or Cancel.
        QCOMPARE(env.files.saveRequests.size(), dialog.isEmpty() ? 0 : 1);
        if (!dialog.isEmpty()) {
            QCOMPARE(env.files.saveRequests.first().filter,
                     QStringLiteral("All Files (*.*)|*.*|Orvix Scanner Data Files (*.msr)|*.msr"));
            QCOMPARE(env.files.saveRequests.first().selectedFilter, 2);
            QCOMPARE(env.files.saveRequests.first().proposedName, QStringLiteral("M2405174529"));
        }
        // Holds for all rows, since the only one that picks old.msr declines to overwrite it.
        QCOMPARE(fileBytes(env.filePath(QStringLiteral("old.msr"))), kOldFile);
        QCOMPARE(QFile::exists(env.filePath(QStringLiteral("new.msr"))), newFile);
    }

    // The reloaded column tells whether the image must equal the factory values afterwards, and
    // changedAfter what the flag must be. They are separate because a confirmed reload leaves the
    // flag set.
    void factoryDefault_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<bool>("defaultsThere");
        QTest::addColumn<QList<MsgAnswer>>("answers");
        QTest::addColumn<AfterCommand>("after");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("reloaded");
        QTest::addColumn<bool>("changedAfter");

        const QString question = QStringLiteral(
            "Current Data will be changed to factory default value. Are you sure ? |YesNo|Information|New");
        const QString cannot = QStringLiteral("Can't change to default value.|Ok|Error|Orvix850");

        // With nothing to lose there is no question. This path also has its own message and is the
        // only one that asks for the first barcode tab.
        QTest::newRow("unchanged") << false << true << QList<MsgAnswer>{} << AfterCommand::FirstBarcodeTab
                                   << QStringList{"All Data has been changed to default value ! |Ok|None|New"} << true
                                   << false;
        QTest::newRow("unchanged, no Default.mag") << false << false << QList<MsgAnswer>{} << AfterCommand::KeepRunning
                                                   << QStringList{cannot} << false << false;
        QTest::newRow("changed, no") << true << true << QList<MsgAnswer>{MsgAnswer::No} << AfterCommand::KeepRunning
                                     << QStringList{question} << false << true;
        // The factory values are not saved anywhere yet, so the flag stays set.
        QTest::newRow("changed, yes")
            << true << true << QList<MsgAnswer>{MsgAnswer::Yes} << AfterCommand::KeepRunning
            << QStringList{question, "All Data has been changed to factory default value ! |Ok|None|New"} << true
            << true;
        // The unsaved changes survive a factory file that has gone away.
        QTest::newRow("changed, yes, no Default.mag")
            << true << false << QList<MsgAnswer>{MsgAnswer::Yes} << AfterCommand::KeepRunning
            << QStringList{question, cannot} << false << true;
    }
    void factoryDefault()
    {
        QFETCH(bool, changed);
        QFETCH(bool, defaultsThere);
        QFETCH(QList<MsgAnswer>, answers);
        QFETCH(AfterCommand, after);
        QFETCH(QStringList, messages);
        QFETCH(bool, reloaded);
        QFETCH(bool, changedAfter);

        Env env;
        // The file goes away before the command runs, while env.defaults already holds its values.
        if (!defaultsThere)
            env.removeDefaults();
        env.state.settingsChanged = changed;
        // Set beforehand so that a reset can be seen: a successful reload must clear it, and a
        // refused or failed one must leave it alone.
        env.state.rs232View = true;
        env.boxes.answers = answers;

        QCOMPARE(env.commands.runDefault(), after);
        QCOMPARE(env.messages(), messages);
        QVERIFY(env.state.image.sameData(reloaded ? env.defaults : env.edited));
        QCOMPARE(env.state.settingsChanged, changedAfter);
        QCOMPARE(env.state.rs232View, !reloaded);
        QVERIFY(env.files.openRequests.isEmpty() && env.files.saveRequests.isEmpty());
    }

    // Runs two commands on one Env: Yes answers the factory question, Cancel the closing one. If
    // runDefault() cleared the flag, runExit() would end the program without asking and the
    // unsaved factory values would be lost.
    void exitStillOffersToSaveAfterConfirmedDefault()
    {
        Env env;
        env.state.settingsChanged = true;
        env.boxes.answers = {MsgAnswer::Yes, MsgAnswer::Cancel};
        env.commands.runDefault();
        QCOMPARE(env.commands.runExit(), AfterCommand::KeepRunning);
        QCOMPARE(env.messages().last(), kAskToSave);
    }

    void open_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("read");

        // A valid text is 408 characters long, as the next rows show by cutting it to 407 and by
        // adding one to make 409. Both neighbours must be refused.
        const QByteArray good = settingsfile::toText(SettingsImage());
        QTest::newRow("read") << "in.msr" << good << QStringList{"O.K.|Ok|None|Open"} << true;
        // A file that opens but has the wrong length gets "Can't open file !", while one that
        // can't be opened at all gets "File not opened !".
        QTest::newRow("407 characters") << "in.msr" << good.left(407) << QStringList{"Can't open file ! |Ok|Error|Open"}
                                        << false;
        QTest::newRow("409 characters") << "in.msr" << good + ' ' << QStringList{"Can't open file ! |Ok|Error|Open"}
                                        << false;
        // Empty content tells the test to create nothing, so the chosen path doesn't exist.
        QTest::newRow("missing file") << "absent.msr" << QByteArray() << QStringList{"File not opened ! |Ok|Error|Open"}
                                      << false;
        QTest::newRow("cancel") << "cancel" << QByteArray() << QStringList{"File not opened ! |Ok|Error|Open"} << false;
        // Opening a FIFO waits for a writer: it must fail at once, never hold the window.
        QTest::newRow("a FIFO") << "fifo.msr" << QByteArray("@fifo") << QStringList{"File not opened ! |Ok|Error|Open"}
                                << false;
        QTest::newRow("a folder") << "folder.msr" << QByteArray("@folder")
                                  << QStringList{"File not opened ! |Ok|Error|Open"} << false;
        // An accepted dialog without a name is no error: no box appears, and the image and the
        // flag stay as they were.
        QTest::newRow("empty name") << "empty" << QByteArray() << QStringList{} << false;
    }
    void open()
    {
        QFETCH(QString, dialog);
        QFETCH(QByteArray, content);
        QFETCH(QStringList, messages);
        QFETCH(bool, read);

        Env env;
        // Starts out set, so the test can see that only a successful read clears it.
        env.state.settingsChanged = true;
        // "@fifo" and "@folder" are markers, not file content: they make the test create that kind
        // of entry under the chosen name. This must be done before runOpen() looks at the path.
        if (content == "@fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(env.filePath(dialog)).constData(), 0600), 0);
        else if (content == "@folder")
            QVERIFY(QDir().mkpath(env.filePath(dialog)));
        else if (!content.isEmpty())
            QVERIFY(putFile(env.filePath(dialog), content));
        env.answerDialog(dialog);

        QCOMPARE(env.commands.runOpen(), AfterCommand::KeepRunning);
        QCOMPARE(env.messages(), messages);
        QCOMPARE(env.files.openRequests.size(), 1);
        QCOMPARE(env.files.openRequests.first().filter,
                 QStringLiteral("All Files (*.*)|*.*|Orvix Scanner Data Files (*.msr)|*.msr"));
        QCOMPARE(env.files.openRequests.first().selectedFilter, 2);
        QCOMPARE(env.files.openRequests.first().proposedName, QString());
        // The good text was made from a default-constructed image, so that is what a read must
        // produce. After any failure the edited image must still be whole, with no half-read
        // bytes.
        QVERIFY(env.state.image.sameData(read ? SettingsImage() : env.edited));
        QCOMPARE(env.state.settingsChanged, !read);
        // A failed open must not leave a new, empty file behind.
        QVERIFY(!QFile::exists(env.filePath(QStringLiteral("absent.msr"))));
    }

    // A device never ends: it is refused before anything is read from it.
    void openOfADevice()
    {
        Env env;
        // Creating a device node usually needs special rights, so the test is skipped where that
        // is refused. Being a slot of its own, it leaves the rows of open() unaffected.
        if (!makeFullNode(env.filePath(QStringLiteral("full.msr"))))
            QSKIP("the system refuses to make a device node here");
        env.answerDialog(QStringLiteral("full.msr"));
        QCOMPARE(env.commands.runOpen(), AfterCommand::KeepRunning);
        QCOMPARE(env.messages(), QStringList{"File not opened ! |Ok|Error|Open"});
        QVERIFY(env.state.image.sameData(env.edited));
    }

    void save_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QList<MsgAnswer>>("answers");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("saved");

        QTest::newRow("new file") << "new.msr" << QList<MsgAnswer>{} << QStringList{kSavedOk} << true;
        // Cancelling is reported as an error here, unlike in runExit(), where the same choice is
        // silent.
        QTest::newRow("cancel") << "cancel" << QList<MsgAnswer>{} << QStringList{kNotSavedError} << false;
        QTest::newRow("empty name") << "empty" << QList<MsgAnswer>{} << QStringList{} << false;
        QTest::newRow("overwrite declined")
            << "old.msr" << QList<MsgAnswer>{MsgAnswer::No}
            << QStringList{"File '%1' exist. Do you want to overwrite it ? |YesNo|None|Orvix850", kNotSavedError}
            << false;
    }
    void save()
    {
        QFETCH(QString, dialog);
        QFETCH(QList<MsgAnswer>, answers);
        QFETCH(QStringList, messages);
        QFETCH(bool, saved);

        Env env;
        // Set first, because the check below expects a save to clear the flag and a cancelled,
        // empty or declined one to keep it.
        env.state.settingsChanged = true;
        env.boxes.answers = answers;
        env.answerDialog(dialog);

        QCOMPARE(env.commands.runSave(), AfterCommand::KeepRunning);
        for (QString &m : messages)
            m.replace(QLatin1String("%1"), env.filePath(QStringLiteral("old.msr")));
        QCOMPARE(env.messages(), messages);
        QCOMPARE(env.files.saveRequests.size(), 1);
        const FileDialogRequest request = env.files.saveRequests.first();
        QCOMPARE(request.filter, QStringLiteral("All Files (*.*)|*.*|Orvix Scanner Data Files (*.msr)|*.msr"));
        QCOMPARE(request.selectedFilter, 2);
        QCOMPARE(request.proposedName, QStringLiteral("M2405174529"));
        QCOMPARE(env.state.settingsChanged, !saved);
        QCOMPARE(fileBytes(env.filePath(QStringLiteral("old.msr"))), kOldFile);
        // In rows that save nothing, new.msr doesn't exist and fileBytes() is expected to give an
        // empty array, so this one line checks both the content and the absence.
        QCOMPARE(fileBytes(env.filePath(QStringLiteral("new.msr"))),
                 saved ? settingsfile::toText(env.edited) : QByteArray());
    }
};

// The guiless main creates no GUI application, which is enough because the message boxes and file
// dialogs are replaced by the seams. The moc include below is needed since the Q_OBJECT class is
// defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestFileCommands)
#include "tst_filecommands.moc"
