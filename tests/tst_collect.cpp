// The upload pipeline and collection on the fake port and the fake clock: the rule for a safe erase,
// every front end's settings, the tries and the best of them, the files, the archive and their
// syncs, the records store as the stream arrives, empty scanners, the byte limit, the stop.
#include "collectionrun.h"
#include "collectionstop.h"
#include "fakeclock.h"
#include "fakescannerport.h"
#include "frames.h"
#include "heldport.h"
#include "portwatch.h"
#include "privatedatahome.h"
#include "qtserialport.h"
#include "recordgenerator.h"
#include "recordingdisksync.h"
#include "runcollector.h"
#include "safeerase.h"
#include "scannermodel.h"
#include "stoppableline.h"
#include "systemclock.h"
#include "testfiles.h"
#include "testpty.h"
#include "uploadrecorder.h"
#include "uploadsession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <unistd.h>

namespace {

// Every event, in order, from any thread.
class EventLog : public CollectListener
{
public:
    // The event is stored first and onEvent is then called with the mutex still held. Callbacks
    // from several ports therefore run one at a time, but a callback must not call of() or
    // problems() on the same log: the mutex is not recursive, and the thread would wait for
    // itself.
    void collectEvent(const CollectEvent &event) override
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_events.append(event);
        if (onEvent)
            onEvent(event);
    }
    // Returns copies in the order of arrival, so the caller can go through them without the lock
    // while other threads still add events.
    QList<CollectEvent> of(CollectEvent::Kind kind) const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        QList<CollectEvent> found;
        for (const CollectEvent &event : m_events)
            if (event.kind == kind)
                found.append(event);
        return found;
    }
    // Takes no lock itself, since of() does; locking here as well would block on the same mutex.
    QStringList problems() const
    {
        QStringList texts;
        for (const CollectEvent &event : of(CollectEvent::Kind::Problem))
            texts << event.reason;
        return texts;
    }
    // Runs on the thread that reports the event, while that thread waits. That lets a test change
    // a fault or request a stop at an exact point of a session. It is read under the mutex but
    // assigned without it, so set it before the run starts.
    std::function<void(const CollectEvent &)> onEvent;

private:
    mutable std::mutex m_mutex;
    QList<CollectEvent> m_events;
};

// What a recorder was told of one try.
struct RecordedTry
{
    RecordingStart start;
    QByteArray arrived;
    // More than one block shows that the bytes were handed over while they came, not in one piece
    // at the end.
    int blocks = 0; // the calls of arrived()
    // Stays empty until settle() is called, so a try that was begun but never settled can be told
    // apart.
    std::optional<RecordingEnd> end;
};

// A records store played by the test; safe from the ports' threads.
class ScriptedRecorder : public UploadRecorder
{
public:
    // Any other text makes settle() fail with that text as the detail. Set it before the
    // collection starts, as the test writes it without the lock.
    QString answer; // empty: committed

    // The recording is given its index in m_recorded, not a reference to the entry: a later
    // begin() appends to the list, which may move the entries. The index is worked out under the
    // same lock as the append, so two ports beginning at once cannot get the same one.
    std::unique_ptr<UploadRecording> begin(const RecordingStart &start) override
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_recorded.append({start, {}, 0, std::nullopt});
        return std::make_unique<Recording>(*this, m_recorded.size() - 1);
    }
    // A copy made under the recorder's own mutex, which is not the event log's. An onEvent
    // callback may therefore call this while the log holds its lock.
    QList<RecordedTry> recorded() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_recorded;
    }

private:
    // Writes straight into the recorder's list, which a nested class may do with private members.
    // It keeps a reference to the recorder, so the recorder has to outlive each recording it hands
    // out.
    class Recording : public UploadRecording
    {
    public:
        Recording(ScriptedRecorder &recorder, qsizetype index)
            : m_recorder(recorder)
            , m_index(index)
        {
        }
        void arrived(QByteArrayView bytes) override
        {
            const std::lock_guard<std::mutex> lock(m_recorder.m_mutex);
            m_recorder.m_recorded[m_index].arrived += bytes;
            ++m_recorder.m_recorded[m_index].blocks;
        }
        // The end is stored before the answer is looked at, so a refused upload still shows its
        // verdict and stream in recorded(). An empty answer gives success, and any other gives a
        // Failure of kind Unavailable carrying it.
        Outcome settle(const RecordingEnd &end) override
        {
            const std::lock_guard<std::mutex> lock(m_recorder.m_mutex);
            m_recorder.m_recorded[m_index].end = end;
            if (m_recorder.answer.isEmpty())
                return Outcome::success();
            return Failure{Failure::Kind::Unavailable, QString(), m_recorder.answer};
        }

    private:
        ScriptedRecorder &m_recorder;
        qsizetype m_index;
    };

    mutable std::mutex m_mutex;
    QList<RecordedTry> m_recorded;
};

// Fails the sync of every file in one folder: the archive copy's name has the time in it.
struct FolderSyncFails : RecordingDiskSync
{
    // Compared as a whole string with an absolute path, so it has to be set to an absolute path as
    // well. Left empty, it matches no file.
    QString folder;
    // A file directly in the folder fails, one in a subfolder does not, and the rest goes to the
    // recording sync. The failed call is added to calls too, so a test that asks whether syncing
    // was tried gets the same answer for both kinds of sync. The error pointer has to be valid.
    bool syncFile(const QString &path, QString *error) override
    {
        if (QFileInfo(path).absolutePath() == folder) {
            calls << QStringLiteral("file ") + path;
            *error = QStringLiteral("no");
            return false;
        }
        return RecordingDiskSync::syncFile(path, error);
    }
};

// The byte count of the stream up to and with its nth record terminator.
int bytesThroughRecord(const QByteArray &stream, int n)
{
    // Each round looks for the next comma and carriage return from where the last one ended and
    // steps over both. In "a,\rb,\r" the first is found at 1, giving 3, and the second at 4,
    // giving 6. For n = 0 the result is 0. The stream must hold at least n terminators: a miss
    // gives -1, and the search would begin again near the front.
    qsizetype at = 0;
    for (int found = 0; found < n; ++found)
        at = stream.indexOf(",\r", at) + 2;
    return int(at);
}

// One scanner on one port, and the job that collects it into a folder of the test's own, as the
// front end would (orvixctl upload unless told otherwise), with an erase asked for.
struct Cradle
{
    // The order of the members matters, as they are built from the top down: port needs model and
    // clock, and line needs port. They are destroyed in reverse, so the line goes before the port
    // it uses, and the job before the sync and listener it points to.
    PrivateDataHome home;
    QTemporaryDir folder;
    FakeClock clock;
    ScannerModel model;
    FakeScannerPort port{model, clock};
    RecordingDiskSync sync;
    EventLog events;
    UploadJob job;
    // Port number 1 matches what the tests put into unopenablePorts. The given name and the device
    // both appear in the expected messages, as in "COM1 (/dev/ttyS0): ...".
    PortTarget target{QStringLiteral("COM1"), QStringLiteral("/dev/ttyS0"), 1};
    HeldLine line = heldLine(port);
    // The notes are the evidence of which frames reached the scanner. eraseSent() looks for
    // "erase" among them.
    QStringList notes; // what the scanner made of each frame

    // The defaults ask for an erase, so a test that expects none to happen shows that something
    // held it back, not that it was never wanted.
    explicit Cradle(int records, FrontEnd frontEnd = FrontEnd::UploadCommand, bool eraseAfter = true)
    {
        model.setFullSpeed(true);
        model.setRecords(recordgenerator::generate(records, clock.now()));
        // The handler captures this, and the job points at members too, so a Cradle has to stay
        // where it was built: a moved or copied one would leave them pointing at the old object.
        model.onExchange = [this](const QByteArray &, const QByteArray &, const QString &note) { notes << note; };
        job.setUpFor(frontEnd, eraseAfter);
        job.password = frames::filledPassword({});
        // The upload page writes no files of its own.
        if (frontEnd != FrontEnd::UploadPage)
            job.folderOutputs = FolderOutputs::of(folder.path(), false, false);
        // The archive lies in the private data home, apart from the output folder, so archived()
        // and files() count different things and a sync can be made to fail for one and not the
        // other.
        job.archiveFolder = QDir(home.dataHome()).filePath(QStringLiteral("archive"));
        job.diskSync = &sync;
        job.listener = &events;
    }

