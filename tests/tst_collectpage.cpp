// The Collection page over a scripted collector: its tiles and event list from events sent on
// other threads, Start and Stop, and the choices kept in the per-user store.
#include "appstate.h"
#include "collectevent.h"
#include "collector.h"
#include "collecttile.h"
#include "elidedlabel.h"
#include "findchild.h"
#include "frmcollect.h"
#include "meterbar.h"
#include "portstatus.h"
#include "recordstore.h"
#include "storetestdata.h"
#include "storeworker.h"
#include "testseams.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>

namespace {

using Kind = CollectEvent::Kind;

// Records what the page asks of it; the test sends the events, each from a thread of its own as
// the real workers would.
class ScriptedCollector : public Collector
{
public:
    ~ScriptedCollector() override
    {
        if (stopsAtEnd)
            *stopsAtEnd = stops;
    }

    void start(const QList<CollectPortSpec> &ports, const CollectSettings &settings, CollectListener &listener) override
    {
        ++starts;
        this->ports = ports;
        this->settings = settings;
        m_listener = &listener;
        m_running = true;
    }
    void stop() override
    {
        ++stops;
        m_running = false;
    }
    bool running() const override { return m_running; }

    void send(const QList<CollectEvent> &events)
    {
        std::thread worker([this, events] {
            for (const CollectEvent &event : events)
                m_listener->collectEvent(event);
        });
        worker.join();
    }

    int starts = 0;
    int stops = 0;
    int *stopsAtEnd = nullptr; // the stops counted when the page let go of it
    QList<CollectPortSpec> ports;
    CollectSettings settings;

private:
    CollectListener *m_listener = nullptr;
    bool m_running = false;
};

struct Env : TestSeams
{
    Env()
    {
        state.loginPassword = QByteArrayLiteral("ab12    ");
        store.setValue(QStringLiteral("Ports"), QStringLiteral("COM1"), QStringLiteral("/dev/ttyUSB0"));
        store.setValue(QStringLiteral("Ports"), QStringLiteral("COM2"), QStringLiteral("/dev/ttyUSB1"));
        store.setValue(QStringLiteral("Ports"), QStringLiteral("COM3"), QStringLiteral("/dev/ttyUSB2"));
        store.setValue(QStringLiteral("Collect"), QStringLiteral("OutDir"), outDir());
    }

    QString outDir() const { return folder.filePath(QStringLiteral("scans")); }

    // The page, with the collector it was given.
    frmCollect &page()
    {
        if (!m_page) {
            auto collector = std::make_unique<ScriptedCollector>();
            m_collector = collector.get();
            m_collector->stopsAtEnd = &stopsAtEnd;
            m_page = std::make_unique<frmCollect>(state, seams, std::move(collector), worker);
            m_page->resize(551, 434);
            m_page->show();
        }
        return *m_page;
    }
    ScriptedCollector &collector()
    {
        page();
        return *m_collector;
    }
    void remake() { m_page.reset(); }

    // The tiles count from this records database, through a worker as the utility's.
    QString useStore(const QString &url = {})
    {
        storeUrl = url.isEmpty() ? QStringLiteral("sqlite:") + folder.filePath(QStringLiteral("records.sqlite")) : url;
        QString error;
        worker = std::make_shared<StoreWorker>(*parseStoreLocation(storeUrl, &error));
        // The file made and its schema in before the test's own connection comes: two first
        // openers of a new file at once can find it locked.
        if (url.isEmpty() && !worker->opened().wait().ok())
            qWarning("the records database did not open");
        return storeUrl;
    }
    // An upload of the scanner on the port, kept as a collection keeps it, taken at the PC's hour
    // of the clock's day (the day before when hour is negative).
    bool keep(const QString &port, const QByteArray &id, const QString &records, int hour, int missing = 0)
    {
        Result<std::unique_ptr<RecordStore>> store = RecordStore::open(worker->location());
        if (!store.ok()) {
            qWarning("%s", qPrintable(store.failure().message()));
            return false;
        }
        IncomingUpload upload;
        upload.port = port;
        upload.stream = testStream(id, testRecords(records), missing);
        upload.verdict = judgeUpload(upload.stream);
        upload.pcTime = QDateTime(clock.now().date(), QTime(0, 0)).addSecs(qint64(hour) * 3600);
        const Result<IngestResult> kept = store.value()->ingest(upload);
        if (!kept.ok())
            qWarning("%s", qPrintable(kept.failure().message()));
        return kept.ok();
    }
    QString today(const QString &port) { return tileChild<QLabel>(port, QStringLiteral("lblToday"))->text(); }

