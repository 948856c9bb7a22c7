// The Collection page over the real collector on simulated scanners and fake clocks: what the tiles
// end with, Stop in the middle of an upload, the lease on the watched lines, and the main window's
// close while collection runs.
#include "appstate.h"
#include "fakescannerport.h"
#include "findchild.h"
#include "frmcollect.h"
#include "frmtransmit.h"
#include "heldport.h"
#include "linelease.h"
#include "mdifrmmain.h"
#include "menuitems.h"
#include "pagefactory.h"
#include "privatedatahome.h"
#include "recordgenerator.h"
#include "runcollector.h"
#include "scannermodel.h"
#include "testseams.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <mutex>
#include <thread>

namespace {

// Generous for the sanitizer build: the ports run on fake time, only the event loop is real.
constexpr int kSettleMs = 30000;

const ShownMessage kBusy{kLineBusy, MsgButtons::Ok, MsgIcon::Information, QStringLiteral("Orvix850")};

// COM1 to COM3 mapped, each with a simulated scanner of its own on a fake clock of its own.
struct Rig : TestSeams
{
    static constexpr int kPorts = 3;

    explicit Rig(int ports = kPorts)
    {
        state.loginSucceeded = true;
        state.loginPassword = QByteArray(8, ' ');
        for (int n = 1; n <= ports; ++n)
            store.setValue(QStringLiteral("Ports"), QStringLiteral("COM%1").arg(n),
                           QStringLiteral("/dev/ttyUSB%1").arg(n - 1));
        store.setValue(QStringLiteral("Collect"), QStringLiteral("OutDir"), outDir());
        for (ScannerModel &model : models) {
            model.setFullSpeed(true);
            model.setRecords(recordgenerator::generate(40, QDateTime::currentDateTime()));
            // Every frame a scanner hears, on its port's thread.
            model.onExchange = [this](const QByteArray &, const QByteArray &, const QString &note) {
                const std::lock_guard lock(m_notesMutex);
                m_notes.append(note);
            };
        }
    }

    std::unique_ptr<RunCollector> collector()
    {
        return std::make_unique<RunCollector>(RunCollector::OptionsSource{}, [this](const PortTarget &target) {
            auto clock = std::make_unique<FakeClock>();
            ScannerModel &model = models[target.comNumber - 1];
            if (paced == target.comNumber) {
                // About real time while the scanner sends, so that a press comes in the middle.
                clock->onWait = [&model] {
                    if (model.hasPendingOutput())
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                };
            }
            auto port = std::make_unique<FakeScannerPort>(model, *clock);
            port->bindTo(target.comNumber);
            return CollectionRun::PortLine{std::move(port), std::move(clock)};
        });
    }

    frmCollect &page()
    {
        if (!m_page) {
            m_page = std::make_unique<frmCollect>(state, seams, collector());
            m_page->resize(551, 434);
            m_page->show();
        }
        return *m_page;
    }
    void start(bool erase)
    {
        child<QCheckBox>(&page(), QStringLiteral("chkErase"))->setChecked(erase);
        child<QPushButton>(&page(), QStringLiteral("cmdStart"))->click();
    }
    QString sentence(const QString &port)
    {
        return child<QLabel>(child<QWidget>(&page(), QStringLiteral("tile_") + port), QStringLiteral("lblSentence"))
            ->text();
    }
    QPushButton *button(const QString &name) { return child<QPushButton>(&page(), name); }
    QStringList notes()
    {
        const std::lock_guard lock(m_notesMutex);
        return m_notes;
    }
    QString outDir() const { return folder.filePath(QStringLiteral("scans")); }

