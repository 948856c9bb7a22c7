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
#include "uploadrecorder.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <mutex>
#include <thread>

Q_DECLARE_METATYPE(MsgAnswer)

namespace {

// Generous for the sanitizer build: the ports run on fake time, only the event loop is real.
constexpr int kSettleMs = 30000;

const ShownMessage kBusy{kLineBusy, MsgButtons::Ok, MsgIcon::Information, QStringLiteral("Orvix850")};

// A records store that takes every try, or refuses every one with its words; it keeps what it was
// told of each, from the ports' threads.
class ScriptedStore : public UploadRecorder
{
public:
    struct Told
    {
        QString port;
        UploadVerdict verdict;
        int triesMade = 0;
    };

    explicit ScriptedStore(QString refusal = {})
        : m_refusal(std::move(refusal))
    {
    }
    std::unique_ptr<UploadRecording> begin(const RecordingStart &start) override
    {
        return std::make_unique<Recording>(*this, start.port);
    }
    QList<Told> told() const
    {
        const std::lock_guard lock(m_mutex);
        return m_told;
    }

private:
    class Recording : public UploadRecording
    {
    public:
        Recording(ScriptedStore &store, QString port)
            : m_store(store)
            , m_port(std::move(port))
        {
        }
        void arrived(QByteArrayView) override {}
        Outcome settle(const RecordingEnd &end) override
        {
            const std::lock_guard lock(m_store.m_mutex);
            m_store.m_told.append({m_port, end.verdict, end.triesMade});
            if (m_store.m_refusal.isEmpty())
                return Outcome::success();
            return Failure{Failure::Kind::Unavailable, QString(), m_store.m_refusal};
        }

    private:
        ScriptedStore &m_store;
        QString m_port;
    };

    const QString m_refusal;
    mutable std::mutex m_mutex;
    QList<Told> m_told;
};

// COM1 to COM3 mapped, each with a simulated scanner of its own on a fake clock of its own.
struct Rig : TestSeams
{
    static constexpr int kPorts = 3;