    // Builds a new session over the same line, clock and job each time, so calling it twice plays
    // a scanner docked twice. It runs in the calling thread, and the result is final once it
    // returns. Given targets come in addition to the job's folder outputs.
    SessionResult collect(const QList<UploadTarget> &targets = {})
    {
        return UploadSession(line, clock, UploadRequest{target, targets}, job).run();
    }
    // Also true of a scanner that was empty from the start. Where that matters, eraseSent() has to
    // be checked as well.
    bool erased() const { return model.records().isEmpty(); }
    bool eraseSent() const { return notes.contains(QStringLiteral("erase")); }
    // QDir::System is there so that links pointing nowhere are listed too, which QDir::Files alone
    // leaves out. A folder that does not exist gives an empty list, so a count of 0 also covers an
    // archive that was never made.
    QStringList archived() const { return QDir(job.archiveFolder).entryList(QDir::Files | QDir::System); }
    QStringList files() const { return QDir(folder.path()).entryList(QDir::Files | QDir::System); }
};

// Standard output into a regular file while it lives, as a shell's "> FILE" makes it.
class StandardOutputInto
{
public:
    explicit StandardOutputInto(const QString &path)
    {
        // Text buffered earlier has to leave for the old standard output first, or it would end up
        // in the file.
        std::fflush(stdout);
        // This second descriptor keeps the old standard output open while number 1 is pointed at
        // the file, and the destructor needs it to go back.
        m_saved = ::dup(STDOUT_FILENO);
        // The file is opened under a number of its own and then copied onto standard output, after
        // which that first number is closed again. The copy keeps the file open, and dup2 does not
        // hand on the close-on-exec flag.
        const int file = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ::dup2(file, STDOUT_FILENO);
        ::close(file);
    }
    // Flushing comes before the switch back, so that what was printed during the redirection goes
    // into the file and not into the test's own output.
    ~StandardOutputInto()
    {
        std::fflush(stdout);
        ::dup2(m_saved, STDOUT_FILENO);
        ::close(m_saved);
    }

private:
    int m_saved = -1;
};

// Grounds on which an erase is allowed: 500 records by the header's count, 500 received, and both
// the files and the archive copy written and synced. The fields for a refused store, the byte
// limit and a stop keep their defaults. Each refusing row of eraseRule starts from here and spoils
// one thing, so the reason it gets can come from that alone.
EraseGrounds safeGrounds()
{
    EraseGrounds grounds;
    grounds.verdict = {Completeness::Complete, 500, 500};
    grounds.targetsWritten = true;
    grounds.targetsSynced = true;
    grounds.archiveWritten = true;
    grounds.archiveSynced = true;
    return grounds;
}

} // namespace

// These types are used as columns of the data tables, which pass through QVariant. The macro has
// to stand at global scope, which is why these lines follow the unnamed namespace.
Q_DECLARE_METATYPE(EraseGrounds)
Q_DECLARE_METATYPE(Serving)
Q_DECLARE_METATYPE(FrontEnd)
Q_DECLARE_METATYPE(ExitStatus)