    CollectEvent event(Kind kind, const QString &port)
    {
        CollectEvent e;
        e.kind = kind;
        e.port = port;
        e.device = QStringLiteral("/dev/ttyUSB") + port.right(1);
        e.time = clock.now();
        return e;
    }

    QString sentence(const QString &port)
    {
        return child<QLabel>(child<QWidget>(&page(), QStringLiteral("tile_") + port), QStringLiteral("lblSentence"))
            ->text();
    }
    template <class T>
    T *tileChild(const QString &port, const QString &name)
    {
        return child<T>(child<QWidget>(&page(), QStringLiteral("tile_") + port), name);
    }

    QTemporaryDir folder;
    AppState state;
    int stopsAtEnd = -1;
    QString storeUrl;
    std::shared_ptr<StoreWorker> worker;

private:
    std::unique_ptr<frmCollect> m_page;
    ScriptedCollector *m_collector = nullptr;
};

CollectEvent withCounts(CollectEvent e, int records, int headerCount)
{
    e.records = records;
    e.headerCount = headerCount;
    return e;
}

// What a widget is made to do again: paint, lay out, tell of a new tool tip, palette or visibility.
class ChangeCounter : public QObject
{
public:
    int changes = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Paint:
        case QEvent::LayoutRequest:
        case QEvent::ToolTipChange:
        case QEvent::PaletteChange:
        case QEvent::Show:
        case QEvent::Hide:
            ++changes;
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

QStringList lines(QListWidget *list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

} // namespace

class tst_CollectPage : public QObject
{
    Q_OBJECT

private slots:
    void threePortsOneDoneOneIncompleteOneSilent()
    {
        Env env;
        frmCollect &page = env.page();
        for (const char *port : {"COM1", "COM2", "COM3"})
            QCOMPARE(env.sentence(port), QStringLiteral("Not collecting"));
        child<QCheckBox>(&page, QStringLiteral("chkErase"))->setChecked(true);
        child<QCheckBox>(&page, QStringLiteral("chkCsv"))->setChecked(true);

        QTest::mouseClick(child<QPushButton>(&page, QStringLiteral("cmdStart")), Qt::LeftButton);
        ScriptedCollector &collector = env.collector();
        QCOMPARE(collector.starts, 1);
        QCOMPARE(collector.ports.size(), 3);
        QCOMPARE(collector.ports.at(1).label, QStringLiteral("COM2"));
        QCOMPARE(collector.ports.at(1).device, QStringLiteral("/dev/ttyUSB1"));
        QCOMPARE(collector.settings.outDir, env.outDir());
        QVERIFY(QFileInfo(env.outDir()).isDir());
        QVERIFY(collector.settings.eraseAfter);
        QVERIFY(collector.settings.alsoCsv);
        QVERIFY(!collector.settings.alsoText);
        QCOMPARE(collector.settings.intervalMs, 2000);
        // The login's password, the same on every port.
        QCOMPARE(collector.settings.password, QByteArrayLiteral("ab12    "));
        QVERIFY(!child<QPushButton>(&page, QStringLiteral("cmdStart"))->isEnabled());
        QVERIFY(!child<QCheckBox>(&page, QStringLiteral("chkErase"))->isEnabled());

        QList<CollectEvent> events;
        for (const char *port : {"COM1", "COM2", "COM3"})
            events << env.event(Kind::Watching, port);
        events << env.event(Kind::ScannerDocked, QStringLiteral("COM1"))
               << env.event(Kind::UploadStarted, QStringLiteral("COM1"))
               << withCounts(env.event(Kind::UploadProgress, QStringLiteral("COM1")), 1240, 3000);
        collector.send(events);
        // Nothing is shown from the worker's thread; it comes through the page's event loop.
        QCOMPARE(env.sentence(QStringLiteral("COM1")), QStringLiteral("Not collecting"));
        QCoreApplication::processEvents();
        QCOMPARE(env.sentence(QStringLiteral("COM1")), QStringLiteral("Uploading 1,240 of 3,000 records"));
        auto *bar = env.tileChild<MeterBar>(QStringLiteral("COM1"), QStringLiteral("barUpload"));
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->value(), 1240);
        QCOMPARE(bar->maximum(), 3000);
        QCOMPARE(env.sentence(QStringLiteral("COM3")), QStringLiteral("Waiting for a scanner"));