    explicit Rig(int ports = kPorts)
    {
        state.loginSucceeded = true;
        state.loginPassword = QByteArray(8, ' ');
        for (int n = 1; n <= ports; ++n)
            // The devices as the fake lines are bound to them, which the lease knows them by.
            store.setValue(QStringLiteral("Ports"), QStringLiteral("COM%1").arg(n),
                           QStringLiteral("fake COM%1").arg(n));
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
        auto made = std::make_unique<RunCollector>(RunCollector::OptionsSource{}, [this](const PortTarget &target) {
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
        if (recorder)
            made->setRecorder(std::move(recorder));
        return made;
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
    QString sentence(const QString &port) { return tileText(port, QStringLiteral("lblSentence")); }
    QString tileText(const QString &port, const QString &label)
    {
        return child<QLabel>(child<QWidget>(&page(), QStringLiteral("tile_") + port), label)->text();
    }
    QPushButton *button(const QString &name) { return child<QPushButton>(&page(), name); }
    QStringList notes()
    {
        const std::lock_guard lock(m_notesMutex);
        return m_notes;
    }
    QString outDir() const { return folder.filePath(QStringLiteral("scans")); }
    QStringList eventLines()
    {
        const QListWidget *list = child<QListWidget>(&page(), QStringLiteral("lstEvents"));
        QStringList texts;
        for (int row = 0; row < list->count(); ++row)
            texts << list->item(row)->text();
        return texts;
    }

    PrivateDataHome home;
    QTemporaryDir folder;
    AppState state;
    ScannerModel models[kPorts];
    int paced = 0; // the COM number whose clock keeps about real time while its scanner sends
    std::unique_ptr<UploadRecorder> recorder; // the next collector's records store, if any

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
        QVERIFY2(rig.sentence(QStringLiteral("COM2"))
                     .endsWith(QStringLiteral(", not erased: put it back to upload the rest")),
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

    // The records store decides the erase in the Collection page too: one that refuses keeps the
    // scanner's records (no erase frame) and the event list says why; an incomplete upload reaches
    // the store, every try of it, as incomplete.
    void theStoreHasItsSay()
    {
        Rig rig(2);
        auto owned = std::make_unique<ScriptedStore>(QStringLiteral("disk full"));
        ScriptedStore &store = *owned;
        rig.recorder = std::move(owned);
        rig.models[1].faults().cutAfterBytes = 200;
        rig.start(true);
        QTRY_VERIFY_WITH_TIMEOUT(
            rig.sentence(QStringLiteral("COM1")).startsWith(QStringLiteral("Done: 40 records at ")), kSettleMs);
        QTRY_VERIFY_WITH_TIMEOUT(rig.sentence(QStringLiteral("COM2")).startsWith(QStringLiteral("Incomplete: ")),
                                 kSettleMs);
        QVERIFY2(rig.sentence(QStringLiteral("COM1"))
                     .endsWith(QStringLiteral("(not erased: the records store did not take the upload: disk full)")),
                 qPrintable(rig.sentence(QStringLiteral("COM1"))));
        rig.button(QStringLiteral("cmdStop"))->click();
        QVERIFY(!rig.notes().contains(QStringLiteral("erase")));
        QCOMPARE(rig.models[0].records().size(), 40);
        QVERIFY2(rig.eventLines().join('\n').contains(
                     QStringLiteral("the upload could not be kept in the records database: disk full")),
                 qPrintable(rig.eventLines().join('\n')));
        QList<ScriptedStore::Told> cut;
        for (const ScriptedStore::Told &told : store.told())
            if (told.port == QLatin1String("COM2"))
                cut.append(told);
        // The page tries three times; each try is recorded, as incomplete, with the tries so far.
        QCOMPARE(cut.size(), 3);
        for (int n = 0; n < cut.size(); ++n) {
            QCOMPARE(cut.at(n).verdict.completeness, Completeness::Incomplete);
            QCOMPARE(cut.at(n).triesMade, n + 1);
        }
    }

    // An empty scanner is left alone at every Start: no erase, no file, no record.
    void anEmptyScannerIsLeftAlone()
    {
        Rig rig(1);
        auto owned = std::make_unique<ScriptedStore>();
        ScriptedStore &store = *owned;
        rig.recorder = std::move(owned);
        rig.models[0].setRecords({});
        // Each upload's end says why it was not erased; the event list keeps them all.
        for (int start = 1; start <= 2; ++start) {
            rig.start(true);
            QTRY_VERIFY_WITH_TIMEOUT(
                rig.eventLines().join('\n').count(QStringLiteral("the scanner holds no records")) == start, kSettleMs);
            rig.button(QStringLiteral("cmdStop"))->click();
        }
        QVERIFY(!rig.notes().contains(QStringLiteral("erase")));
        QCOMPARE(rig.notes().count(QStringLiteral("upload of 0 records")), 2);
        QVERIFY(filesIn(rig.outDir()).isEmpty());
        QVERIFY(store.told().isEmpty());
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
        // The cut upload's verdict, and the stop under it; or the stop alone when it came before the
        // upload's header did.
        const auto note = [&rig] { return rig.tileText(QStringLiteral("COM1"), QStringLiteral("lblNote")); };
        QTRY_VERIFY2(note().startsWith(QStringLiteral("Stopped")) || rig.sentence(QStringLiteral("COM1")) == "Stopped",
                     qPrintable(rig.sentence(QStringLiteral("COM1")) + " / " + note()));
        if (!note().isEmpty())
            QVERIFY2(rig.sentence(QStringLiteral("COM1")).startsWith(QStringLiteral("Incomplete: ")),
                     qPrintable(rig.sentence(QStringLiteral("COM1"))));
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

    // The transmit page on a watched COM port sends nothing and shows the busy box, which says
    // who holds the port and how to free it.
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
        const ShownMessage collected{
            QStringLiteral("COM1 is being collected on the Collection page; stop the collection there to use it here."),
            MsgButtons::Ok, MsgIcon::Information, QStringLiteral("Orvix850")};
        QCOMPARE(rig.boxes.shown, QList<ShownMessage>{collected});
        QVERIFY(transmitPort.writes.isEmpty());
        rig.button(QStringLiteral("cmdStop"))->click();
        QVERIFY(!LineLease::anyHeld());
    }

    // Closing the main window while collection runs asks first; Yes stops it and goes on to close,
    // No keeps the window and the collection. An exchange holding a line
    // meanwhile keeps the window open with the busy box, and the collection running, unasked.
    void closeWhileCollecting_data()
    {
        QTest::addColumn<bool>("exchangeMeanwhile");
        QTest::addColumn<MsgAnswer>("answer");
        QTest::addColumn<bool>("settingsChanged");
        QTest::newRow("collection alone, Yes") << false << MsgAnswer::Yes << false;
        QTest::newRow("collection alone, No") << false << MsgAnswer::No << false;
        QTest::newRow("Yes, then the settings question") << false << MsgAnswer::Yes << true;
        QTest::newRow("an exchange meanwhile") << true << MsgAnswer::Yes << false;
    }
    void closeWhileCollecting()
    {
        QFETCH(bool, exchangeMeanwhile);
        QFETCH(MsgAnswer, answer);
        QFETCH(bool, settingsChanged);
        Rig rig;
        rig.models[2].faults().silent = true;
        rig.state.settingsChanged = settingsChanged;
        QTemporaryDir programFolder;
        PageFactory pages;
        pages.add(MenuItem::Collection, [&rig](AppState &state, const Seams &seams, QWidget *parent) -> SettingPage * {
            return new frmCollect(state, seams, rig.collector(), nullptr, parent);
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
        // The settings question, when it comes, answered No: close without saving.
        rig.boxes.answers = {answer, MsgAnswer::No};
        const bool closed = window.close();
        const bool closes = !exchangeMeanwhile && answer == MsgAnswer::Yes;
        QCOMPARE(closed, closes);
        QCOMPARE(ended.size(), closes ? 1 : 0);
        QList<ShownMessage> asked;
        if (exchangeMeanwhile)
            asked << kBusy;
        else
            asked << ShownMessage{QStringLiteral("Collection is running on 3 ports. Stop it and exit?"),
                                  MsgButtons::YesNo, MsgIcon::Warning, QStringLiteral("Orvix850")};
        if (settingsChanged)
            asked << ShownMessage{QStringLiteral("Do you want to save your setting ? (Y/N) "), MsgButtons::YesNoCancel,
                                  MsgIcon::Information, QStringLiteral("Orvix850")};
        QCOMPARE(rig.boxes.shown, asked);
        QCOMPARE(LineLease::held(QStringLiteral("fake COM3")), !closes);
        QCOMPARE(child<QPushButton>(page, QStringLiteral("cmdStop"))->isEnabled(), !closes);
        exchange.reset();
        // The page's own end stops what still runs.
    }
};

QTEST_MAIN(TestCollectPageRun)
#include "tst_collectpage_run.moc"