    PrivateDataHome home;
    QTemporaryDir folder;
    AppState state;
    ScannerModel models[kPorts];
    int paced = 0; // the COM number whose clock keeps about real time while its scanner sends

private:
    std::mutex m_notesMutex;
    QStringList m_notes;
    std::unique_ptr<frmCollect> m_page;
};

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

class TestCollectPageRun : public QObject
{
    Q_OBJECT

private slots:
    // One scanner uploaded whole and erased, one cut short on every try and kept, one that never
    // answers: each tile says so, and only the whole one is erased.
    void threePorts()
    {
        Rig rig;
        rig.models[1].faults().cutAfterBytes = 200;
        rig.models[2].faults().silent = true;
        rig.start(true);
        QVERIFY(!rig.button(QStringLiteral("cmdStart"))->isEnabled());
        QVERIFY(rig.button(QStringLiteral("cmdStop"))->isEnabled());

        QTRY_VERIFY_WITH_TIMEOUT(
            rig.sentence(QStringLiteral("COM1")).startsWith(QStringLiteral("Done: 40 records at ")), kSettleMs);
        QVERIFY2(rig.sentence(QStringLiteral("COM1")).endsWith(QStringLiteral(" from ORVIX001 (erased)")),
                 qPrintable(rig.sentence(QStringLiteral("COM1"))));
        QTRY_VERIFY_WITH_TIMEOUT(rig.sentence(QStringLiteral("COM2")).startsWith(QStringLiteral("Incomplete: ")),
                                 kSettleMs);
        QVERIFY2(
            rig.sentence(QStringLiteral("COM2")).endsWith(QStringLiteral("; not erased; take it out and put it back")),
            qPrintable(rig.sentence(QStringLiteral("COM2"))));
        QCOMPARE(rig.sentence(QStringLiteral("COM3")), QStringLiteral("Waiting for a scanner"));

        rig.button(QStringLiteral("cmdStop"))->click();
        QVERIFY(!LineLease::anyHeld());
        QVERIFY(rig.button(QStringLiteral("cmdStart"))->isEnabled());
        QVERIFY(rig.models[0].records().isEmpty());
        QCOMPARE(rig.models[1].records().size(), 40);
        QCOMPARE(rig.models[2].records().size(), 40);
        QCOMPARE(rig.notes().count(QStringLiteral("erase")), 1);
        // The whole upload's raw file, and the cut one's kept beside it as partial.
        const QStringList files = filesIn(rig.outDir());
        QCOMPARE(files.size(), 2);
        QVERIFY2(files.at(0).startsWith(QStringLiteral("COM1-ORVIX001-")), qPrintable(files.join(' ')));
        QVERIFY2(files.at(1).startsWith(QStringLiteral("COM2-ORVIX001-")), qPrintable(files.join(' ')));
    }

    // Stop while a scanner sends ends the upload there; nothing is erased, the records stay in the
    // scanner, and the tile says stopped.
    void stopDuringAnUpload()
    {
        Rig rig(1);
        rig.paced = 1;
        rig.models[0].setFullSpeed(false);
        // Some forty seconds of stream at the paced rate: the press comes in the middle, however slow the machine.
        constexpr int kRecords = 4000;
        rig.models[0].setRecords(recordgenerator::generate(kRecords, QDateTime::currentDateTime()));
        rig.start(true);
        QTRY_VERIFY_WITH_TIMEOUT(rig.sentence(QStringLiteral("COM1")).startsWith(QStringLiteral("Uploading ")),
                                 kSettleMs);

        rig.button(QStringLiteral("cmdStop"))->click();
        QVERIFY(!LineLease::anyHeld());
        // The stop did not wait for the stream's end: the scanner was still sending.
        QVERIFY(rig.models[0].hasPendingOutput());
        QTRY_VERIFY(rig.sentence(QStringLiteral("COM1")).startsWith(QStringLiteral("Stopped")));
        QVERIFY(!rig.notes().contains(QStringLiteral("erase")));
        QCOMPARE(rig.models[0].records().size(), kRecords);
        QVERIFY(rig.button(QStringLiteral("cmdStart"))->isEnabled());
        QVERIFY(!rig.button(QStringLiteral("cmdStop"))->isEnabled());
    }