        CollectEvent kept = env.event(Kind::Kept, QStringLiteral("COM1"));
        kept.files = {env.outDir() + "/COM1-ORVIX001-20240517-123456.raw",
                      env.outDir() + "/COM1-ORVIX001-20240517-123456.csv"};
        CollectEvent done = withCounts(env.event(Kind::Finished, QStringLiteral("COM1")), 3000, 3000);
        done.complete = true;
        done.erased = true;
        done.machineId = QStringLiteral("ORVIX001");
        done.files = kept.files;
        CollectEvent cut = withCounts(env.event(Kind::Finished, QStringLiteral("COM2")), 1240, 3000);
        cut.machineId = QStringLiteral("ORVIX002");
        cut.reason = QStringLiteral("the upload is incomplete (1240 of 3000)");
        cut.files = {env.outDir() + "/COM2-ORVIX002-20240517-123456-partial.raw"};
        collector.send({withCounts(env.event(Kind::UploadProgress, QStringLiteral("COM1")), 3000, 3000), kept,
                        env.event(Kind::Erasing, QStringLiteral("COM1")), done,
                        env.event(Kind::ScannerDocked, QStringLiteral("COM2")),
                        env.event(Kind::UploadStarted, QStringLiteral("COM2")), cut});
        QCoreApplication::processEvents();

        QCOMPARE(env.sentence(QStringLiteral("COM1")),
                 QStringLiteral("Done: 3,000 records at 12:34 from ORVIX001 (erased)"));
        QVERIFY(!bar->isVisible());
        QCOMPARE(env.tileChild<ElidedLabel>(QStringLiteral("COM1"), QStringLiteral("lblFiles"))->fullText(),
                 QStringLiteral("Last: COM1-ORVIX001-20240517-123456.raw, COM1-ORVIX001-20240517-123456.csv"));
        QCOMPARE(env.sentence(QStringLiteral("COM2")),
                 QStringLiteral("Incomplete: 1,240 of 3,000 records, not erased: put it back to upload the rest"));
        QCOMPARE(env.sentence(QStringLiteral("COM3")), QStringLiteral("Waiting for a scanner"));

        // The event list: one plain sentence per event that tells something, in order.
        auto *list = child<QListWidget>(&page, QStringLiteral("lstEvents"));
        const QString at = QStringLiteral("2024-05-17T12:34:56 ");
        const QStringList expected{
            at + "COM1 watching /dev/ttyUSB1",
            at + "COM2 watching /dev/ttyUSB2",
            at + "COM3 watching /dev/ttyUSB3",
            at + "COM1 scanner docked",
            at + "COM1 upload started",
            at + "COM1 kept " + kept.files.join(", "),
            at + "COM1 erasing",
            at + "COM1 ORVIX001: 3,000 records, complete",
            at + "COM2 scanner docked",
            at + "COM2 upload started",
            at + "COM2 ORVIX002: 1,240 of 3,000 records, incomplete; not erased",
        };
        QCOMPARE(lines(list), expected);

        // Copy: every line, or the ones selected.
        QApplication::clipboard()->clear();
        QTest::mouseClick(child<QPushButton>(&page, QStringLiteral("cmdCopy")), Qt::LeftButton);
        QCOMPARE(QApplication::clipboard()->text(), expected.join('\n') + '\n');
        list->item(1)->setSelected(true);
        list->item(3)->setSelected(true);
        QTest::mouseClick(child<QPushButton>(&page, QStringLiteral("cmdCopy")), Qt::LeftButton);
        QCOMPARE(QApplication::clipboard()->text(), expected.at(1) + '\n' + expected.at(3) + '\n');
    }

