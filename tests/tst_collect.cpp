// Collection on the fake port and the fake clock: the rule for a safe erase, the tries and the best
// of them, the files, the archive and their syncs, the records store's say, the stop.
#include "collectionrun.h"
#include "collectionstop.h"
#include "fakeclock.h"
#include "fakescannerport.h"
#include "frames.h"
#include "heldport.h"
#include "portupload.h"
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
#include "testpty.h"
#include "uploadrecorder.h"
#include "verifiederase.h"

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
    void collectEvent(const CollectEvent &event) override
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_events.append(event);
        if (onEvent)
            onEvent(event);
    }
    QList<CollectEvent> of(CollectEvent::Kind kind) const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        QList<CollectEvent> found;
        for (const CollectEvent &event : m_events)
            if (event.kind == kind)
                found.append(event);
        return found;
    }
    QStringList problems() const
    {
        QStringList texts;
        for (const CollectEvent &event : of(CollectEvent::Kind::Problem))
            texts << event.reason;
        return texts;
    }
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
    RecordingEnd end;
};

class ScriptedRecorder : public UploadRecorder
{
public:
    QString answer; // empty: committed
    QList<RecordedTry> recorded;

    std::unique_ptr<UploadRecording> begin(const RecordingStart &start) override
    {
        recorded.append({start, {}, {}});
        return std::make_unique<Recording>(*this, recorded.size() - 1);
    }

private:
    class Recording : public UploadRecording
    {
    public:
        Recording(ScriptedRecorder &recorder, qsizetype index)
            : m_recorder(recorder)
            , m_index(index)
        {
        }
        void arrived(QByteArrayView bytes) override { m_recorder.recorded[m_index].arrived += bytes; }
        Outcome settle(const RecordingEnd &end) override
        {
            m_recorder.recorded[m_index].end = end;
            if (m_recorder.answer.isEmpty())
                return Outcome::success();
            return Failure{Failure::Kind::Unavailable, QString(), m_recorder.answer};
        }

    private:
        ScriptedRecorder &m_recorder;
        qsizetype m_index;
    };
};

// The byte count of the stream up to and with its nth record terminator.
int bytesThroughRecord(const QByteArray &stream, int n)
{
    qsizetype at = 0;
    for (int found = 0; found < n; ++found)
        at = stream.indexOf(",\r", at) + 2;
    return int(at);
}

// One scanner on one port, and the job that collects it into a folder of the test's own.
struct Cradle
{
    PrivateDataHome home;
    QTemporaryDir folder;
    FakeClock clock;
    ScannerModel model;
    FakeScannerPort port{model, clock};
    RecordingDiskSync sync;
    EventLog events;
    UploadJob job;
    PortTarget target{QStringLiteral("COM1"), QStringLiteral("/dev/ttyS0"), 1};
    HeldLine line = heldLine(port);
    int exchanges = 0;

    explicit Cradle(int records)
    {
        model.setFullSpeed(true);
        model.setRecords(recordgenerator::generate(records, clock.now()));
        model.onExchange = [this](const QByteArray &, const QByteArray &, const QString &) { ++exchanges; };
        job.password = frames::filledPassword({});
        job.folderOutputs = FolderOutputs::of(folder.path(), false, false);
        job.archiveFolder = QDir(home.dataHome()).filePath(QStringLiteral("archive"));
        job.syncWrites = true;
        job.diskSync = &sync;
        job.listener = &events;
    }

    PortUploadResult upload(const QList<UploadTarget> &targets = {})
    {
        return uploadOn(line, clock, UploadRequest{target, targets}, job);
    }
    EraseAfterUpload erase(const PortUploadResult &result)
    {
        return eraseAfterUpload(line, clock, target, result.grounds, job);
    }
    bool erased() const { return model.records().isEmpty(); }
};

// Standard output into a regular file while it lives, as a shell's "> FILE" makes it.
class StandardOutputInto
{
public:
    explicit StandardOutputInto(const QString &path)
    {
        std::fflush(stdout);
        m_saved = ::dup(STDOUT_FILENO);
        const int file = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ::dup2(file, STDOUT_FILENO);
        ::close(file);
    }
    ~StandardOutputInto()
    {
        std::fflush(stdout);
        ::dup2(m_saved, STDOUT_FILENO);
        ::close(m_saved);
    }

private:
    int m_saved = -1;
};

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