    // Every port failing for good ends the run by itself: the page can start again.
    void everyPortFailedEndsTheRun()
    {
        Rig rig(1);
        FakeSerialPort elsewhere;
        elsewhere.bindTo(1);
        std::optional<HeldLine> held(heldLine(elsewhere));
        rig.start(false);
        QTRY_COMPARE_WITH_TIMEOUT(rig.sentence(QStringLiteral("COM1")), QStringLiteral("Failed: ") + kLineBusy,
                                  kSettleMs);
        QVERIFY(rig.button(QStringLiteral("cmdStart"))->isEnabled());
        QVERIFY(!rig.button(QStringLiteral("cmdStop"))->isEnabled());
        held.reset();
        rig.start(false);
        QTRY_COMPARE_WITH_TIMEOUT(rig.sentence(QStringLiteral("COM1")).left(5), QStringLiteral("Done:"), kSettleMs);
        rig.button(QStringLiteral("cmdStop"))->click();
    }

    // The transmit page on a watched COM port sends nothing and shows the busy box.
    void transmitOnAWatchedPort()
    {
        Rig rig;
        rig.models[0].faults().silent = true;
        FakeSerialPort &transmitPort = rig.nextPort();
        rig.start(false);
        QTRY_VERIFY_WITH_TIMEOUT(LineLease::held(QStringLiteral("fake COM1")), kSettleMs);

        rig.state.portNumber = 1;
        frmTransmit transmit(rig.state, rig.seams);
        transmit.show();
        rig.boxes.answers = {MsgAnswer::Ok, MsgAnswer::Ok};
        child<QPushButton>(&transmit, QStringLiteral("Command2"))->click();
        QVERIFY(rig.boxes.shown.contains(kBusy));
        QVERIFY(transmitPort.writes.isEmpty());
        rig.button(QStringLiteral("cmdStop"))->click();
        QVERIFY(!LineLease::anyHeld());
    }

    // Closing the main window while collection runs stops it and goes on to close; an exchange
    // holding a line meanwhile keeps the window open with the busy box, and the collection running.
    void closeWhileCollecting_data()
    {
        QTest::addColumn<bool>("exchangeMeanwhile");
        QTest::newRow("collection alone") << false;
        QTest::newRow("an exchange meanwhile") << true;
    }
    void closeWhileCollecting()
    {
        QFETCH(bool, exchangeMeanwhile);
        Rig rig;
        rig.models[2].faults().silent = true;
        QTemporaryDir programFolder;
        PageFactory pages;
        pages.add(MenuItem::Collection, [&rig](AppState &state, const Seams &seams, QWidget *parent) -> SettingPage * {
            return new frmCollect(state, seams, rig.collector(), parent);
        });
        MDIfrmMain window(rig.state, rig.seams, std::move(pages), programFolder.path());
        window.show();
        QSignalSpy ended(&window, &MDIfrmMain::programEnded);
        const MenuEntry entry = menuEntry(MenuItem::Collection);
        window.menuItemClicked(entry.group, entry.item);
        SettingPage *page = window.page(MenuItem::Collection);
        QVERIFY(page);
        child<QPushButton>(page, QStringLiteral("cmdStart"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(LineLease::held(QStringLiteral("fake COM3")), kSettleMs);

        FakeSerialPort other;
        other.bindTo(9);
        std::optional<HeldLine> exchange;
        if (exchangeMeanwhile)
            exchange.emplace(heldLine(other));
        const bool closed = window.close();
        QCOMPARE(closed, !exchangeMeanwhile);
        QCOMPARE(ended.size(), exchangeMeanwhile ? 0 : 1);
        QCOMPARE(rig.boxes.shown, exchangeMeanwhile ? QList<ShownMessage>{kBusy} : QList<ShownMessage>{});
        QCOMPARE(LineLease::held(QStringLiteral("fake COM3")), exchangeMeanwhile);
        QCOMPARE(child<QPushButton>(page, QStringLiteral("cmdStop"))->isEnabled(), exchangeMeanwhile);
        exchange.reset();
        // The page's own end stops what still runs.
    }
};

QTEST_MAIN(TestCollectPageRun)
#include "tst_collectpage_run.moc"