class TestCollect : public QObject
{
    Q_OBJECT

private slots:
    // One label per port in messages and events, and the same made safe for a file name.
    void portLabels_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("device");
        QTest::addColumn<int>("comNumber");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("fileName");
        // With a COM number above 0 the label is built from the number, and the device path plays
        // no part in it or in the file name.
        QTest::newRow("COM number") << "3"
                                    << "/dev/ttyS2" << 3 << "COM3"
                                    << "COM3";
        QTest::newRow("mapped COM number") << "12"
                                           << "/dev/serial/by-id/usb-FT a:b-if00" << 12 << "COM12"
                                           << "COM12";
        // Number 0 means a plain device path, which is then the label itself. For the file name
        // the leading slash goes and the inner one becomes an underscore.
        QTest::newRow("device path") << "/dev/ttyUSB0"
                                     << "/dev/ttyUSB0" << 0 << "/dev/ttyUSB0"
                                     << "dev_ttyUSB0";
        // A space and a colon become underscores as slashes do, while hyphens stay: "usb-FT
        // a:b-if00" turns into "usb-FT_a_b-if00".
        QTest::newRow("by-id path") << "/dev/serial/by-id/usb-FT a:b-if00"
                                    << "/dev/serial/by-id/usb-FT a:b-if00" << 0 << "/dev/serial/by-id/usb-FT a:b-if00"
                                    << "dev_serial_by-id_usb-FT_a_b-if00";
        // Leading dots and slashes are dropped altogether, so the name can neither climb out of
        // its folder nor be a hidden file: "../.pty" leaves "pty".
        QTest::newRow("relative with dots") << "../.pty"
                                            << "../.pty" << 0 << "../.pty"
                                            << "pty";
    }
    void portLabels()
    {
        QFETCH(QString, given);
        QFETCH(QString, device);
        QFETCH(int, comNumber);
        QFETCH(QString, label);
        QFETCH(QString, fileName);
        const PortTarget target{given, device, comNumber};
        QCOMPARE(portLabel(target), label);
        QCOMPARE(portFileName(target), fileName);
        // Messages that use the longer description still begin with the label, so the two forms
        // can be matched by eye.
        QVERIFY(describe(target).startsWith(label));
    }

    void eraseRule_data()
    {
        QTest::addColumn<EraseGrounds>("grounds");
        QTest::addColumn<QString>("reason");

        QTest::newRow("all kept") << safeGrounds() << QString();
        EraseGrounds g = safeGrounds();
        // An empty text says that the store took the records, and any other text is its refusal,
        // which the reason quotes after the colon. The next row goes on with the same grounds and
        // changes this field alone.
        g.recordsNotCommitted = QString();
        QTest::newRow("records committed") << g << QString();
        g.recordsNotCommitted = QStringLiteral("the database is gone");
        QTest::newRow("records not committed")
            << g << QStringLiteral("the records store did not take the upload: the database is gone");
        g = safeGrounds();
        // The verdict is given as completeness, the header's count and the records received, so
        // 500 and 300 read as "300 of 500" in the reason.
        g.verdict = {Completeness::Incomplete, 500, 300};
        QTest::newRow("incomplete") << g << QStringLiteral("the upload is incomplete (300 of 500 records)");
        g = safeGrounds();
        g.verdict = {};
        QTest::newRow("no upload") << g << QStringLiteral("nothing was uploaded");
        g = safeGrounds();
        // Complete, but with nothing counted and nothing received there is nothing to erase, so
        // the rule refuses.
        g.verdict = {Completeness::Complete, 0, 0};
        QTest::newRow("an empty scanner") << g << QStringLiteral("the scanner holds no records");
        g = safeGrounds();
        // A count of 0 is not enough to call the scanner empty. Three records came all the same,
        // and since the verdict is complete and the rest is kept, the erase is allowed.
        g.verdict = {Completeness::Complete, 0, 3};
        QTest::newRow("records beyond a count of none") << g << QString();
        g = safeGrounds();
        // The verdict still says 500 of 500 here. The limit outranks it, because a stream that ran
        // past the limit is not taken for an upload even when its count is met.
        g.beyondLimit = 4096;
        QTest::newRow("beyond the byte limit, whole by its count")
            << g << QStringLiteral("not an upload: more than 4096 bytes");
        g = safeGrounds();
        g.targetsWritten = false;
        QTest::newRow("a file not written") << g << QStringLiteral("not every file could be written");
        g = safeGrounds();
        g.targetsSynced = false;
        QTest::newRow("a file not synced") << g << QStringLiteral("not every file could be synced to the disk");
        g = safeGrounds();
        g.archiveWritten = false;
        QTest::newRow("no archive copy") << g << QStringLiteral("the archive copy could not be written");
        g = safeGrounds();
        g.archiveSynced = false;
        QTest::newRow("archive not synced") << g << QStringLiteral("the archive copy could not be synced to the disk");
        g = safeGrounds();
        g.stopped = true;
        QTest::newRow("stopped") << g << QStringLiteral("the collection was stopped");
    }
    void eraseRule()
    {
        QFETCH(EraseGrounds, grounds);
        QFETCH(QString, reason);
        const EraseDecision decision = decideErase(grounds);
        QCOMPARE(decision.reason, reason);
        // An empty reason is how the decision says yes. This ties mayErase() to it for each row,
        // so the two cannot drift apart.
        QCOMPARE(decision.mayErase(), reason.isEmpty());
    }

    // Every front end's settings of the one pipeline, through the same cases: an erase asked or
    // not, a records store or none, one that refuses, a sync that fails, a stop before the erase,
    // a cut line. The session alone decides the erase; the upload page never erases by itself,
    // but the session's answer to "may it be erased now?" is the same rule.
    void frontEnds_data()
    {
        QTest::addColumn<FrontEnd>("frontEnd");
        QTest::addColumn<bool>("eraseAfter");
        QTest::addColumn<QString>("store");   // "none", "takes", "refuses"
        QTest::addColumn<QString>("trouble"); // "", "archive sync", "stop", "cut"
        QTest::addColumn<QString>("rule");    // the erase rule's answer afterwards; empty: it may
        QTest::addColumn<ExitStatus>("status");
        // Three states are folded into an int because a plain bool could not tell "no store was
        // asked" from "the store refused".
        QTest::addColumn<int>("stored"); // -1 null, else false or true
        QTest::addColumn<bool>("synced");
        // Four front ends times seven cases make 28 rows. A new front end added here goes through
        // all seven cases.
        const std::pair<FrontEnd, const char *> frontEnds[] = {{FrontEnd::UploadCommand, "upload"},
                                                               {FrontEnd::Watch, "watch"},
                                                               {FrontEnd::CollectionPage, "collection"},
                                                               {FrontEnd::UploadPage, "upload page"}};
        for (const auto &[frontEnd, name] : frontEnds) {
            // The page syncs its archive copy always: its user may erase next.
            const bool page = frontEnd == FrontEnd::UploadPage;
            // Returns the address of the new row, already holding its front end, so what is
            // streamed behind it starts with eraseAfter. The address stays good because QTest owns
            // the row and operator<< hands back the same object.
            auto row = [&](const char *what) { return &(QTest::addRow("%s: %s", name, what) << frontEnd); };
            *row("complete, erase asked") << true << "takes"
                                          << "" << QString() << ExitStatus::Done << 1 << true;
            // Nothing synced: the rule would not let it be erased now.
            *row("complete, no erase asked")
                << false << "takes"
                << "" << (page ? QString() : QStringLiteral("the archive copy could not be synced to the disk"))
                << ExitStatus::Done << 1 << page;
            *row("no records store") << true << "none"
                                     << "" << QString() << ExitStatus::Done << -1 << true;
            *row("a store that refuses") << true << "refuses"
                                         << ""
                                         << "the records store did not take the upload: disk full" << ExitStatus::Done
                                         << 0 << true;
            *row("the archive copy not synced")
                << true << "takes"
                << "archive sync"
                << "the archive copy could not be synced to the disk" << ExitStatus::Done << 1 << true;
            *row("stopped before the erase") << true << "takes"
                                             << "stop"
                                             << "the collection was stopped" << ExitStatus::Stopped << 1 << true;
            *row("a cut line") << true << "takes"
                               << "cut"
                               << "the upload is incomplete (40 of 60 records)" << ExitStatus::Incomplete << 1 << true;
        }
    }
    void frontEnds()
    {
        QFETCH(FrontEnd, frontEnd);
        QFETCH(bool, eraseAfter);
        QFETCH(QString, store);
        QFETCH(QString, trouble);
        QFETCH(QString, rule);
        QFETCH(ExitStatus, status);
        QFETCH(int, stored);
        QFETCH(bool, synced);
        Cradle cradle(60, frontEnd, eraseAfter);
        const bool page = frontEnd == FrontEnd::UploadPage;
        ScriptedRecorder recorder;
        // Without this the job has no recorder at all, and the result's stored stays empty instead
        // of becoming false.
        if (store != QLatin1String("none"))
            cradle.job.recorder = &recorder;
        if (store == QLatin1String("refuses"))
            recorder.answer = QStringLiteral("disk full");
        FolderSyncFails archiveSyncFails;
        if (trouble == QLatin1String("archive sync")) {
            // Made absolute as FolderSyncFails compares it. The output folder is a different one,
            // so the raw file still syncs and the reason can name the archive copy alone.
            archiveSyncFails.folder = QFileInfo(cradle.job.archiveFolder).absoluteFilePath();
            cradle.job.diskSync = &archiveSyncFails;
        }
        CollectionStop stop;
        // Attached in each row, though it is requested in the "stop" rows alone, so having a stop
        // that is not raised is shown to change nothing.
        cradle.job.stop = &stop;
        if (trouble == QLatin1String("stop")) {
            // Kept is reported once the upload has been kept and before the erase is decided. A
            // stop raised here therefore leaves a complete upload whose erase has to be held back.
            cradle.events.onEvent = [&stop](const CollectEvent &event) {
                if (event.kind == CollectEvent::Kind::Kept)
                    stop.request();
            };
        }
        // The cut stays in force for each try, so no retry can make the upload whole. That is why
        // the number of tries below is 1 plus the job's retries.
        if (trouble == QLatin1String("cut"))
            cradle.model.faults().cutAfterBytes = bytesThroughRecord(cradle.model.uploadStream(), 40);

        // Built by hand instead of through collect(), because mayErase() has to be asked of the
        // same session after run() has returned.
        UploadSession session(cradle.line, cradle.clock, UploadRequest{cradle.target, {}}, cradle.job);
        const SessionResult result = session.run();

        QCOMPARE(session.mayErase().reason, rule);
        QCOMPARE(result.status, status);
        // A stored of -1 expects an empty optional. For 0 and 1 the optional has to be filled, and
        // its value is then compared.
        QCOMPARE(result.stored.has_value(), stored >= 0);
        if (result.stored)
            QCOMPARE(*result.stored, stored == 1);
        // The upload page never erases in its session, even with eraseAfter set. In those rows
        // erased stays empty and notErased has no text, while mayErase() still gives the rule's
        // answer. For the others the erase takes place exactly when the rule's reason is empty.
        const bool sessionErases = eraseAfter && !page;
        QCOMPARE(result.erased.has_value(), sessionErases);
        const bool erases = sessionErases && rule.isEmpty();
        QCOMPARE(result.erased.value_or(false), erases);
        QCOMPARE(result.notErased, sessionErases ? rule : QString());
        QCOMPARE(cradle.eraseSent(), erases);
        QCOMPARE(cradle.erased(), erases);
        // The job used one of two sync objects, and the calls have to be read from the one it had.
        // The other would be empty and say nothing.
        const RecordingDiskSync &syncs = trouble == QLatin1String("archive sync") ? archiveSyncFails : cradle.sync;
        QCOMPARE(!syncs.calls.isEmpty(), synced);
        // Every try is archived and recorded, incomplete ones among them.
        const int tries = trouble == QLatin1String("cut") ? 1 + cradle.job.retries : 1;
        // With a cut line each try leaves its own archive copy and its own recording. The same
        // number is expected of both, unless there was no store.
        QCOMPARE(cradle.archived().size(), tries);
        QCOMPARE(recorder.recorded().size(), store == QLatin1String("none") ? 0 : tries);
        for (const RecordedTry &recorded : recorder.recorded())
            QCOMPARE(recorded.end->verdict.complete(), trouble != QLatin1String("cut"));
        // The page keeps its files itself; the others get the folder's raw file.
        QCOMPARE(cradle.files().size(), page ? 0 : 1);
        // The event of the end says the same.
        const QList<CollectEvent> finished = cradle.events.of(CollectEvent::Kind::Finished);
        // The listener has to learn the same as the caller of run(), since a front end that
        // follows events sees no SessionResult. Exactly one such event may come, even after
        // several tries.
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().status, status);
        QCOMPARE(finished.first().erased, erases);
        QCOMPARE(finished.first().stored, result.stored);
        QCOMPARE(finished.first().eraseAsked, sessionErases);
        QCOMPARE(finished.first().statusReason, result.reason);
    }

    // The files, the archive copy and their folders are synced before the erase, and only then.
    void completeUploadSyncedThenErased()
    {
        Cradle cradle(19);
        QStringList syncedBeforeTheErase;
        cradle.events.onEvent = [&](const CollectEvent &event) {
            // Erasing is reported before the erase goes out, so the calls copied here are those
            // made before it. Checking sync.calls after the session could not show the order.
            if (event.kind == CollectEvent::Kind::Erasing)
                syncedBeforeTheErase = cradle.sync.calls;
        };
        const SessionResult result = cradle.collect();
        QCOMPARE(result.status, ExitStatus::Done);
        QVERIFY(result.verdict.complete());
        QCOMPARE(result.written.size(), 1);
        const QString raw = result.written.first();
        // Each file is followed by its folder, since a new file's name is an entry in the folder,
        // which has to reach the disk as well. The archive copy comes first, then the raw file.
        // The exact list also shows that nothing was synced twice.
        QCOMPARE(syncedBeforeTheErase,
                 (QStringList{"file " + result.archive, "folder " + QFileInfo(result.archive).absolutePath(),
                              "file " + raw, "folder " + QFileInfo(raw).absolutePath()}));
        QVERIFY2(result.erased.value_or(false), qPrintable(result.notErased));
        QVERIFY(cradle.erased());
        QCOMPARE(cradle.events.of(CollectEvent::Kind::Erased).size(), 1);
    }

    // A header whose count holds a 9: the count is read whole, and the upload is complete.
    void headerCountWithANine()
    {
        Cradle cradle(19, FrontEnd::UploadCommand, false);
        const QByteArray stream = cradle.model.uploadStream();
        // The five digits of the count begin at offset 9 of the stream. This guards the test
        // itself: if the header were laid out differently, the digit 9 might no longer be at the
        // end of the count.
        QCOMPARE(stream.mid(9, 5), QByteArray("00019"));
        const SessionResult result = cradle.collect();
        QCOMPARE(result.verdict.headerCount, 19);
        QVERIFY(result.verdict.complete());
    }

    void syncFailureKeepsTheRecords_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("reason");
        QTest::newRow("the file") << "raw"
                                  << "not every file could be synced to the disk";
        QTest::newRow("the file's folder") << "folder"
                                           << "not every file could be synced to the disk";
        QTest::newRow("the archive copy") << "archive"
                                          << "the archive copy could not be synced to the disk";
        QTest::newRow("the archive's folder") << "archive folder"
                                              << "the archive copy could not be synced to the disk";
        QTest::newRow("standard output") << "standard output"
                                         << "not every file could be synced to the disk";
    }
    void syncFailureKeepsTheRecords()
    {
        QFETCH(QString, failing);
        QFETCH(QString, reason);
        Cradle cradle(20);
        // The names are known only once made: fail by kind, as the recording sync sees them.
        const QString archiveFolder = cradle.job.archiveFolder;
        // Used by the rows that need a file name known beforehand. The other rows leave it empty
        // and take the files from the folder outputs.
        QList<UploadTarget> targets;
        FolderSyncFails archiveFails;
        if (failing == QLatin1String("standard output")) {
            cradle.job.folderOutputs = {};
            // The name of the row is also the name under which the recording sync is told to fail
            // standard output.
            cradle.sync.failing << failing;
            targets.append({UploadForm::Raw, cradle.folder.filePath("a.raw")});
            // A path of "-" stands for standard output, so this upload goes both to a file and to
            // the redirected stream, and one failed sync among the two is enough to hold back the
            // erase.
            targets.append({UploadForm::Text, QStringLiteral("-")});
        } else if (failing == QLatin1String("raw")) {
            cradle.job.folderOutputs = {};
            targets.append({UploadForm::Raw, cradle.folder.filePath("a.raw")});
            // The fixed name a.raw makes it possible to say in advance which file fails; a name
            // made in the folder would hold the time.
            cradle.sync.failing << QFileInfo(cradle.folder.filePath("a.raw")).absoluteFilePath();
        } else if (failing == QLatin1String("folder")) {
            // The folder's own sync fails here, not that of the file in it. The file counts as not
            // synced all the same, with the same reason.
            cradle.sync.failing << QFileInfo(cradle.folder.path()).absoluteFilePath();
        } else if (failing == QLatin1String("archive folder")) {
            QDir().mkpath(archiveFolder);
            cradle.sync.failing << QFileInfo(archiveFolder).absoluteFilePath();
        } else if (failing == QLatin1String("archive")) {
            archiveFails.folder = QFileInfo(archiveFolder).absoluteFilePath();
            cradle.job.diskSync = &archiveFails;
        }
        // An optional, so that the redirection can be ended at a chosen point and is not made at
        // all in the other rows.
        std::optional<StandardOutputInto> output;
        if (failing == QLatin1String("standard output"))
            output.emplace(cradle.folder.filePath("out.txt"));
        const SessionResult result = cradle.collect(targets);
        // Standard output is given back before the first check, so a failure message goes to the
        // test's output and not into out.txt.
        output.reset();
        // A file that is not on the disk is an output error; the archive copy's leaves the status.
        QCOMPARE(result.status,
                 failing.startsWith(QLatin1String("archive")) ? ExitStatus::Done : ExitStatus::OutputError);
        // False, not empty: an erase was asked for and was refused.
        QCOMPARE(result.erased, std::optional<bool>(false));
        QCOMPARE(result.notErased, reason);
        QVERIFY(!cradle.eraseSent());
        QVERIFY(!cradle.erased());
        QVERIFY2(cradle.events.problems().join('\n').contains("could not be synced to the disk"),
                 qPrintable(cradle.events.problems().join('\n')));
    }

    // Two incomplete tries, 300 and then 100 of 500: the 300 is kept, and nothing is erased.
    void bestOfTwoIncompleteTries()
    {
        Cradle cradle(500);
        const QByteArray stream = cradle.model.uploadStream();
        // Set before the first try and left in place, it would cut the second try at 300 records
        // too. The callback below moves it to 100 in between.
        cradle.model.faults().cutAfterBytes = bytesThroughRecord(stream, 300);
        cradle.job.retries = 1;
        cradle.events.onEvent = [&](const CollectEvent &event) {
            // Retrying comes between the end of one try and the start of the next, in the same
            // thread, so the new cut can touch the second try alone.
            if (event.kind == CollectEvent::Kind::Retrying)
                cradle.model.faults().cutAfterBytes = bytesThroughRecord(stream, 100);
        };
        const SessionResult result = cradle.collect();
        QCOMPARE(cradle.events.of(CollectEvent::Kind::TryEnded).size(), 2);
        QCOMPARE(cradle.events.of(CollectEvent::Kind::TryEnded).at(1).records, 100);
        // The later try brought fewer records, so the choice goes by what was received and not by
        // which try was last.
        QCOMPARE(result.tryNumber, 1);
        QCOMPARE(result.verdict.terminators, 300);
        QCOMPARE(result.verdict.headerCount, 500);
        QCOMPARE(result.status, ExitStatus::Incomplete);
        QVERIFY(result.written.first().endsWith("-partial.raw"));
        // The fallback true makes an empty optional fail as well, so this checks that an erase was
        // considered and turned down.
        QVERIFY(!result.erased.value_or(true));
        QVERIFY(!cradle.eraseSent());
        QVERIFY(!cradle.erased());
    }

    // The whole stream came, then the line went: at best incomplete, and so never erased.
    void lineLostAfterACompleteStream()
    {
        Cradle cradle(50);
        const int size = int(cradle.model.uploadStream().size());
        bool receiving = false;
        bool lost = false;
        // Before the upload starts the port is idle as well, while the login goes on. Without this
        // flag the wait handler would drop the line there, and no stream would come at all.
        cradle.events.onEvent = [&](const CollectEvent &event) {
            receiving = receiving || event.kind == CollectEvent::Kind::UploadStarted;
        };
        cradle.clock.onWait = [&] {
            // The line is dropped when the scanner has nothing left to send and the session has
            // read what had arrived, that is, behind the last byte. The flag lost makes it happen
            // once.
            if (receiving && !lost && !cradle.model.hasPendingOutput() && cradle.port.bytesWaiting() == 0) {
                lost = true;
                cradle.port.fail();
            }
        };
        const SessionResult result = cradle.collect();
        QVERIFY(lost);
        // The full size is there, so the verdict below is lowered by the lost line and not by
        // missing bytes.
        QCOMPARE(result.bytes, size);
        QVERIFY(result.verdict.isUpload());
        QVERIFY(!result.verdict.complete());
        QVERIFY(!result.erased.value_or(true));
        QVERIFY2(result.notErased.startsWith("the upload is incomplete"), qPrintable(result.notErased));
        QVERIFY(!cradle.erased());
        QVERIFY2(cradle.events.problems().join('\n').contains(": the line was lost during the upload ("),
                 qPrintable(cradle.events.problems().join('\n')));
    }

    // Each try is recorded as it comes: begun at its first bytes, every block handed over before the
    // next one comes, settled at its end with the tries so far; one session for all of them.
    void recordsEveryTryAsItComes()
    {
        Cradle cradle(400);
        // At line speed the stream comes in several blocks, which the check of blocks below
        // depends on.
        cradle.model.setFullSpeed(false);
        const QByteArray stream = cradle.model.uploadStream();
        // The cut applies once: the first try ends after 150 of 400 records, and the single retry
        // gets the whole stream.
        cradle.model.faults().cutOnceAfterBytes = bytesThroughRecord(stream, 150);
        cradle.job.retries = 1;
        ScriptedRecorder recorder;
        cradle.job.recorder = &recorder;
        // Counts progress reports at which the recorder held a different number of bytes than the
        // event tells. Counting and checking afterwards is needed because a QCOMPARE inside the
        // callback would return from the callback alone.
        int behind = 0;
        cradle.events.onEvent = [&](const CollectEvent &event) {
            if (event.kind == CollectEvent::Kind::UploadProgress
                && (recorder.recorded().isEmpty() || recorder.recorded().last().arrived.size() != event.bytes))
                ++behind;
        };
        const SessionResult result = cradle.collect();
        QCOMPARE(behind, 0);
        const QList<RecordedTry> recorded = recorder.recorded();
        QCOMPARE(recorded.size(), 2);
        // The shared session is how a store can tell that two tries belong together; the try
        // number then sets them apart.
        QCOMPARE(recorded.at(0).start.session, recorded.at(1).start.session);
        QVERIFY(!recorded.at(0).start.session.isEmpty());
        const QStringList archived = cradle.archived();
        for (int n = 0; n < 2; ++n) {
            const RecordedTry &one = recorded.at(n);
            QCOMPARE(one.start.port, QStringLiteral("COM1"));
            QCOMPARE(one.start.tryNumber, n + 1);
            QVERIFY(one.start.pcTime.isValid());
            QVERIFY2(one.blocks > 1, qPrintable(QString::number(one.blocks)));
            // The blocks joined in order have to equal the stream given at the end, so no byte was
            // left out, repeated or swapped on the way.
            QCOMPARE(one.arrived, one.end->stream);
            QCOMPARE(one.end->triesMade, n + 1);
            // The archive path is passed to settle(), so the store can refer to the copy. Both
            // tries have one, the cut try among them.
            QVERIFY(QFileInfo::exists(one.end->archive));
            QVERIFY(archived.contains(QFileInfo(one.end->archive).fileName()));
        }
        QVERIFY(!recorded.at(0).end->verdict.complete());
        // The cut falls right behind the 150th terminator, so the first try's stream is an exact
        // beginning of the whole one. The stream was copied before the collection, as the erase
        // empties the model.
        QCOMPARE(recorded.at(0).end->stream, stream.left(bytesThroughRecord(stream, 150)));
        QVERIFY(recorded.at(1).end->verdict.complete());
        QCOMPARE(recorded.at(1).end->stream, stream);
        QCOMPARE(result.tryNumber, 2);
        QCOMPARE(result.stored, std::optional<bool>(true));
        QVERIFY(result.erased.value_or(false));
    }

    // A line that sends without end: the upload stops at the byte limit, keeps what came up to it
    // as partial, is not tried again, and is never erased, also when its count is met.
    void anUploadBeyondTheLimit()
    {
        Cradle cradle(20);
        cradle.model.faults().endless = true;
        cradle.job.byteLimit = 5000;
        // Two retries are allowed so that the single TryEnded event below means something: the
        // session chose not to use them.
        cradle.job.retries = 2;
        ScriptedRecorder recorder;
        cradle.job.recorder = &recorder;
        const SessionResult result = cradle.collect();
        QCOMPARE(result.outcome, UploadOutcome::TooLong);
        QCOMPARE(result.bytes, 5000);
        // More than the 20 records of the header's count have arrived by the time the limit is
        // reached. A verdict going by the count alone would pass, so the next check shows that the
        // limit overrides it.
        QVERIFY(result.verdict.terminators > 20);
        QVERIFY(!result.verdict.complete());
        QCOMPARE(result.status, ExitStatus::Incomplete);
        QCOMPARE(result.notErased, QStringLiteral("not an upload: more than 5000 bytes"));
        QVERIFY(!cradle.eraseSent());
        QCOMPARE(cradle.events.of(CollectEvent::Kind::TryEnded).size(), 1);
        const QStringList archived = cradle.archived();
        QCOMPARE(archived.size(), 1);
        QVERIFY2(archived.first().endsWith("-partial.raw"), qPrintable(archived.first()));
        // The file holds the 5000 bytes received plus the carriage return and line feed that end a
        // kept file.
        QCOMPARE(QFileInfo(QDir(cradle.job.archiveFolder).filePath(archived.first())).size(), 5000 + 2);
        QVERIFY(result.written.first().endsWith("-partial.raw"));
        QCOMPARE(recorder.recorded().size(), 1);
        QVERIFY(!recorder.recorded().first().end->verdict.complete());
        QVERIFY2(cradle.events.problems().join('\n').contains(
                     "COM1: not an upload: more than 5000 bytes; what came is in " + result.written.first()),
                 qPrintable(cradle.events.problems().join('\n')));
    }

    // A stop after a complete upload: no erase frame goes out, and the reason says why.
    void stopAfterTheUpload()
    {
        Cradle cradle(30);
        CollectionStop stop;
        cradle.job.stop = &stop;
        cradle.events.onEvent = [&stop](const CollectEvent &event) {
            // Files, archive copy and store are done with at this point and the erase is still
            // ahead, so the request can affect nothing but the erase and the status.
            if (event.kind == CollectEvent::Kind::Kept)
                stop.request();
        };
        const SessionResult result = cradle.collect();
        QVERIFY(result.verdict.complete());
        QCOMPARE(result.erased, std::optional<bool>(false));
        QCOMPARE(result.notErased, QStringLiteral("the collection was stopped"));
        // The upload itself was whole, yet the status tells of the stop, because the session did
        // not finish what it was asked to do.
        QCOMPARE(result.status, ExitStatus::Stopped);
        QVERIFY(!cradle.eraseSent());
        QVERIFY(!cradle.erased());
    }

    // What the upload came to is the status the front ends report: the watch's event has the
    // same status as orvixctl upload's exit (a refused password and a strange answer are refused).
    void statusFromTheOutcome_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<ExitStatus>("status");
        QTest::addColumn<QString>("reason");
        QTest::newRow("complete") << "" << ExitStatus::Done << QString();
        QTest::newRow("wrong password") << "password" << ExitStatus::Refused
                                        << "COM1 (/dev/ttyS0): the scanner refused the password";
        QTest::newRow("garbage") << "garbage" << ExitStatus::Refused
                                 << "COM1 (/dev/ttyS0): the scanner answered the login with neither ACK nor NAK";
        QTest::newRow("silent") << "silent" << ExitStatus::NoAnswer
                                << "COM1 (/dev/ttyS0): no answer from the scanner (is it connected and switched on?)";
        QTest::newRow("cut") << "cut" << ExitStatus::Incomplete << "";
    }
    void statusFromTheOutcome()
    {
        QFETCH(QString, fault);
        QFETCH(ExitStatus, status);
        QFETCH(QString, reason);
        Cradle cradle(10, FrontEnd::Watch);
        // One try is enough for these outcomes and keeps each row to a single verdict.
        cradle.job.retries = 0;
        // The job keeps the filled default password, so changing the scanner's side makes the
        // login fail.
        if (fault == QLatin1String("password"))
            cradle.model.setPassword("other");
        cradle.model.faults().garbage = fault == QLatin1String("garbage");
        cradle.model.faults().silent = fault == QLatin1String("silent");
        if (fault == QLatin1String("cut"))
            cradle.model.faults().cutAfterBytes = 100;
        const SessionResult result = cradle.collect();
        QCOMPARE(result.status, status);
        // The text of an incomplete upload is checked by its beginning alone, which is why that
        // row gives no full reason.
        if (fault == QLatin1String("cut"))
            QVERIFY2(result.reason.startsWith("COM1: incomplete: "), qPrintable(result.reason));
        else
            QCOMPARE(result.reason, reason);
        // value(0) gives a default event if none was reported, so the comparisons below decide the
        // test and no index runs past the end of the list.
        const CollectEvent finished = cradle.events.of(CollectEvent::Kind::Finished).value(0);
        QCOMPARE(finished.status, status);
        QCOMPARE(finished.statusReason, result.reason);
        // True of the complete and the cut row: bytes of an upload came in both, while the other
        // three failed before there was one.
        QCOMPARE(finished.uploaded, fault.isEmpty() || fault == QLatin1String("cut"));
        if (!reason.isEmpty())
            QVERIFY(cradle.events.problems().contains(reason));
    }

    // At the cradle an empty scanner is left alone each time it is docked: no files, no archive
    // copy, no record, no erase; the event says it was empty. orvixctl upload still writes it.
    void anEmptyScannerIsLeftAlone_data()
    {
        QTest::addColumn<FrontEnd>("frontEnd");
        QTest::addColumn<bool>("leftAlone");
        QTest::newRow("watch") << FrontEnd::Watch << true;
        QTest::newRow("collection") << FrontEnd::CollectionPage << true;
        QTest::newRow("upload") << FrontEnd::UploadCommand << false;
    }
    void anEmptyScannerIsLeftAlone()
    {
        QFETCH(FrontEnd, frontEnd);
        QFETCH(bool, leftAlone);
        Cradle cradle(0, frontEnd);
        ScriptedRecorder recorder;
        cradle.job.recorder = &recorder;
        const QByteArray stream = cradle.model.uploadStream();
        // Nine bytes in front and the five digits of the count make 14, so an empty scanner sends
        // its header and no record.
        QCOMPARE(stream.size(), 14);
        // Docked twice, since being left alone must hold again the second time. For the upload
        // command the same loop gives two archive copies, two files and two recordings.
        for (int docked = 1; docked <= 2; ++docked) {
            const SessionResult result = cradle.collect();
            QCOMPARE(result.status, ExitStatus::Done);
            // The flag tells that the upload was passed over, not merely that there were no
            // records: orvixctl upload meets the same scanner and leaves it false.
            QCOMPARE(result.empty, leftAlone);
            QCOMPARE(result.erased, std::optional<bool>(false));
            // The reason is the same for all three front ends, whether or not the upload was
            // written.
            QCOMPARE(result.notErased, QStringLiteral("the scanner holds no records"));
            QCOMPARE(cradle.events.of(CollectEvent::Kind::Finished).last().empty, leftAlone);
        }
        QVERIFY(!cradle.eraseSent());
        QCOMPARE(cradle.archived().size(), leftAlone ? 0 : 2);
        QCOMPARE(cradle.files().size(), leftAlone ? 0 : 2);
        QCOMPARE(recorder.recorded().size(), leftAlone ? 0 : 2);
    }

    // The watch and its store: one that refuses keeps the scanner's records, and says why; an
    // incomplete upload reaches the store as such; the port goes on being watched.
    void watchWithTheStore_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("cut");
        QTest::newRow("takes it") << "" << false;
        QTest::newRow("refuses") << "disk full" << false;
        QTest::newRow("takes an incomplete one") << "" << true;
    }
    void watchWithTheStore()
    {
        QFETCH(QString, answer);
        QFETCH(bool, cut);
        Cradle cradle(25, FrontEnd::Watch);
        cradle.job.retries = 0;
        ScriptedRecorder recorder;
        recorder.answer = answer;
        cradle.job.recorder = &recorder;
        if (cut)
            cradle.model.faults().cutAfterBytes = bytesThroughRecord(cradle.model.uploadStream(), 10);
        CollectionStop stop;
        cradle.job.stop = &stop;
        cradle.events.onEvent = [&stop](const CollectEvent &event) {
            // A watch goes on to wait for the next scanner after an upload. Requesting the stop at
            // the first Finished event is what makes run() return.
            if (event.kind == CollectEvent::Kind::Finished)
                stop.request();
        };
        const ExitStatus status = PortWatch(cradle.line, cradle.clock, cradle.target, cradle.job, {}).run();
        // This is the status of the watch and not of the upload: a refusing store or an incomplete
        // upload does not make the watch itself fail.
        QCOMPARE(status, ExitStatus::Done);
        const CollectEvent finished = cradle.events.of(CollectEvent::Kind::Finished).value(0);
        const bool erases = answer.isEmpty() && !cut;
        QCOMPARE(cradle.eraseSent(), erases);
        QCOMPARE(finished.erased, erases);
        // The store's answer alone decides this, so an incomplete upload that it takes counts as
        // stored, although the scanner is not erased.
        QCOMPARE(finished.stored, std::optional<bool>(answer.isEmpty()));
        QCOMPARE(recorder.recorded().size(), 1);
        QCOMPARE(recorder.recorded().first().end->verdict.complete(), !cut);
        if (!answer.isEmpty()) {
            QCOMPARE(finished.reason, QStringLiteral("the records store did not take the upload: disk full"));
            QVERIFY(cradle.events.problems().contains(
                QStringLiteral("the upload could not be kept in the records database: disk full")));
        }
    }

    // A folder the files cannot be written into fails the port for good: the watch ends with the
    // output error, and says why; nothing is erased.
    void aFolderThatCannotBeWrittenFailsThePort()
    {
        Cradle cradle(12, FrontEnd::Watch);
        // A file where the folder should be: not even root writes into it.
        const QString notAFolder = cradle.folder.filePath("plain");
        QFile plain(notAFolder);
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        // Replaces the folder given by the constructor. No stop is set in this test, so run() has
        // to come back by itself once the output fails.
        cradle.job.folderOutputs = FolderOutputs::of(notAFolder, false, false);
        const ExitStatus status = PortWatch(cradle.line, cradle.clock, cradle.target, cradle.job, {}).run();
        QCOMPARE(status, ExitStatus::OutputError);
        QCOMPARE(exitCode(status), 2);
        const QList<CollectEvent> failed = cradle.events.of(CollectEvent::Kind::Failed);
        // One Failed event, not one for each round of the watch, shows that the port was given up
        // at the first failure.
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.first().status, ExitStatus::OutputError);
        QVERIFY2(failed.first().reason.startsWith(notAFolder + ": cannot be written: "),
                 qPrintable(failed.first().reason));
        const CollectEvent finished = cradle.events.of(CollectEvent::Kind::Finished).value(0);
        QCOMPARE(finished.status, ExitStatus::OutputError);
        QVERIFY(finished.files.isEmpty());
        QVERIFY(!cradle.eraseSent());
        QVERIFY(!cradle.port.isOpen());
    }

    // Names the program makes up in a folder are never followed: links planted at the next names
    // (one dangling) are passed over for the next free name, and what they point at stays as it was.
    void plantedLinksAreNeverFollowed()
    {
        Cradle cradle(8, FrontEnd::Watch);
        QTemporaryDir outside;
        const QString victim = outside.filePath("victim");
        QFile file(victim);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("mine");
        file.close();
        // The fake clock's time at the upload: the login, the link check and the silence come first.
        QDateTime when = cradle.clock.now();
        QStringList planted;
        // The names hold the time to the second, and the second at which the files will be made is
        // not known here. Taking the names of 20 seconds in a row covers the time that the session
        // spends before it writes.
        for (int second = 0; second < 20; ++second, when = when.addSecs(1)) {
            const QString stamp = when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
            const QString base = cradle.folder.filePath("COM1-ORVIX001-" + stamp);
            // The plain name leads to a file that exists, and the "-2" name below leads nowhere. A
            // check that follows links would take the second for free, so both kinds have to be
            // passed over before "-3" is reached.
            QVERIFY(QFile::link(victim, base + ".raw"));
            QVERIFY(QFile::link(outside.filePath("absent-" + stamp), base + "-2.raw"));
            QDir().mkpath(cradle.job.archiveFolder);
            // The archive has one planted name for each second, so its next free one ends in "-2".
            QVERIFY(QFile::link(outside.filePath("archived-" + stamp),
                                QDir(cradle.job.archiveFolder).filePath(stamp + "-ORVIX001.raw")));
            planted << base;
        }
        const QByteArray stream = cradle.model.uploadStream();
        const SessionResult result = cradle.collect();
        QCOMPARE(result.status, ExitStatus::Done);
        QVERIFY2(result.written.first().endsWith("-3.raw"), qPrintable(result.written.first()));
        QVERIFY(!QFileInfo(result.written.first()).isSymLink());
        QVERIFY2(result.archive.endsWith("-ORVIX001-2.raw"), qPrintable(result.archive));
        QVERIFY(!QFileInfo(result.archive).isSymLink());
        QCOMPARE(fileBytes(result.archive), stream + "\r\n");
        QCOMPARE(fileBytes(result.written.first()), stream + "\r\n");
        QCOMPARE(fileBytes(victim), QByteArray("mine"));
        // Writing through one of the dangling links would have made a new file in this folder, so
        // finding the victim alone shows that none was followed.
        QCOMPARE(QDir(outside.path()).entryList(QDir::Files), QStringList{"victim"});
        QVERIFY(result.erased.value_or(false));
    }

    // Several ports at once; a stop in the middle of one upload ends every port, and that upload
    // is neither complete nor erased, while the others were collected whole.
    void runStopsEveryPort()
    {
        PrivateDataHome home;
        QTemporaryDir folder;
        constexpr int kPorts = 3;
        ScannerModel models[kPorts];
        for (int i = 0; i < kPorts; ++i) {
            models[i].setFullSpeed(true);
            // The third scanner gets ten times the records, so its upload is still under way when
            // the stop comes.
            models[i].setRecords(recordgenerator::generate(i == 2 ? 400 : 40, QDateTime::currentDateTime()));
        }
        // The third scanner stalls halfway, and its clock is held there until the stop.
        models[2].faults().stallMs = 3000;
        // These flags are set in one port's thread and read in others, therefore atomic. The mutex
        // and condition are there for the waiting, which a flag alone cannot do without spinning.
        std::atomic<bool> stallSeen{false};
        std::atomic<bool> stopping{false};
        std::mutex holding;
        std::condition_variable released;
        EventLog events;
        UploadJob job;
        job.password = frames::filledPassword({});
        job.setUpFor(FrontEnd::Watch, true);
        job.folderOutputs = FolderOutputs::of(folder.path(), false, false);
        job.archiveFolder = QDir(home.dataHome()).filePath(QStringLiteral("archive"));
        job.listener = &events;
        QList<PortTarget> ports;
        for (int i = 0; i < kPorts; ++i)
            ports.append({QStringLiteral("COM%1").arg(i + 1), QStringLiteral("/dev/ttyS%1").arg(i), i + 1});
        // Called for each port to give it a fake clock and a port of its own. The lambda refers to
        // locals of this test, and they are declared before the run so that they outlive it.
        CollectionRun run(ports, job, WatchSettings{2000}, [&](const PortTarget &target) {
            auto clock = std::make_unique<FakeClock>();
            if (target.comNumber == 3) {
                clock->onWait = [&] {
                    std::unique_lock<std::mutex> lock(holding);
                    // Passes at once until the stall has been seen, then holds the third port's
                    // thread until the stop. Without the hold, fake time would rush through the
                    // stall and the upload could be over before the other two ports had finished.
                    released.wait(lock, [&] { return !stallSeen || stopping; });
                };
            }
            auto port = std::make_unique<FakeScannerPort>(models[target.comNumber - 1], *clock);
            port->bindTo(target.comNumber);
            // The port refers to the clock object itself. Moving the unique_ptr leaves that object
            // where it is on the heap, so the reference stays good.
            return CollectionRun::PortLine{std::move(port), std::move(clock)};
        });
        std::atomic<int> finished{0};
        events.onEvent = [&](const CollectEvent &event) {
            if (event.kind == CollectEvent::Kind::Finished)
                ++finished;
            if (event.kind == CollectEvent::Kind::UploadProgress && event.port == QLatin1String("COM3"))
                stallSeen = true;
            // The two conditions can come true in either order, so they are tested at each event.
            // The stop waits for both: two ports collected whole and the third caught in its
            // upload. The flag stopping keeps it from being requested twice.
            if (finished >= 2 && stallSeen && !stopping) {
                // The flag is changed under the mutex the waiting thread uses. Otherwise the
                // change could fall between its test of the condition and its going to sleep, and
                // the notification would be missed.
                const std::lock_guard<std::mutex> lock(holding);
                stopping = true;
                run.stop();
                released.notify_all();
            }
        };
        run.start();
        // Returns when the ports have ended, so the events and models are read below with no
        // thread still changing them.
        QCOMPARE(run.wait(), ExitStatus::Done);
        const QList<CollectEvent> ends = events.of(CollectEvent::Kind::Finished);
        QCOMPARE(ends.size(), 3);
        for (const CollectEvent &end : ends) {
            const bool cut = end.port == QLatin1String("COM3");
            QCOMPARE(end.complete, !cut);
            QCOMPARE(end.erased, !cut);
        }
        QCOMPARE(events.of(CollectEvent::Kind::Stopped).size(), 3);
        QVERIFY(models[0].records().isEmpty());
        QVERIFY(models[1].records().isEmpty());
        // All 400 are still there: the upload that was cut short led to no erase.
        QCOMPARE(models[2].records().size(), 400);
    }

    // Waiting for a scanner, the watch opens its line once and goes on over it; an adapter
    // unplugged is told once, and once it is back at the same path the watch goes on there.
    void watchHoldsItsLineWhileItWaits()
    {
        Cradle cradle(10);
        cradle.model.setDocked(false);
        CollectionStop stop;
        cradle.job.stop = &stop;
        int phase = 0;
        // The fake clock's waits drive the story: the adapter fails at 9 seconds, can be opened
        // again from 18, and the stop comes at 27. The phase number makes each step happen once,
        // as later waits would meet the earlier conditions too.
        cradle.clock.onWait = [&] {
            const qint64 now = cradle.clock.msecs();
            if (phase == 0 && now >= 9000) {
                cradle.port.fail();
                cradle.port.unopenablePorts = {1};
                ++phase;
            } else if (phase == 1 && now >= 18000) {
                cradle.port.unopenablePorts.clear();
                ++phase;
            } else if (phase == 2 && now >= 27000) {
                stop.request();
                ++phase;
            }
        };
        const ExitStatus status = PortWatch(cradle.line, cradle.clock, cradle.target, cradle.job, {}).run();

        QCOMPARE(status, ExitStatus::Done);
        // Two openings in 27 seconds: one at the start and one after the adapter came back. A
        // watch that opened its line anew for each look at the scanner would leave many more
        // entries.
        QCOMPARE(cradle.port.openedPorts, (QList<int>{1, 1}));
        QCOMPARE(cradle.events.of(CollectEvent::Kind::PortUnavailable).size(), 1);
        QCOMPARE(cradle.events.of(CollectEvent::Kind::Stopped).size(), 1);
        QVERIFY(cradle.events.of(CollectEvent::Kind::ScannerDocked).isEmpty());
        QVERIFY(!cradle.port.isOpen());
    }

    // A stop ends a line wait at once on the real clock and port, in this thread and in a port's
    // own, whether the wait serves the event loop or only paints.
    void aStopWakesTheLineWait_data()
    {
        QTest::addColumn<Serving>("serving");
        QTest::addColumn<bool>("portThread");
        // Two ways of waiting times two kinds of thread make four rows.
        for (const Serving serving : {Serving::UserInterface, Serving::PaintOnly}) {
            for (const bool portThread : {false, true}) {
                QTest::addRow("%s, %s", serving == Serving::UserInterface ? "serving" : "painting",
                              portThread ? "a port's thread" : "this thread")
                    << serving << portThread;
            }
        }
    }
    void aStopWakesTheLineWait()
    {
        QFETCH(Serving, serving);
        QFETCH(bool, portThread);
        TestPty pty;
        QVERIFY(!pty.path().isEmpty());
        const QString device = pty.path();
        constexpr int kWaitMs = 20000;
        bool opened = false;
        // The starting values are those of a failed run: -1 for a wait never measured and true for
        // a port still open. If the lambda leaves early, the checks below cannot pass by accident.
        qint64 elapsedMs = -1;
        bool openAfter = true;
        QString why;
        // Port, clock, stop and timer are all made inside the lambda, so they belong to the thread
        // that waits. The timer fires from that thread's own event loop and would not do so in the
        // port's thread if it were made outside.
        auto wait = [&] {
            QtSerialPort real([device](int) { return device; });
            SystemClock systemClock;
            CollectionStop stop;
            StoppableClock clock(systemClock, stop);
            StoppablePort port(real, stop);
            opened = port.open();
            if (!opened)
                return;
            // Raised from inside the wait, by the loop that the wait runs: no time needs to pass.
            QTimer::singleShot(0, [&stop] { stop.request(); });
            QElapsedTimer timer;
            timer.start();
            if (serving == Serving::UserInterface)
                clock.waitMsForBytes(port, kWaitMs);
            else
                clock.waitForBytes(port, kWaitMs);
            elapsedMs = timer.elapsed();
            // The port is used once more after the stop and before its state is read; the checks
            // below expect it closed, with "stopped" as its error.
            port.bytesWaiting();
            openAfter = port.isOpen();
            why = port.errorString();
        };
        if (portThread) {
            const std::unique_ptr<QThread> thread(QThread::create(wait));
            thread->start();
            // The results are plain variables captured by reference. They may be read below
            // because the thread has ended by then, and the checks stand outside the lambda
            // because a failing QVERIFY would leave the lambda alone.
            thread->wait();
        } else {
            wait();
        }
        QVERIFY(opened);
        // The limit is 5000 ms out of a wait of 20000. That leaves room for a slow machine and
        // still shows that the wait did not run to its end.
        QVERIFY2(elapsedMs >= 0 && elapsedMs < kWaitMs / 4, qPrintable(QString::number(elapsedMs)));
        QVERIFY(!openAfter);
        QCOMPARE(why, QStringLiteral("stopped"));
    }

    // The page's collector: its settings reach the run, and stop() returns with every port ended.
    void runCollectorStartsAndStops()
    {
        PrivateDataHome home;
        QTemporaryDir folder;
        ScannerModel model;
        model.setFullSpeed(true);
        model.setRecords(recordgenerator::generate(12, QDateTime::currentDateTime()));
        // The factory ignores the port it is asked for, since there is one scanner. It may be
        // called on to build the line after start(), so the model is declared before the
        // collector.
        RunCollector collector({}, [&model](const PortTarget &) {
            auto clock = std::make_unique<FakeClock>();
            auto port = std::make_unique<FakeScannerPort>(model, *clock);
            return CollectionRun::PortLine{std::move(port), std::move(clock)};
        });
        EventLog events;
        std::mutex done;
        std::condition_variable finished;
        // A condition variable can wake without cause, and the event can come before the test
        // begins to wait. The flag, written and read under the same mutex, covers both.
        bool seen = false;
        bool erased = false;
        events.onEvent = [&](const CollectEvent &event) {
            if (event.kind != CollectEvent::Kind::Finished)
                return;
            const std::lock_guard<std::mutex> lock(done);
            seen = true;
            erased = event.erased;
            finished.notify_all();
        };
        CollectSettings settings;
        settings.outDir = folder.path();
        // Asks for a CSV file besides the raw one, which is how the test sees that this setting
        // reached the run: two files are expected below.
        settings.alsoCsv = true;
        settings.eraseAfter = true;
        settings.password = frames::filledPassword({});
        collector.start({{QStringLiteral("COM2"), QStringLiteral("/dev/ttyS1")}}, settings, events);
        QVERIFY(collector.running());
        {
            std::unique_lock<std::mutex> lock(done);
            // Waits for the whole session, its erase included, as Finished comes after that.
            // Stopping right after start() could end the port before it had collected anything.
            finished.wait(lock, [&] { return seen; });
        }
        QVERIFY(erased);
        collector.stop();
        QVERIFY(!collector.running());
        // Read straight after stop() with no further waiting, so the port's Stopped event has to
        // have been reported before stop() returned.
        QCOMPARE(events.of(CollectEvent::Kind::Stopped).size(), 1);
        const QStringList files = QDir(folder.path()).entryList(QDir::Files);
        QCOMPARE(files.size(), 2);
        // The file name starts with the label of the port passed to start(), so the port's name is
        // shown to reach the run as well.
        QVERIFY2(files.first().startsWith("COM2-ORVIX001-"), qPrintable(files.first()));
        QVERIFY(model.records().isEmpty());
    }
};

// Runs the tests with a QCoreApplication and no display. The moc file is included below because
// the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCollect)
#include "tst_collect.moc"