Q_DECLARE_METATYPE(EraseGrounds)
Q_DECLARE_METATYPE(Serving)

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
        QTest::newRow("COM number") << "3"
                                    << "/dev/ttyS2" << 3 << "COM3"
                                    << "COM3";
        QTest::newRow("mapped COM number") << "12"
                                           << "/dev/serial/by-id/usb-FT a:b-if00" << 12 << "COM12"
                                           << "COM12";
        QTest::newRow("device path") << "/dev/ttyUSB0"
                                     << "/dev/ttyUSB0" << 0 << "/dev/ttyUSB0"
                                     << "dev_ttyUSB0";
        QTest::newRow("by-id path") << "/dev/serial/by-id/usb-FT a:b-if00"
                                    << "/dev/serial/by-id/usb-FT a:b-if00" << 0 << "/dev/serial/by-id/usb-FT a:b-if00"
                                    << "dev_serial_by-id_usb-FT_a_b-if00";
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
        QVERIFY(describe(target).startsWith(label));
    }

    void eraseRule_data()
    {
        QTest::addColumn<EraseGrounds>("grounds");
        QTest::addColumn<QString>("reason");

        QTest::newRow("all kept") << safeGrounds() << QString();
        EraseGrounds g = safeGrounds();
        g.recordsNotCommitted = QString();
        QTest::newRow("records committed") << g << QString();
        g.recordsNotCommitted = QStringLiteral("the database is gone");
        QTest::newRow("records not committed")
            << g << QStringLiteral("the records store did not take the upload: the database is gone");
        g = safeGrounds();
        g.verdict = {Completeness::Incomplete, 500, 300};
        QTest::newRow("incomplete") << g << QStringLiteral("the upload is incomplete (300 of 500 records)");
        g = safeGrounds();
        g.verdict = {};
        QTest::newRow("no upload") << g << QStringLiteral("nothing was uploaded");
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
        QCOMPARE(decision.mayErase(), reason.isEmpty());
    }

    // The files, the archive copy and their folders are synced before the erase, and only then.
    void completeUploadSyncedThenErased()
    {
        Cradle cradle(19);
        const PortUploadResult result = cradle.upload();
        QCOMPARE(result.status, ExitStatus::Done);
        QVERIFY(result.verdict.complete());
        QCOMPARE(result.written.size(), 1);
        const QString raw = result.written.first();
        QCOMPARE(cradle.sync.calls,
                 (QStringList{"file " + result.archive, "folder " + QFileInfo(result.archive).absolutePath(),
                              "file " + raw, "folder " + QFileInfo(raw).absolutePath()}));
        const EraseAfterUpload erase = cradle.erase(result);
        QVERIFY2(erase.erased, qPrintable(erase.whyNot));
        QVERIFY(cradle.erased());
        QCOMPARE(cradle.events.of(CollectEvent::Kind::Erased).size(), 1);
    }

    // A header whose count holds a 9: the count is read whole, and the upload is complete.
    void headerCountWithANine()
    {
        Cradle cradle(19);
        const QByteArray stream = cradle.model.uploadStream();
        QCOMPARE(stream.mid(9, 5), QByteArray("00019"));
        const PortUploadResult result = cradle.upload();
        QCOMPARE(result.verdict.headerCount, 19);
        QVERIFY(result.verdict.complete());
        QVERIFY(result.grounds.archiveSynced);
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
        QList<UploadTarget> targets;
        if (failing == QLatin1String("standard output")) {
            cradle.job.folderOutputs = {};
            cradle.sync.failing << failing;
            targets.append({UploadForm::Raw, cradle.folder.filePath("a.raw")});
            targets.append({UploadForm::Text, QStringLiteral("-")});
        } else if (failing == QLatin1String("raw")) {
            cradle.job.folderOutputs = {};
            targets.append({UploadForm::Raw, cradle.folder.filePath("a.raw")});
            cradle.sync.failing << QFileInfo(cradle.folder.filePath("a.raw")).absoluteFilePath();
        } else if (failing == QLatin1String("folder")) {
            cradle.sync.failing << QFileInfo(cradle.folder.path()).absoluteFilePath();
        } else if (failing == QLatin1String("archive folder")) {
            QDir().mkpath(archiveFolder);
            cradle.sync.failing << QFileInfo(archiveFolder).absoluteFilePath();
        }
        if (failing == QLatin1String("archive")) {
            // The archive copy's name has the time in it: fail the one file in that folder.
            struct ArchiveFails : RecordingDiskSync
            {
                QString folder;
                bool syncFile(const QString &path, QString *error) override
                {
                    if (QFileInfo(path).absolutePath() == folder) {
                        *error = QStringLiteral("no");
                        return false;
                    }
                    return RecordingDiskSync::syncFile(path, error);
                }
            } archiveFails;
            archiveFails.folder = QFileInfo(archiveFolder).absoluteFilePath();
            QDir().mkpath(archiveFolder);
            cradle.job.diskSync = &archiveFails;
            const PortUploadResult result = cradle.upload(targets);
            const EraseAfterUpload erase = cradle.erase(result);
            QVERIFY(!erase.erased);
            QCOMPARE(erase.whyNot, reason);
            QVERIFY(!cradle.erased());
            return;
        }
        std::optional<StandardOutputInto> output;
        if (failing == QLatin1String("standard output"))
            output.emplace(cradle.folder.filePath("out.txt"));
        const PortUploadResult result = cradle.upload(targets);
        output.reset();
        if (!failing.startsWith(QLatin1String("archive")))
            QCOMPARE(result.status, ExitStatus::Usage);
        const EraseAfterUpload erase = cradle.erase(result);
        QVERIFY(!erase.erased);
        QCOMPARE(erase.whyNot, reason);
        QVERIFY(!cradle.erased());
        QVERIFY2(cradle.events.problems().join('\n').contains("could not be synced to the disk"),
                 qPrintable(cradle.events.problems().join('\n')));
    }

    // Two incomplete tries, 300 and then 100 of 500: the 300 is kept, and nothing is erased.
    void bestOfTwoIncompleteTries()
    {
        Cradle cradle(500);
        const QByteArray stream = cradle.model.uploadStream();
        cradle.model.faults().cutAfterBytes = bytesThroughRecord(stream, 300);
        cradle.job.retries = 1;
        cradle.events.onEvent = [&](const CollectEvent &event) {
            if (event.kind == CollectEvent::Kind::Retrying)
                cradle.model.faults().cutAfterBytes = bytesThroughRecord(stream, 100);
        };
        const PortUploadResult result = cradle.upload();
        QCOMPARE(cradle.events.of(CollectEvent::Kind::TryEnded).size(), 2);
        QCOMPARE(cradle.events.of(CollectEvent::Kind::TryEnded).at(1).records, 100);
        QCOMPARE(result.tryNumber, 1);
        QCOMPARE(result.verdict.terminators, 300);
        QCOMPARE(result.verdict.headerCount, 500);
        QCOMPARE(result.status, ExitStatus::Incomplete);
        QVERIFY(result.written.first().endsWith("-partial.raw"));
        QVERIFY(!cradle.erase(result).erased);
        QVERIFY(!cradle.erased());
    }

    // The whole stream came, then the line went: at best incomplete, and so never erased.
    void lineLostAfterACompleteStream()
    {
        Cradle cradle(50);
        const int size = int(cradle.model.uploadStream().size());
        bool receiving = false;
        bool lost = false;
        cradle.events.onEvent = [&](const CollectEvent &event) {
            receiving = receiving || event.kind == CollectEvent::Kind::UploadStarted;
        };
        cradle.clock.onWait = [&] {
            if (receiving && !lost && !cradle.model.hasPendingOutput() && cradle.port.bytesWaiting() == 0) {
                lost = true;
                cradle.port.fail();
            }
        };
        const PortUploadResult result = cradle.upload();
        QVERIFY(lost);
        QCOMPARE(result.bytes, size);
        QVERIFY(result.verdict.isUpload());
        QVERIFY(!result.verdict.complete());
        const EraseAfterUpload erase = cradle.erase(result);
        QVERIFY(!erase.erased);
        QVERIFY2(erase.whyNot.startsWith("the upload is incomplete"), qPrintable(erase.whyNot));
        QVERIFY(!cradle.erased());
        QVERIFY2(cradle.events.problems().join('\n').contains(": the line was lost during the upload ("),
                 qPrintable(cradle.events.problems().join('\n')));
    }

    // A stop after a complete upload: no erase frame goes out, and the reason says why.
    void stopAfterTheUpload()
    {
        Cradle cradle(30);
        CollectionStop stop;
        cradle.job.stop = &stop;
        const PortUploadResult result = cradle.upload();
        QVERIFY(result.verdict.complete());
        stop.request();
        const int before = cradle.exchanges;
        const EraseAfterUpload erase = cradle.erase(result);
        QVERIFY(!erase.erased);
        QCOMPARE(erase.whyNot, QStringLiteral("the collection was stopped"));
        QCOMPARE(cradle.exchanges, before);
        QVERIFY(!cradle.erased());
    }

    void recordsStore_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("erased");
        QTest::newRow("committed") << QString() << true;
        QTest::newRow("refused") << QStringLiteral("disk full") << false;
    }
    // The store hears the chosen try with its archive copy before any erase; its refusal keeps the records.
    void recordsStore()
    {
        QFETCH(QString, answer);
        QFETCH(bool, erased);
        Cradle cradle(25);
        ScriptedRecorder recorder;
        recorder.answer = answer;
        cradle.job.recorder = &recorder;
        const PortUploadResult result = cradle.upload();
        QCOMPARE(recorder.recorded.size(), 1);
        const RecordedTry &told = recorder.recorded.first();
        QCOMPARE(told.start.port, QStringLiteral("COM1"));
        QCOMPARE(told.start.tryNumber, 1);
        QCOMPARE(told.arrived, cradle.model.uploadStream());
        QCOMPARE(told.end.stream, cradle.model.uploadStream());
        QVERIFY(told.end.verdict.complete());
        QCOMPARE(told.end.archive, result.archive);
        QVERIFY(QFileInfo::exists(told.end.archive));
        QCOMPARE(told.end.pcTime.isValid(), true);
        const EraseAfterUpload erase = cradle.erase(result);
        QCOMPARE(erase.erased, erased);
        QCOMPARE(cradle.erased(), erased);
        if (!erased)
            QCOMPARE(erase.whyNot, QStringLiteral("the records store did not take the upload: disk full"));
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
            models[i].setRecords(recordgenerator::generate(i == 2 ? 400 : 40, QDateTime::currentDateTime()));
        }
        // The third scanner stalls halfway, and its clock is held there until the stop.
        models[2].faults().stallMs = 3000;
        std::atomic<bool> stallSeen{false};
        std::atomic<bool> stopping{false};
        std::mutex holding;
        std::condition_variable released;
        EventLog events;
        UploadJob job;
        job.password = frames::filledPassword({});
        job.folderOutputs = FolderOutputs::of(folder.path(), false, false);
        job.archiveFolder = QDir(home.dataHome()).filePath(QStringLiteral("archive"));
        job.syncWrites = true;
        job.listener = &events;
        QList<PortTarget> ports;
        for (int i = 0; i < kPorts; ++i)
            ports.append({QStringLiteral("COM%1").arg(i + 1), QStringLiteral("/dev/ttyS%1").arg(i), i + 1});
        CollectionRun run(ports, job, WatchSettings{2000, true}, [&](const PortTarget &target) {
            auto clock = std::make_unique<FakeClock>();
            if (target.comNumber == 3) {
                clock->onWait = [&] {
                    std::unique_lock<std::mutex> lock(holding);
                    released.wait(lock, [&] { return !stallSeen || stopping; });
                };
            }
            auto port = std::make_unique<FakeScannerPort>(models[target.comNumber - 1], *clock);
            port->bindTo(target.comNumber);
            return CollectionRun::PortLine{std::move(port), std::move(clock)};
        });
        std::atomic<int> finished{0};
        events.onEvent = [&](const CollectEvent &event) {
            if (event.kind == CollectEvent::Kind::Finished)
                ++finished;
            if (event.kind == CollectEvent::Kind::UploadProgress && event.port == QLatin1String("COM3"))
                stallSeen = true;
            if (finished >= 2 && stallSeen && !stopping) {
                const std::lock_guard<std::mutex> lock(holding);
                stopping = true;
                run.stop();
                released.notify_all();
            }
        };
        run.start();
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
        qint64 elapsedMs = -1;
        bool openAfter = true;
        QString why;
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
            port.bytesWaiting();
            openAfter = port.isOpen();
            why = port.errorString();
        };
        if (portThread) {
            const std::unique_ptr<QThread> thread(QThread::create(wait));
            thread->start();
            thread->wait();
        } else {
            wait();
        }
        QVERIFY(opened);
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
        RunCollector collector({}, [&model](const PortTarget &) {
            auto clock = std::make_unique<FakeClock>();
            auto port = std::make_unique<FakeScannerPort>(model, *clock);
            return CollectionRun::PortLine{std::move(port), std::move(clock)};
        });
        EventLog events;
        std::mutex done;
        std::condition_variable finished;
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
        settings.alsoCsv = true;
        settings.eraseAfter = true;
        settings.password = frames::filledPassword({});
        collector.start({{QStringLiteral("COM2"), QStringLiteral("/dev/ttyS1")}}, settings, events);
        QVERIFY(collector.running());
        {
            std::unique_lock<std::mutex> lock(done);
            finished.wait(lock, [&] { return seen; });
        }
        QVERIFY(erased);
        collector.stop();
        QVERIFY(!collector.running());
        QCOMPARE(events.of(CollectEvent::Kind::Stopped).size(), 1);
        const QStringList files = QDir(folder.path()).entryList(QDir::Files);
        QCOMPARE(files.size(), 2);
        QVERIFY2(files.first().startsWith("COM2-ORVIX001-"), qPrintable(files.first()));
        QVERIFY(model.records().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCollect)
#include "tst_collect.moc"
