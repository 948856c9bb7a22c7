// The Records page over a known store, through the worker the utility gives it: the table shows
// it, search and filters narrow it, the count view counts, Export writes the CSV; on a large store
// the search runs off the window's thread, a newer one in place of the one before, and rows come
// as the table scrolls.
#include "appstate.h"
#include "datebox.h"
#include "elidedlabel.h"
#include "frmrecords.h"
#include "recordssearchmodel.h"
#include "recordsshown.h"
#include "recordstore.h"
#include "sqlitethreads.h"
#include "storetestdata.h"
#include "storeworker.h"
#include "testseams.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Long enough for a search of the large store under the sanitizers on a busy machine.
constexpr int kAnswerWaitMs = 60000;

// The large store: uploads of its own scanner each, records with barcodes of six digits, one a
// record, counted from 0.
constexpr int kLargeUploads = 20;
constexpr int kLargePerUpload = 10000;

QByteArray largeBarcode(int record)
{
    return QByteArray::number(record).rightJustified(6, '0');
}

QStringList scanners(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

StoreLocation locationOf(const QString &url)
{
    QString error;
    return *parseStoreLocation(url, &error);
}

// The page as the utility makes it: over the program's worker.
struct RecordsEnv
{
    explicit RecordsEnv(const QString &url)
        : worker(std::make_shared<StoreWorker>(locationOf(url)))
    {
        seams.store.setValue(kDatabaseSection, kDatabaseKey, url);
    }

    TestSeams seams;
    AppState state;
    std::shared_ptr<StoreWorker> worker;
    frmRecords page{state, seams.seams, worker};
};

RecordsSearchModel *searchOf(const frmRecords &page)
{
    return page.findChild<RecordsSearchModel *>();
}

// Waits for the search's answer: its first rows and how many match, or its failure.
bool answered(const frmRecords &page)
{
    const RecordsSearchModel *search = searchOf(page);
    return QTest::qWaitFor(
        [search] { return !search->searching() && (search->matching() >= 0 || !search->failure().isEmpty()); },
        kAnswerWaitMs);
}

// The page brought to the front, its scanners and first search in.
bool shown(frmRecords &page)
{
    page.activate();
    auto *box = page.findChild<QComboBox *>(QStringLiteral("cboScanner"));
    return QTest::qWaitFor([box] { return box->count() > 1; }, kAnswerWaitMs) && answered(page);
}

} // namespace

class tst_records_page : public QObject
{
    Q_OBJECT

private:
    QString url() const { return QStringLiteral("sqlite:") + m_dir.filePath(QStringLiteral("records.sqlite")); }
    QString largeUrl() const { return QStringLiteral("sqlite:") + m_dir.filePath(QStringLiteral("large.sqlite")); }

    // The table's rows once the search has answered, every one fetched, its cells apart by "|".
    static QStringList rows(const frmRecords &page)
    {
        if (!answered(page))
            return {QStringLiteral("no answer")};
        RecordsSearchModel *search = searchOf(page);
        const bool all = QTest::qWaitFor(
            [search] {
                if (search->canFetchMore())
                    search->fetchMore();
                return search->rowCount() >= search->matching();
            },
            kAnswerWaitMs);
        if (!all)
            return {QStringLiteral("rows missing")};
        QAbstractItemModel *model = page.findChild<QTableView *>(QStringLiteral("grdRecords"))->model();
        QStringList shown;
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < model->columnCount(); ++column)
                cells << model->index(row, column).data().toString();
            shown << cells.join(QLatin1Char('|'));
        }
        return shown;
    }

    static QString status(const frmRecords &page)
    {
        return page.findChild<QLabel *>(QStringLiteral("lblStatus"))->text();
    }

    QTemporaryDir m_dir;
    AppState m_state;