    // "Today" is what the records database counts for the scanners that uploaded on the port
    // today: records of complete uploads without repeats, and every upload; read at start, after
    // each upload, and again after a restart.
    void todayFromTheDatabase()
    {
        Env env;
        const QString url = env.useStore();
        QVERIFY(env.keep(QStringLiteral("COM1"), "ORVIX001", "a1 b2", 9));
        // Not erased in between: a and b come again and do not count again.
        QVERIFY(env.keep(QStringLiteral("COM1"), "ORVIX001", "a1 b2 c3 d4 e5", 10));
        // Cut short: kept as incomplete, its records do not count.
        QVERIFY(env.keep(QStringLiteral("COM1"), "ORVIX001", "f6 g7", 11, 3));
        QVERIFY(env.keep(QStringLiteral("COM2"), "ORVIX002", "a1 b2 c3", 9));
        // Yesterday's upload on COM3: its scanner is none of COM3's today.
        QVERIFY(env.keep(QStringLiteral("COM3"), "ORVIX009", "a1", -12));

        env.page();
        QTRY_COMPARE(env.today(QStringLiteral("COM1")), QStringLiteral("Today: 5 records, 3 uploads (1 incomplete)"));
        QTRY_COMPARE(env.today(QStringLiteral("COM2")), QStringLiteral("Today: 3 records, 1 upload"));
        QTRY_COMPARE(env.today(QStringLiteral("COM3")), QStringLiteral("Today: 0 records, 0 uploads"));
        // The figure of records count --since today for the port's scanner.
        {
            QString error;
            Result<std::unique_ptr<RecordStore>> store = RecordStore::open(*parseStoreLocation(url, &error));
            QVERIFY(store.ok());
            RecordFilter filter;
            filter.scanner = QStringLiteral("ORVIX001");
            filter.since = QStringLiteral("2024-05-17T00:00:00");
            qint64 counted = 0;
            for (const Quantity &quantity : store.value()->count(filter, CountBy::Scanner).value())
                counted += quantity.quantity;
            QCOMPARE(counted, qint64(5));
        }

        // An upload kept on COM2, then its end told: the tile reads the database again.
        QTest::mouseClick(child<QPushButton>(&env.page(), QStringLiteral("cmdStart")), Qt::LeftButton);
        QVERIFY(env.keep(QStringLiteral("COM2"), "ORVIX002", "h8 i9", 12));
        CollectEvent done = withCounts(env.event(Kind::Finished, QStringLiteral("COM2")), 2, 2);
        done.complete = true;
        done.uploaded = true;
        done.machineId = QStringLiteral("ORVIX002");
        env.collector().send({done});
        QTRY_COMPARE(env.today(QStringLiteral("COM2")), QStringLiteral("Today: 5 records, 2 uploads"));
        // A scanner that had not been on COM3 today is one of its scanners once it uploaded there.
        QVERIFY(env.keep(QStringLiteral("COM3"), "ORVIX003", "j1", 12));
        CollectEvent third = withCounts(env.event(Kind::Finished, QStringLiteral("COM3")), 1, 1);
        third.complete = true;
        third.uploaded = true;
        env.collector().send({third});
        QTRY_COMPARE(env.today(QStringLiteral("COM3")), QStringLiteral("Today: 1 record, 1 upload"));

        // A restart reads the same.
        env.remake();
        env.page();
        QTRY_COMPARE(env.today(QStringLiteral("COM1")), QStringLiteral("Today: 5 records, 3 uploads (1 incomplete)"));
        QTRY_COMPARE(env.today(QStringLiteral("COM2")), QStringLiteral("Today: 5 records, 2 uploads"));
        QTRY_COMPARE(env.today(QStringLiteral("COM3")), QStringLiteral("Today: 1 record, 1 upload"));
    }

    // Counts that cannot be read are not known, never none; the tool tip says why.
    void todayNotKnown_data()
    {
        QTest::addColumn<bool>("withStore");
        QTest::addColumn<QString>("why");
        QTest::newRow("no records database") << false << "no records database is in use";
        QTest::newRow("a server that is not there") << true << "the records database postgresql://scan@/stock";
    }
    void todayNotKnown()
    {
        QFETCH(bool, withStore);
        QFETCH(QString, why);
        Env env;
        if (withStore)
            env.useStore(QStringLiteral("postgresql://scan@/stock?host=/nonexistent"));
        env.page();
        QTRY_COMPARE(env.today(QStringLiteral("COM1")), QStringLiteral("Today: not known"));
        const QString tip = env.tileChild<QLabel>(QStringLiteral("COM1"), QStringLiteral("lblToday"))->toolTip();
        QVERIFY2(tip.startsWith(why), qPrintable(tip));
    }

