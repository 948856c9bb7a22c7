// The Collection page over a scripted collector: its tiles and event list from events sent on
// other threads, Start and Stop, and the choices kept in the per-user store.
#include "appstate.h"
#include "collectevent.h"
#include "collecteventtext.h"
#include "collector.h"
#include "elidedlabel.h"
#include "findchild.h"
#include "frmcollect.h"
#include "testseams.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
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
            m_page = std::make_unique<frmCollect>(state, seams, std::move(collector));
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
        auto *bar = env.tileChild<QProgressBar>(QStringLiteral("COM1"), QStringLiteral("barUpload"));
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
        QCOMPARE(env.tileChild<QLabel>(QStringLiteral("COM1"), QStringLiteral("lblToday"))->text(),
                 QStringLiteral("Today: 3,000 records, 1 upload"));
        QCOMPARE(env.sentence(QStringLiteral("COM2")),
                 QStringLiteral("Incomplete: 1,240 of 3,000 records; not erased; take it out and put it back"));
        QCOMPARE(env.tileChild<QLabel>(QStringLiteral("COM2"), QStringLiteral("lblToday"))->text(),
                 QStringLiteral("Today: 1,240 records, 1 upload"));
        QCOMPARE(env.sentence(QStringLiteral("COM3")), QStringLiteral("Waiting for a scanner"));
        QCOMPARE(env.tileChild<QLabel>(QStringLiteral("COM3"), QStringLiteral("lblToday"))->text(),
                 QStringLiteral("Today: 0 records, 0 uploads"));

        // The event list: one line per event but the progress, in order, as orvixctl watch has them.
        auto *list = child<QListWidget>(&page, QStringLiteral("lstEvents"));
        QStringList expected;
        for (const CollectEvent &e : events)
            if (e.kind != Kind::UploadProgress)
                expected << describeCollectEvent(e);
        for (const CollectEvent &e : {kept, env.event(Kind::Erasing, QStringLiteral("COM1")), done,
                                      env.event(Kind::ScannerDocked, QStringLiteral("COM2")),
                                      env.event(Kind::UploadStarted, QStringLiteral("COM2")), cut})
            expected << describeCollectEvent(e);
        QCOMPARE(lines(list), expected);
        QVERIFY(lines(list).contains(QStringLiteral("2024-05-17T12:34:56 COM2 ORVIX002 1240 records (incomplete: "
                                                    "1240 of 3000) -> ")
                                     + cut.files.first() + "; not erased: the upload is incomplete (1240 of 3000)"));

        // Copy: every line, or the ones selected.
        QApplication::clipboard()->clear();
        QTest::mouseClick(child<QPushButton>(&page, QStringLiteral("cmdCopy")), Qt::LeftButton);
        QCOMPARE(QApplication::clipboard()->text(), expected.join('\n') + '\n');
        list->item(1)->setSelected(true);
        list->item(3)->setSelected(true);
        QTest::mouseClick(child<QPushButton>(&page, QStringLiteral("cmdCopy")), Qt::LeftButton);
        QCOMPARE(QApplication::clipboard()->text(), expected.at(1) + '\n' + expected.at(3) + '\n');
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
