// The utility's Collection page, as the program's own pages make it, against two orvix-scanner-sim
// on pseudo-terminals: the real serial ports and clock, real waits (the erase's ten seconds among
// them), the files and the archive as orvixctl watch writes them.
#include "appstate.h"
#include "findchild.h"
#include "linelease.h"
#include "mdifrmmain.h"
#include "menuitems.h"
#include "privatedatahome.h"
#include "programpages.h"
#include "recordstore.h"
#include "settingpage.h"
#include "simprocess.h"
#include "testseams.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QByteArray kPassword = "ab12";
// Both link checks, both uploads, both erases with their ten seconds, on a busy machine.
constexpr int kCollectedWithinMs = 60000;
// The ports' promise is a second; with both scanners done this holds the close to not waiting on a
// port, with room for a busy machine.
constexpr int kStoppedWithinMs = 5000;

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestCollectPageE2e : public QObject
{
    Q_OBJECT

private slots:
    void collectsTwoScanners()
    {
        PrivateDataHome home;
        QTemporaryDir folder;
        const QString outDir = folder.filePath(QStringLiteral("scans"));
        SimProcess first({"--password", kPassword, "--full-speed", "--generate", "30", "--machine-id", "WATCH001"});
        SimProcess second({"--password", kPassword, "--full-speed", "--generate", "45", "--machine-id", "WATCH002"});
        QVERIFY2(!first.devicePath().isEmpty(), qPrintable(first.errorOutput()));
        QVERIFY2(!second.devicePath().isEmpty(), qPrintable(second.errorOutput()));

        TestSeams seams;
        seams.store.setValue(QStringLiteral("Ports"), QStringLiteral("COM1"), first.devicePath());
        seams.store.setValue(QStringLiteral("Ports"), QStringLiteral("COM2"), second.devicePath());
        seams.store.setValue(QStringLiteral("Collect"), QStringLiteral("OutDir"), outDir);
        // Looked at often, so that the test does not wait for the interval.
        seams.store.setValue(QStringLiteral("Collect"), QStringLiteral("Interval"), QStringLiteral("0.2"));
        AppState state;
        state.loginSucceeded = true;
        state.loginPassword = kPassword + QByteArray(4, ' ');
        QTemporaryDir programFolder;
        MDIfrmMain window(state, seams.seams, programPages(), programFolder.path());
        window.show();
        const MenuEntry entry = menuEntry(MenuItem::Collection);
        window.menuItemClicked(entry.group, entry.item);
        SettingPage *page = window.page(MenuItem::Collection);
        QVERIFY(page);
        child<QCheckBox>(page, QStringLiteral("chkErase"))->setChecked(true);
        child<QCheckBox>(page, QStringLiteral("chkCsv"))->setChecked(true);
        child<QPushButton>(page, QStringLiteral("cmdStart"))->click();
        QVERIFY(child<QPushButton>(page, QStringLiteral("cmdStop"))->isEnabled());

        const auto sentence = [page](const QString &port) {
            return child<QLabel>(child<QWidget>(page, QStringLiteral("tile_") + port), QStringLiteral("lblSentence"))
                ->text();
        };
        QTRY_VERIFY_WITH_TIMEOUT(sentence(QStringLiteral("COM1")).endsWith(QStringLiteral(" from WATCH001 (erased)")),
                                 kCollectedWithinMs);
        QTRY_VERIFY_WITH_TIMEOUT(sentence(QStringLiteral("COM2")).endsWith(QStringLiteral(" from WATCH002 (erased)")),
                                 kCollectedWithinMs);
        QVERIFY2(sentence(QStringLiteral("COM1")).startsWith(QStringLiteral("Done: 30 records at ")),
                 qPrintable(sentence(QStringLiteral("COM1"))));
        QVERIFY2(sentence(QStringLiteral("COM2")).startsWith(QStringLiteral("Done: 45 records at ")),
                 qPrintable(sentence(QStringLiteral("COM2"))));
        const auto today = [page](const QString &port) {
            return child<QLabel>(child<QWidget>(page, QStringLiteral("tile_") + port), QStringLiteral("lblToday"))
                ->text();
        };
        // Each tile counts its scanner's upload as the records database holds it.
        QTRY_COMPARE(today(QStringLiteral("COM1")), QStringLiteral("Today: 30 records, 1 upload"));
        QTRY_COMPARE(today(QStringLiteral("COM2")), QStringLiteral("Today: 45 records, 1 upload"));

        // Each port's raw file and CSV in the folder, named as the watch names them; each raw file
        // as its archive copy in the per-user data folder.
        const QStringList files = filesIn(outDir);
        QCOMPARE(files.size(), 4);
        const QRegularExpression named(QStringLiteral("^COM[12]-WATCH00[12]-\\d{8}-\\d{6}\\.(raw|csv)$"));
        for (const QString &file : files)
            QVERIFY2(named.match(file).hasMatch(), qPrintable(file));
        QVERIFY(files.at(0).startsWith(QStringLiteral("COM1-WATCH001-")));
        QVERIFY(files.at(2).startsWith(QStringLiteral("COM2-WATCH002-")));
        const QString archive = QDir(home.dataHome()).filePath(QStringLiteral("Orvix850/uploads"));
        const QStringList archived = filesIn(archive);
        QCOMPARE(archived.size(), 2);
        QList<QByteArray> raws{contentOf(QDir(outDir).filePath(files.at(1))),
                               contentOf(QDir(outDir).filePath(files.at(3)))};
        QList<QByteArray> copies{contentOf(QDir(archive).filePath(archived.at(0))),
                                 contentOf(QDir(archive).filePath(archived.at(1)))};
        std::sort(raws.begin(), raws.end());
        std::sort(copies.begin(), copies.end());
        QCOMPARE(copies, raws);
        for (const QString &copy : archived)
            QVERIFY2(copy.endsWith(QStringLiteral("-WATCH001.raw")) || copy.endsWith(QStringLiteral("-WATCH002.raw")),
                     qPrintable(copy));

        // Both uploads are in the records database the utility writes to, each once.
        QString error;
        const Result<std::unique_ptr<RecordStore>> opened = RecordStore::open(*parseStoreLocation(
            QStringLiteral("sqlite:") + QDir(home.dataHome()).filePath(QStringLiteral("Orvix850/records.sqlite")),
            &error));
        QVERIFY2(opened.ok(), qPrintable(opened.ok() ? QString() : opened.failure().message()));
        const Result<std::vector<StoredUpload>> uploads = opened.value()->uploads(RecordFilter{});
        QVERIFY(uploads.ok());
        const std::vector<StoredUpload> &stored = uploads.value();
        QCOMPARE(int(stored.size()), 2);
        QStringList scanners;
        for (const StoredUpload &upload : stored) {
            QVERIFY(upload.complete);
            scanners.append(upload.scanner + QLatin1Char(' ') + QString::number(upload.records));
        }
        scanners.sort();
        QCOMPARE(scanners, QStringList({QStringLiteral("WATCH001 30"), QStringLiteral("WATCH002 45")}));

        // The event list tells each upload's files, its erase and its end, in time order.
        QStringList lines;
        auto *events = child<QListWidget>(page, QStringLiteral("lstEvents"));
        for (int row = 0; row < events->count(); ++row)
            lines.append(events->item(row)->text().section(QLatin1Char(' '), 1));
        const int kept =
            lines.indexOf(QRegularExpression(QStringLiteral("^COM1 kept .+\\.raw, .+\\.csv; archive copy .+\\.raw$")));
        const int done = lines.indexOf(QStringLiteral("COM1 WATCH001: 30 records, complete"));
        const int erased = lines.indexOf(QStringLiteral("COM1 erased"));
        QVERIFY2(kept >= 0 && kept < erased && erased < done, qPrintable(lines.join('\n')));
        QStringList times;
        for (int row = 0; row < events->count(); ++row)
            times.append(events->item(row)->text().section(QLatin1Char(' '), 0, 0));
        QVERIFY(std::is_sorted(times.begin(), times.end()));

        // Closing the window asks first, then stops both ports at once.
        seams.boxes.answers = {MsgAnswer::Yes};
        QElapsedTimer timer;
        timer.start();
        QVERIFY(window.close());
        QVERIFY2(timer.elapsed() < kStoppedWithinMs, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(seams.boxes.shown.size(), 1);
        QCOMPARE(seams.boxes.shown.first().text, QStringLiteral("Collection is running on 2 ports. Stop it and exit?"));
        QVERIFY(!LineLease::anyHeld());
        QCOMPARE(first.stop(), 0);
        QCOMPARE(second.stop(), 0);
    }

    // An empty scanner docked twice is left alone both times: no erase frame, no file, no archive
    // copy, no upload in the records database; the tile says it was empty, the event list why it
    // was not erased, each time.
    void anEmptyScannerDockedTwice()
    {
        PrivateDataHome home;
        QTemporaryDir folder;
        const QString outDir = folder.filePath(QStringLiteral("scans"));
        const QString frameLog = folder.filePath(QStringLiteral("frames"));
        SimProcess sim({"--password", kPassword, "--full-speed", "--generate", "0", "--machine-id", "EMPTY001",
                        "--frame-log", frameLog});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        TestSeams seams;
        seams.store.setValue(QStringLiteral("Ports"), QStringLiteral("COM1"), sim.devicePath());
        seams.store.setValue(QStringLiteral("Collect"), QStringLiteral("OutDir"), outDir);
        seams.store.setValue(QStringLiteral("Collect"), QStringLiteral("Interval"), QStringLiteral("0.2"));
        AppState state;
        state.loginSucceeded = true;
        state.loginPassword = kPassword + QByteArray(4, ' ');
        QTemporaryDir programFolder;
        MDIfrmMain window(state, seams.seams, programPages(), programFolder.path());
        window.show();
        const MenuEntry entry = menuEntry(MenuItem::Collection);
        window.menuItemClicked(entry.group, entry.item);
        SettingPage *page = window.page(MenuItem::Collection);
        QVERIFY(page);
        child<QCheckBox>(page, QStringLiteral("chkErase"))->setChecked(true);
        child<QPushButton>(page, QStringLiteral("cmdStart"))->click();

        auto *events = child<QListWidget>(page, QStringLiteral("lstEvents"));
        const auto emptyLines = [events] {
            int found = 0;
            for (int row = 0; row < events->count(); ++row)
                found += events->item(row)->text().endsWith(
                             QStringLiteral(" COM1 empty, not erased: the scanner holds no records"))
                             ? 1
                             : 0;
            return found;
        };
        auto *tile = child<QWidget>(page, QStringLiteral("tile_COM1"));
        QTRY_VERIFY_WITH_TIMEOUT(emptyLines() == 1, kCollectedWithinMs);
        QCOMPARE(child<QLabel>(tile, QStringLiteral("lblSentence"))->text(),
                 QStringLiteral("Empty: nothing to upload"));
        QVERIFY(sim.undock());
        // At least one of the page's link checks goes unanswered meanwhile.
        QVERIFY(sim.awaitUnheard());
        QVERIFY(sim.dock());
        QTRY_VERIFY_WITH_TIMEOUT(emptyLines() == 2, kCollectedWithinMs);
        QTRY_COMPARE(child<QLabel>(tile, QStringLiteral("lblToday"))->text(),
                     QStringLiteral("Today: 0 records, 0 uploads"));
        child<QPushButton>(page, QStringLiteral("cmdStop"))->click();

        QCOMPARE(contentOf(frameLog).count("upload of 0 records"), 2);
        QVERIFY(!contentOf(frameLog).contains("erase"));
        QCOMPARE(filesIn(outDir), QStringList());
        QCOMPARE(filesIn(QDir(home.dataHome()).filePath(QStringLiteral("Orvix850/uploads"))), QStringList());
        QString error;
        const Result<std::unique_ptr<RecordStore>> opened = RecordStore::open(*parseStoreLocation(
            QStringLiteral("sqlite:") + QDir(home.dataHome()).filePath(QStringLiteral("Orvix850/records.sqlite")),
            &error));
        QVERIFY2(opened.ok(), qPrintable(opened.ok() ? QString() : opened.failure().message()));
        const Result<std::vector<StoredUpload>> uploads = opened.value()->uploads(RecordFilter{});
        QVERIFY(uploads.ok());
        QCOMPARE(int(uploads.value().size()), 0);
    }
};

QTEST_MAIN(TestCollectPageE2e)
#include "tst_collectpage_e2e.moc"