    // An upload's progress comes at the line's pace and is shown at a glance's: the newest of a
    // burst in the end, and never once a later event of the port has been shown.
    void progressPaced()
    {
        Env env;
        QTest::mouseClick(child<QPushButton>(&env.page(), QStringLiteral("cmdStart")), Qt::LeftButton);
        ScriptedCollector &collector = env.collector();
        QList<CollectEvent> burst{env.event(Kind::UploadStarted, QStringLiteral("COM1"))};
        for (int records = 10; records <= 30; records += 10)
            burst << withCounts(env.event(Kind::UploadProgress, QStringLiteral("COM1")), records, 100);
        collector.send(burst);
        QTRY_COMPARE(env.sentence(QStringLiteral("COM1")), QStringLiteral("Uploading 30 of 100 records"));

        CollectEvent done = withCounts(env.event(Kind::Finished, QStringLiteral("COM1")), 100, 100);
        done.complete = true;
        done.machineId = QStringLiteral("ORVIX001");
        collector.send({withCounts(env.event(Kind::UploadProgress, QStringLiteral("COM1")), 40, 100), done,
                        env.event(Kind::UploadStarted, QStringLiteral("COM2")),
                        withCounts(env.event(Kind::UploadProgress, QStringLiteral("COM2")), 5, 100)});
        // COM2's progress is shown with, or after, anything of COM1's still held back.
        QTRY_COMPARE(env.sentence(QStringLiteral("COM2")), QStringLiteral("Uploading 5 of 100 records"));
        QCOMPARE(env.sentence(QStringLiteral("COM1")),
                 QStringLiteral("Done: 100 records at 12:34 from ORVIX001 (not erased)"));
    }

    void stopStopsTheCollector()
    {
        Env env;
        frmCollect &page = env.page();
        auto *stop = child<QPushButton>(&page, QStringLiteral("cmdStop"));
        QVERIFY(!stop->isEnabled());
        QTest::mouseClick(child<QPushButton>(&page, QStringLiteral("cmdStart")), Qt::LeftButton);
        QVERIFY(stop->isEnabled());
        QTest::mouseClick(stop, Qt::LeftButton);
        QCOMPARE(env.collector().stops, 1);
        QVERIFY(!env.collector().running());
        QVERIFY(!stop->isEnabled());
        QVERIFY(child<QPushButton>(&page, QStringLiteral("cmdStart"))->isEnabled());
        QVERIFY(child<QCheckBox>(&page, QStringLiteral("chkErase"))->isEnabled());

        // What was cut short shows on its tile.
        CollectEvent stopped = env.event(Kind::Stopped, QStringLiteral("COM2"));
        stopped.reason = QStringLiteral("the upload was cut short; not erased");
        env.collector().send({stopped});
        QCoreApplication::processEvents();
        QCOMPARE(env.sentence(QStringLiteral("COM2")), QStringLiteral("Stopped: the upload was cut short; not erased"));
    }

    // After Stop, what the stop cut short is told as stopped, never as a lost line, and the tile
    // keeps the incomplete verdict.
    void stopToldAsStopped()
    {
        Env env;
        frmCollect &page = env.page();
        QTest::mouseClick(child<QPushButton>(&page, QStringLiteral("cmdStart")), Qt::LeftButton);
        env.collector().send({env.event(Kind::UploadStarted, QStringLiteral("COM1")),
                              withCounts(env.event(Kind::UploadProgress, QStringLiteral("COM1")), 10, 300)});
        QCoreApplication::processEvents();
        QTest::mouseClick(child<QPushButton>(&page, QStringLiteral("cmdStop")), Qt::LeftButton);

        // What the collector told on its way to the stop comes through the event loop after it.
        CollectEvent lost = withCounts(env.event(Kind::TryEnded, QStringLiteral("COM1")), 10, 300);
        lost.tryNumber = 1;
        lost.reason = QStringLiteral("lost the line");
        CollectEvent closed = env.event(Kind::Problem, QStringLiteral("COM2"));
        closed.reason = QStringLiteral("cannot open COM2 (/dev/ttyUSB2): stopped");
        CollectEvent cut = withCounts(env.event(Kind::Finished, QStringLiteral("COM1")), 10, 300);
        cut.uploaded = true;
        cut.reason = QStringLiteral("the collection was stopped");
        env.collector().send({lost, closed, cut, env.event(Kind::Stopped, QStringLiteral("COM1")),
                              env.event(Kind::Stopped, QStringLiteral("COM2"))});
        QCoreApplication::processEvents();
        const QStringList shown = lines(child<QListWidget>(&page, QStringLiteral("lstEvents")));
        const QString at = QStringLiteral("2024-05-17T12:34:56 ");
        QCOMPARE(shown.mid(1), (QStringList{
                                   at + "COM1 try 1 stopped after 10 of 300 records",
                                   at + "COM1 10 of 300 records, incomplete; not erased: the collection was stopped",
                                   at + "COM1 stopped",
                                   at + "COM2 stopped",
                               }));
        QCOMPARE(env.sentence(QStringLiteral("COM1")),
                 QStringLiteral("Incomplete: 10 of 300 records, not erased: put it back to upload the rest"));
        QCOMPARE(env.tileChild<QLabel>(QStringLiteral("COM1"), QStringLiteral("lblNote"))->text(),
                 QStringLiteral("Stopped"));

        // A new run's line losses are lost lines again.
        QTest::mouseClick(child<QPushButton>(&page, QStringLiteral("cmdStart")), Qt::LeftButton);
        env.collector().send({lost});
        QCoreApplication::processEvents();
        QCOMPARE(lines(child<QListWidget>(&page, QStringLiteral("lstEvents"))).last(),
                 at + "COM1 try 1 lost the line after 10 of 300 records");
    }