private slots:
    void initTestCase()
    {
        // Before any connection opens: each one goes through the layer that tells its threads.
        sqlitethreads::install();
        QString error;
        Result<std::unique_ptr<RecordStore>> opened = RecordStore::open(*parseStoreLocation(url(), &error));
        QVERIFY2(opened.ok(), qPrintable(opened.ok() ? QString() : opened.failure().message()));
        std::unique_ptr<RecordStore> &store = opened.value();
        const auto keep = [&](const QByteArray &id, const QString &records, int hours, bool complete = true) {
            IncomingUpload upload;
            upload.port = QStringLiteral("COM1");
            upload.stream = testStream(id, testRecords(records), complete ? 0 : 1);
            upload.verdict = judgeUpload(upload.stream);
            upload.pcTime = testPcTime(hours).toLocalTime();
            const Result<IngestResult> kept = store->ingest(upload);
            const QString failed = kept.ok() ? QString() : kept.failure().message();
            if (!failed.isEmpty())
                qWarning("%s", qPrintable(failed));
            return failed.isEmpty();
        };
        QVERIFY(keep("ORVIX001", "a1 b2", 10));
        // Not erased in between: a and b are repeats.
        QVERIFY(keep("ORVIX001", "a1 b2 c3", 11));
        QVERIFY(keep("ORVIX002", "a4", 12));
        QVERIFY(keep("ORVIX002", "z5", 13, false));

        Result<std::unique_ptr<RecordStore>> large = RecordStore::open(*parseStoreLocation(largeUrl(), &error));
        QVERIFY2(large.ok(), qPrintable(large.ok() ? QString() : large.failure().message()));
        for (int n = 0; n < kLargeUploads; ++n) {
            IncomingUpload upload;
            upload.port = QStringLiteral("COM1");
            upload.stream = "\x02" + QByteArray("LARGE").append(QByteArray::number(n).rightJustified(3, '0'))
                            + QByteArray::number(kLargePerUpload).rightJustified(5, '0');
            for (int i = 0; i < kLargePerUpload; ++i) {
                const int second = i % 86400;
                upload.stream += stamp(24, 5, 1 + n, second / 3600, second / 60 % 60, second % 60) + 'B'
                                 + largeBarcode(n * kLargePerUpload + i) + kEnd;
            }
            upload.verdict = judgeUpload(upload.stream);
            upload.pcTime = testPcTime(24 * n).toLocalTime();
            const Result<IngestResult> kept = large.value()->ingest(upload);
            QVERIFY2(kept.ok(), qPrintable(kept.ok() ? QString() : kept.failure().message()));
        }
    }

    void showsTheStore()
    {
        RecordsEnv env(url());
        frmRecords &page = env.page;
        QVERIFY(shown(page));
        QCOMPARE(page.findChild<ElidedLabel *>(QStringLiteral("lblDatabase"))->fullText(), url());
        const QStringList shown = rows(page);
        QCOMPARE(shown.size(), 4);
        // Times as local date and time: the scan time as the scanner kept it, the upload's PC time
        // from UTC into this computer's zone.
        const QString uploadTime = testPcTime(10).toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QCOMPARE(shown[0], QStringLiteral("2024-05-17 08:01:00|ORVIX001|a|") + uploadTime + QStringLiteral("|1"));
        QVERIFY(shown[3].startsWith(QStringLiteral("2024-05-17 08:04:00|ORVIX002|a|")));
        QCOMPARE(page.findChild<QTableView *>()->model()->headerData(2, Qt::Horizontal).toString(),
                 QStringLiteral("Barcode"));
        auto *scanners = page.findChild<QComboBox *>(QStringLiteral("cboScanner"));
        QCOMPARE(scanners->count(), 3);
        QCOMPARE(scanners->itemText(2), QStringLiteral("ORVIX002"));
    }

    void narrows_data()
    {
        QTest::addColumn<QString>("barcode");
        QTest::addColumn<int>("scanner");     // the box's index
        QTest::addColumn<QString>("checked"); // check boxes to tick
        QTest::addColumn<QStringList>("barcodes");
        QTest::newRow("barcode") << "a" << 0 << "" << QStringList{"a", "a"};
        QTest::newRow("pattern") << "%" << 2 << "" << QStringList{"a"};
        QTest::newRow("scanner") << "" << 1 << "" << QStringList{"a", "b", "c"};
        QTest::newRow("with repeats") << "" << 1 << "chkRepeats" << QStringList{"a", "a", "b", "b", "c"};
        QTest::newRow("with incomplete") << "" << 2 << "chkIncomplete" << QStringList{"a", "z"};
        QTest::newRow("from a later day") << "" << 0 << "chkSince" << QStringList{};
    }

    void narrows()
    {
        QFETCH(QString, barcode);
        QFETCH(int, scanner);
        QFETCH(QString, checked);
        QFETCH(QStringList, barcodes);
        RecordsEnv env(url());
        frmRecords &page = env.page;
        QVERIFY(shown(page));
        page.findChild<DateBox *>(QStringLiteral("dtpSince"))->setDate(QDate(2024, 5, 18));
        page.findChild<QLineEdit *>(QStringLiteral("txtBarcode"))->setText(barcode);
        page.findChild<QComboBox *>(QStringLiteral("cboScanner"))->setCurrentIndex(scanner);
        if (!checked.isEmpty())
            page.findChild<QCheckBox *>(checked)->setChecked(true);
        QStringList shown;
        for (const QString &row : rows(page))
            shown << row.section(QLatin1Char('|'), 2, 2);
        QCOMPARE(shown, barcodes);
    }

    void localTimes_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        const QDateTime utc(QDate(2024, 5, 17), QTime(6, 1), QTimeZone::utc());
        const QString local = utc.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QTest::newRow("scan time, local") << "2024-05-17T08:01:00"
                                          << "2024-05-17 08:01:00";
        QTest::newRow("upload time, UTC") << "2024-05-17T06:01:00Z" << local;
        QTest::newRow("upload time, with its offset") << "2024-05-17T08:01:00+02:00" << local;
        QTest::newRow("no scan time") << "none"
                                      << "none";
    }
    void localTimes()
    {
        QFETCH(QString, stored);
        QTEST(RecordsShown::localTime(stored), "shown");
    }

    void datesTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date");
        QTest::newRow("with dashes") << "2026-06-01" << QDate(2026, 6, 1);
        QTest::newRow("digits only") << "20260601" << QDate(2026, 6, 1);
        QTest::newRow("short month and day") << "2026-6-1" << QDate(2026, 6, 1);
        QTest::newRow("no such day") << "20260231" << QDate(2024, 5, 18);
        QTest::newRow("half a date") << "202606" << QDate(2024, 5, 18);
        QTest::newRow("no date") << "June" << QDate(2024, 5, 18);
    }
    void datesTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        RecordsEnv env(url());
        frmRecords &page = env.page;
        page.show();
        QApplication::setActiveWindow(&page);
        QVERIFY(QTest::qWaitForWindowActive(&page));
        QVERIFY(shown(page));
        auto *since = page.findChild<DateBox *>(QStringLiteral("dtpSince"));
        since->setDate(QDate(2024, 5, 18));
        page.findChild<QCheckBox *>(QStringLiteral("chkSince"))->setChecked(true);
        QCOMPARE(rows(page).size(), 0);
        since->setFocus();
        since->selectAll();
        QTest::keyClicks(since, typed);
        QCOMPARE(since->date(), date);
        QCOMPARE(page.filter().since, date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("T00:00:00"));
        // Leaving the box shows the date it holds.
        page.findChild<QLineEdit *>(QStringLiteral("txtBarcode"))->setFocus();
        QCOMPARE(since->text(), date.toString(QStringLiteral("yyyy-MM-dd")));
    }

    // In the main window's page area, the scan time, scanner and barcode show whole, and in the
    // count view the quantity; numbers stand to the right.
    void fitsThePageArea()
    {
        RecordsEnv env(url());
        frmRecords &page = env.page;
        page.resize(551, 434);
        page.show();
        QVERIFY(shown(page));
        auto *table = page.findChild<QTableView *>(QStringLiteral("grdRecords"));
        const auto wholeInView = [table](int column) {
            return table->columnWidth(column) >= static_cast<QAbstractItemView *>(table)->sizeHintForColumn(column)
                   && table->columnViewportPosition(column) + table->columnWidth(column) <= table->viewport()->width();
        };
        for (int column : {0, 1, 2})
            QVERIFY2(wholeInView(column), qPrintable(table->model()->headerData(column, Qt::Horizontal).toString()));
        QCOMPARE(table->model()->index(0, 4).data(Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignRight | Qt::AlignVCenter));
        page.findChild<QRadioButton *>(QStringLiteral("optCount"))->setChecked(true);
        QVERIFY(answered(page));
        for (int column : {0, 1})
            QVERIFY2(wholeInView(column), qPrintable(table->model()->headerData(column, Qt::Horizontal).toString()));
        QCOMPARE(table->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Quantity"));
        QCOMPARE(table->model()->index(0, 1).data(Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignRight | Qt::AlignVCenter));
    }

    void counts()
    {
        RecordsEnv env(url());
        frmRecords &page = env.page;
        QVERIFY(shown(page));
        page.findChild<QRadioButton *>(QStringLiteral("optCount"))->setChecked(true);
        QCOMPARE(rows(page), (QStringList{"a|2", "b|1", "c|1"}));
        page.findChild<QComboBox *>(QStringLiteral("cboCountBy"))->setCurrentIndex(1);
        QCOMPARE(rows(page), (QStringList{"ORVIX001|3", "ORVIX002|1"}));
        QCOMPARE(page.findChild<QTableView *>()->model()->headerData(0, Qt::Horizontal).toString(),
                 QStringLiteral("Scanner"));
    }

    void exports()
    {
        RecordsEnv env(url());
        frmRecords &page = env.page;
        const QString path = m_dir.filePath(QStringLiteral("export.csv"));
        env.seams.files.answers << path;
        QVERIFY(shown(page));
        page.findChild<QComboBox *>(QStringLiteral("cboScanner"))->setCurrentIndex(2);
        QVERIFY(answered(page));
        auto *exportButton = page.findChild<QPushButton *>(QStringLiteral("cmdExport"));
        exportButton->click();
        QCOMPARE(env.seams.files.saveRequests.size(), 1);
        QCOMPARE(env.seams.files.saveRequests[0].proposedName, QStringLiteral("records.csv"));
        // Read on the store's thread, written once the rows are there; one export at a time.
        QCOMPARE(status(page), QStringLiteral("Exporting..."));
        QVERIFY(!exportButton->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(status(page), QStringLiteral("Exported to ") + path, kAnswerWaitMs);
        QVERIFY(exportButton->isEnabled());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0], QByteArray("scan_time,scanner,barcode,upload_time,upload_id\r"));
        QVERIFY2(lines[1].startsWith("2024-05-17T08:04:00,ORVIX002,a,"), lines[1]);
        // Cancelled: nothing written, nothing said.
        QVERIFY(file.remove());
        exportButton->click();
        QCoreApplication::processEvents();
        QVERIFY(!QFile::exists(path));
        QCOMPARE(status(page), QStringLiteral("Exported to ") + path);
    }

    // What the search says: first that it searches, then how many rows match, or why it failed.
    void statusSays_data()
    {
        QTest::addColumn<QString>("barcode");
        QTest::addColumn<int>("countBy"); // -1: the records themselves
        QTest::addColumn<QString>("said");
        QTest::newRow("records") << "" << -1 << "4 records match";
        QTest::newRow("one record") << "c" << -1 << "1 record matches";
        QTest::newRow("none") << "y" << -1 << "No records match";
        QTest::newRow("barcodes") << "" << 0 << "3 barcodes match";
        QTest::newRow("scanners") << "" << 1 << "2 scanners match";
        QTest::newRow("one day") << "" << 2 << "1 day matches";
        QTest::newRow("a pattern that escapes nothing")
            << "a%\\" << -1 << "the pattern 'a%\\' ends in a \\ that escapes nothing: write \\\\ for a \\ itself";
    }
    void statusSays()
    {
        QFETCH(QString, barcode);
        QFETCH(int, countBy);
        RecordsEnv env(url());
        frmRecords &page = env.page;
        QVERIFY(shown(page));
        if (countBy >= 0) {
            page.findChild<QComboBox *>(QStringLiteral("cboCountBy"))->setCurrentIndex(countBy);
            page.findChild<QRadioButton *>(QStringLiteral("optCount"))->setChecked(true);
        }
        page.findChild<QLineEdit *>(QStringLiteral("txtBarcode"))->setText(barcode);
        page.activate();
        QCOMPARE(status(page), QStringLiteral("Searching..."));
        QVERIFY(answered(page));
        QTEST(status(page), "said");
    }

    void unreachableStore()
    {
        const QString unreachable = QStringLiteral("postgresql://scan@/stock?host=/nonexistent");
        RecordsEnv env(unreachable);
        frmRecords &page = env.page;
        page.activate();
        QCOMPARE(rows(page), QStringList());
        QVERIFY2(status(page).startsWith(QStringLiteral("the records database ") + unreachable
                                         + QStringLiteral(": connection")),
                 qPrintable(status(page)));
        QCOMPARE(scanners(page.findChild<QComboBox *>(QStringLiteral("cboScanner"))), QStringList{"All scanners"});
    }

    // Without a database that can be used, the page says why and searches nothing.
    void noDatabase()
    {
        TestSeams seams;
        seams.store.setValue(kDatabaseSection, kDatabaseKey, QStringLiteral("mysql://scan@db/stock"));
        frmRecords page(m_state, seams.seams, nullptr);
        page.activate();
        QVERIFY2(status(page).contains(QStringLiteral("mysql")), qPrintable(status(page)));
        QVERIFY(!page.findChild<RecordsSearchModel *>());
        page.findChild<QLineEdit *>(QStringLiteral("txtBarcode"))->setText(QStringLiteral("a"));
        QVERIFY2(status(page).contains(QStringLiteral("mysql")), qPrintable(status(page)));
    }

    // On a large store the window's thread never reads the database: the search runs on its own
    // thread and its answer comes through the event loop; a newer search takes the place of the
    // one before; rows come a page at a time as the table scrolls.
    void largeStoreSearchedOffTheWindowThread()
    {
        RecordsEnv env(largeUrl());
        frmRecords &page = env.page;
        page.resize(551, 434);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto *table = page.findChild<QTableView *>(QStringLiteral("grdRecords"));
        RecordsSearchModel *search = searchOf(page);
        QSignalSpy matching(search, &RecordsSearchModel::matchingKnown);
        // The layer sees this thread's reads: a store opened here is told.
        sqlitethreads::watchThisThread();
        QVERIFY(RecordStore::open(locationOf(largeUrl())).ok());
        QVERIFY(sqlitethreads::onWatchedThread() > 0);
        sqlitethreads::watchThisThread();

        page.activate();
        // Each search is asked, not waited for: nothing is in yet.
        QCOMPARE(status(page), QStringLiteral("Searching..."));
        QCOMPARE(table->model()->rowCount(), 0);
        auto *barcode = page.findChild<QLineEdit *>(QStringLiteral("txtBarcode"));
        barcode->setText(QStringLiteral("%9%"));
        barcode->setText(QStringLiteral("%77%"));
        QCOMPARE(status(page), QStringLiteral("Searching..."));
        QVERIFY(answered(page));

        qint64 expected = 0;
        for (int record = 0; record < kLargeUploads * kLargePerUpload; ++record)
            expected += largeBarcode(record).contains("77") ? 1 : 0;
        // Only the last search is told.
        QCOMPARE(matching.size(), 1);
        QCOMPARE(matching.first().first().toLongLong(), expected);
        QCOMPARE(status(page), QStringLiteral("%1 records match").arg(QLocale(QLocale::English).toString(expected)));
        const int firstPage = table->model()->rowCount();
        QVERIFY2(firstPage > 0 && firstPage < expected, qPrintable(QString::number(firstPage)));
        for (int row = 0; row < firstPage; ++row)
            QVERIFY(table->model()->index(row, 2).data().toString().contains(QStringLiteral("77")));

        // Scrolled to the end of what is in, the table asks for the next rows.
        table->scrollToBottom();
        QTRY_VERIFY_WITH_TIMEOUT(table->model()->rowCount() > firstPage, kAnswerWaitMs);
        QVERIFY(table->model()->rowCount() < expected);

        const long onWindowThread = sqlitethreads::onWatchedThread();
        sqlitethreads::stopWatching();
        QCOMPARE(onWindowThread, 0L);
    }
};

QTEST_MAIN(tst_records_page)
#include "tst_records_page.moc"