    // An event told after a later one (an upload's end, told once its erase is over) stands
    // where its time is.
    void eventListInTimeOrder()
    {
        Env env;
        frmCollect &page = env.page();
        QTest::mouseClick(child<QPushButton>(&page, QStringLiteral("cmdStart")), Qt::LeftButton);
        CollectEvent done = withCounts(env.event(Kind::Finished, QStringLiteral("COM2")), 300, 300);
        done.complete = true;
        done.uploaded = true;
        CollectEvent erasing = env.event(Kind::Erasing, QStringLiteral("COM2"));
        erasing.time = done.time.addMSecs(20);
        CollectEvent erased = env.event(Kind::Erased, QStringLiteral("COM2"));
        erased.time = done.time.addSecs(10);
        CollectEvent other = env.event(Kind::ScannerDocked, QStringLiteral("COM1"));
        other.time = done.time.addSecs(5);
        env.collector().send({erasing, other, erased, done});
        QCoreApplication::processEvents();
        QCOMPARE(lines(child<QListWidget>(&page, QStringLiteral("lstEvents"))),
                 (QStringList{"2024-05-17T12:34:56 COM2 300 records, complete", "2024-05-17T12:34:56 COM2 erasing",
                              "2024-05-17T12:35:01 COM1 scanner docked", "2024-05-17T12:35:06 COM2 erased"}));
    }

    // A status shown again unchanged sets nothing again: no repaint, no layout, so nothing told to
    // a screen reader either.
    void quietWhenNothingChanges()
    {
        CollectTile tile(QStringLiteral("COM1"), QStringLiteral("/dev/ttyUSB0"), false);
        tile.resize(540, 120);
        tile.show();
        PortStatus status;
        const QDate today(2024, 5, 17);
        const auto event = [](Kind kind, int records = 0, int headerCount = 0) {
            CollectEvent e;
            e.kind = kind;
            e.port = QStringLiteral("COM1");
            e.time = QDateTime(QDate(2024, 5, 17), QTime(12, 0));
            e.records = records;
            e.headerCount = headerCount;
            e.complete = records > 0 && records == headerCount;
            e.uploaded = true;
            e.files = {QStringLiteral("/srv/COM1.raw")};
            return e;
        };
        ChangeCounter counter;
        for (QWidget *widget : tile.findChildren<QWidget *>())
            widget->installEventFilter(&counter);
        tile.installEventFilter(&counter);
        // Each state the tile can be in: a verdict with what the port does under it, an upload's bar.
        const QList<QList<CollectEvent>> states{
            {event(Kind::Watching)},
            {event(Kind::UploadStarted), event(Kind::UploadProgress, 5, 90)},
            {event(Kind::Finished, 90, 90), event(Kind::ScannerRemoved)},
            {event(Kind::UploadStarted), event(Kind::Finished, 5, 90), event(Kind::PortUnavailable)},
        };
        for (const QList<CollectEvent> &state : states) {
            for (const CollectEvent &e : state)
                status.apply(e);
            tile.showStatus(status, today);
            QCoreApplication::processEvents();
            QVERIFY(counter.changes > 0);
            counter.changes = 0;
            tile.showStatus(status, today);
            QCoreApplication::processEvents();
            QCOMPARE(counter.changes, 0);
        }
    }

    // A long device path is shortened in the middle and whole in its tool tip; the counts and
    // the remove button stay in view beside it.
    void longPathKeepsTheCountsInView()
    {
        Env env;
        env.useStore();
        const QString path = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A9GXQ2JM-if00-port0");
        // The longest counts a tile says.
        for (const auto &[port, scanner] :
             {std::pair{path, "ORVIX001"}, std::pair{QStringLiteral("COM2"), "ORVIX002"}}) {
            QVERIFY(env.keep(port, scanner, "a1 b2", 9));
            QVERIFY(env.keep(port, scanner, "a1 b2 c3", 10, 1));
        }
        frmCollect &page = env.page();
        auto *device = child<QComboBox>(&page, QStringLiteral("cboDevice"));
        device->setCurrentText(path);
        QTest::mouseClick(child<QPushButton>(&page, QStringLiteral("cmdAddPort")), Qt::LeftButton);
        env.store.setValue(QStringLiteral("Ports"), QStringLiteral("COM2"), path + QStringLiteral("-mapped"));
        page.activate();
        for (const QString &port : {path, QStringLiteral("COM2")})
            QTRY_COMPARE(env.today(port), QStringLiteral("Today: 2 records, 2 uploads (1 incomplete)"));
        QCoreApplication::processEvents();
        for (const QString &port : {path, QStringLiteral("COM2")}) {
            auto *tile = child<QWidget>(&page, QStringLiteral("tile_") + port);
            const QString name = port == path ? QStringLiteral("lblPort") : QStringLiteral("lblDevice");
            auto *label = child<ElidedLabel>(tile, name);
            QVERIFY2(label->text().size() < label->fullText().size(), qPrintable(label->text()));
            QVERIFY(label->text().contains(QChar(0x2026)));
            QVERIFY(label->toolTip().startsWith(path));
            auto *today = child<QLabel>(tile, QStringLiteral("lblToday"));
            QVERIFY(today->isVisible());
            QVERIFY2(today->width() >= today->sizeHint().width(), qPrintable(QString::number(today->width())));
            QVERIFY(today->geometry().right() < tile->width());
            QVERIFY(!label->geometry().intersects(today->geometry()));
        }
        auto *remove = env.tileChild<QPushButton>(path, QStringLiteral("cmdRemove"));
        QVERIFY(remove->isVisible());
        QVERIFY(remove->mapTo(&page, QPoint(remove->width(), 0)).x() <= page.width());
    }

    void pageGoneStopsTheCollector()
    {
        Env env;
        QTest::mouseClick(child<QPushButton>(&env.page(), QStringLiteral("cmdStart")), Qt::LeftButton);
        // An event still on its way when the page goes is dropped, not shown on a page that is gone.
        env.collector().send({env.event(Kind::Watching, QStringLiteral("COM1"))});
        env.remake();
        QCOMPARE(env.stopsAtEnd, 1);
        QCoreApplication::processEvents();

        // A page that never started has nothing to stop.
        env.page();
        env.remake();
        QCOMPARE(env.stopsAtEnd, 0);
    }

    void choicesRemembered()
    {
        Env env;
        frmCollect &page = env.page();
        QVERIFY(!child<QCheckBox>(&page, QStringLiteral("chkErase"))->isChecked());
        QCOMPARE(child<QLineEdit>(&page, QStringLiteral("txtOutDir"))->text(), env.outDir());

        child<QCheckBox>(&page, QStringLiteral("chkErase"))->setChecked(true);
        child<QCheckBox>(&page, QStringLiteral("chkText"))->setChecked(true);
        auto *interval = child<QDoubleSpinBox>(&page, QStringLiteral("spnInterval"));
        interval->setValue(5.5);
        emit interval->editingFinished();
        const QString chosen = env.folder.filePath(QStringLiteral("chosen"));
        env.files.answers = {chosen};
        QTest::mouseClick(child<QPushButton>(&page, QStringLiteral("cmdBrowse")), Qt::LeftButton);
        QCOMPARE(env.files.folderStarts, QStringList{env.outDir()});
        QCOMPARE(child<QLineEdit>(&page, QStringLiteral("txtOutDir"))->text(), chosen);
        QCOMPARE(env.store.value(QStringLiteral("Collect"), QStringLiteral("EraseAfter")), QStringLiteral("True"));

        // Cancel in the folder chooser keeps the folder.
        QTest::mouseClick(child<QPushButton>(&page, QStringLiteral("cmdBrowse")), Qt::LeftButton);
        QCOMPARE(child<QLineEdit>(&page, QStringLiteral("txtOutDir"))->text(), chosen);

        env.remake();
        frmCollect &again = env.page();
        QVERIFY(child<QCheckBox>(&again, QStringLiteral("chkErase"))->isChecked());
        QVERIFY(child<QCheckBox>(&again, QStringLiteral("chkText"))->isChecked());
        QVERIFY(!child<QCheckBox>(&again, QStringLiteral("chkCsv"))->isChecked());
        QCOMPARE(child<QDoubleSpinBox>(&again, QStringLiteral("spnInterval"))->value(), 5.5);
        QCOMPARE(child<QLineEdit>(&again, QStringLiteral("txtOutDir"))->text(), chosen);
        QTest::mouseClick(child<QPushButton>(&again, QStringLiteral("cmdStart")), Qt::LeftButton);
        QCOMPARE(env.collector().settings.intervalMs, 5500);
        QCOMPARE(env.collector().settings.outDir, chosen);
    }

    void portAddedByDevice()
    {
        Env env;
        frmCollect &page = env.page();
        auto *device = child<QComboBox>(&page, QStringLiteral("cboDevice"));
        device->setCurrentText(QStringLiteral("/tmp/COM9"));
        QTest::mouseClick(child<QPushButton>(&page, QStringLiteral("cmdAddPort")), Qt::LeftButton);
        QCOMPARE(env.sentence(QStringLiteral("/tmp/COM9")), QStringLiteral("Not collecting"));
        QCOMPARE(env.store.value(QStringLiteral("Collect"), QStringLiteral("Device1")), QStringLiteral("/tmp/COM9"));
        // The box is ready for the next one.
        QCOMPARE(device->currentText(), QString());

        QTest::mouseClick(child<QPushButton>(&page, QStringLiteral("cmdStart")), Qt::LeftButton);
        QCOMPARE(env.collector().ports.size(), 4);
        QCOMPARE(env.collector().ports.last().label, QStringLiteral("/tmp/COM9"));
        // The ports of a run stay until it ends.
        auto *remove = env.tileChild<QPushButton>(QStringLiteral("/tmp/COM9"), QStringLiteral("cmdRemove"));
        QVERIFY(!remove->isEnabled());
        QTest::mouseClick(child<QPushButton>(&page, QStringLiteral("cmdStop")), Qt::LeftButton);
        QVERIFY(remove->isEnabled());
        QTest::mouseClick(remove, Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(!page.findChild<QWidget *>(QStringLiteral("tile_/tmp/COM9")));
        QVERIFY(env.store.value(QStringLiteral("Collect"), QStringLiteral("Device1")).isEmpty());
        // A mapped COM number has no remove button: its mapping lives in the store's Ports.
        QVERIFY(!page.findChild<QWidget *>(QStringLiteral("tile_COM1"))
                     ->findChild<QPushButton *>(QStringLiteral("cmdRemove")));
    }

    void outputFolderThatCannotBeMade()
    {
        Env env;
        QFile file(env.folder.filePath(QStringLiteral("plain")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        env.store.setValue(QStringLiteral("Collect"), QStringLiteral("OutDir"), file.fileName() + "/scans");
        QTest::mouseClick(child<QPushButton>(&env.page(), QStringLiteral("cmdStart")), Qt::LeftButton);
        QCOMPARE(env.collector().starts, 0);
        QCOMPARE(env.boxes.shown.size(), 1);
        QCOMPARE(env.boxes.shown.first().icon, MsgIcon::Error);
    }

    void noPortsNoStart()
    {
        Env env;
        for (const char *com : {"COM1", "COM2", "COM3"})
            env.store.setValue(QStringLiteral("Ports"), com, QString());
        frmCollect &page = env.page();
        QVERIFY(!child<QPushButton>(&page, QStringLiteral("cmdStart"))->isEnabled());
        QVERIFY(child<QLabel>(&page, QStringLiteral("lblNoPorts"))->isVisible());
        // A port mapped meanwhile shows when the page comes to the front again.
        env.store.setValue(QStringLiteral("Ports"), QStringLiteral("COM4"), QStringLiteral("/dev/ttyUSB3"));
        page.activate();
        QCOMPARE(env.sentence(QStringLiteral("COM4")), QStringLiteral("Not collecting"));
        QVERIFY(child<QPushButton>(&page, QStringLiteral("cmdStart"))->isEnabled());
    }

    void withoutCollectorNoStart()
    {
        TestSeams seams;
        seams.store.setValue(QStringLiteral("Ports"), QStringLiteral("COM1"), QStringLiteral("/dev/ttyUSB0"));
        AppState state;
        frmCollect page(state, seams.seams, nullptr);
        QVERIFY(!child<QPushButton>(&page, QStringLiteral("cmdStart"))->isEnabled());
        QTest::mouseClick(child<QPushButton>(&page, QStringLiteral("cmdStart")), Qt::LeftButton);
    }
};

QTEST_MAIN(tst_CollectPage)
#include "tst_collectpage.moc"
