// The Records page over a known store: the table shows it, search and filters narrow it, the count
// view counts, Export writes the CSV.
#include "appstate.h"
#include "datebox.h"
#include "elidedlabel.h"
#include "frmrecords.h"
#include "recordsshown.h"
#include "recordstore.h"
#include "storetestdata.h"
#include "testseams.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

class tst_records_page : public QObject
{
    Q_OBJECT

private:
    QString url() const { return QStringLiteral("sqlite:") + m_dir.filePath(QStringLiteral("records.sqlite")); }

    // The table's rows, its cells apart by "|".
    static QStringList rows(const frmRecords &page)
    {
        auto *table = page.findChild<QTableView *>(QStringLiteral("grdRecords"));
        QAbstractItemModel *model = table->model();
        while (model->canFetchMore({}))
            model->fetchMore({});
        QStringList shown;
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < model->columnCount(); ++column)
                cells << model->index(row, column).data().toString();
            shown << cells.join(QLatin1Char('|'));
        }
        return shown;
    }

    QTemporaryDir m_dir;
    AppState m_state;

private slots:
    void initTestCase()
    {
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
    }

    void showsTheStore()
    {
        TestSeams seams;
        seams.store.setValue(kDatabaseSection, kDatabaseKey, url());
        frmRecords page(m_state, seams.seams);
        page.activate();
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
        TestSeams seams;
        seams.store.setValue(kDatabaseSection, kDatabaseKey, url());
        frmRecords page(m_state, seams.seams);
        page.activate();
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
        TestSeams seams;
        seams.store.setValue(kDatabaseSection, kDatabaseKey, url());
        frmRecords page(m_state, seams.seams);
        page.show();
        QApplication::setActiveWindow(&page);
        QVERIFY(QTest::qWaitForWindowActive(&page));
        page.activate();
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
        TestSeams seams;
        seams.store.setValue(kDatabaseSection, kDatabaseKey, url());
        frmRecords page(m_state, seams.seams);
        page.resize(551, 434);
        page.show();
        page.activate();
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
        for (int column : {0, 1})
            QVERIFY2(wholeInView(column), qPrintable(table->model()->headerData(column, Qt::Horizontal).toString()));
        QCOMPARE(table->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Quantity"));
        QCOMPARE(table->model()->index(0, 1).data(Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignRight | Qt::AlignVCenter));
    }

    void counts()
    {
        TestSeams seams;
        seams.store.setValue(kDatabaseSection, kDatabaseKey, url());
        frmRecords page(m_state, seams.seams);
        page.activate();
        page.findChild<QRadioButton *>(QStringLiteral("optCount"))->setChecked(true);
        QCOMPARE(rows(page), (QStringList{"a|2", "b|1", "c|1"}));
        page.findChild<QComboBox *>(QStringLiteral("cboCountBy"))->setCurrentIndex(1);
        QCOMPARE(rows(page), (QStringList{"ORVIX001|3", "ORVIX002|1"}));
        QCOMPARE(page.findChild<QTableView *>()->model()->headerData(0, Qt::Horizontal).toString(),
                 QStringLiteral("Scanner"));
    }

    void exports()
    {
        TestSeams seams;
        seams.store.setValue(kDatabaseSection, kDatabaseKey, url());
        const QString path = m_dir.filePath(QStringLiteral("export.csv"));
        seams.files.answers << path;
        frmRecords page(m_state, seams.seams);
        page.activate();
        page.findChild<QComboBox *>(QStringLiteral("cboScanner"))->setCurrentIndex(2);
        page.findChild<QPushButton *>(QStringLiteral("cmdExport"))->click();
        QCOMPARE(seams.files.saveRequests.size(), 1);
        QCOMPARE(seams.files.saveRequests[0].proposedName, QStringLiteral("records.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0], QByteArray("scan_time,scanner,barcode,upload_time,upload_id\r"));
        QVERIFY2(lines[1].startsWith("2024-05-17T08:04:00,ORVIX002,a,"), lines[1]);
        // Cancelled: nothing written, nothing said.
        QVERIFY(file.remove());
        page.findChild<QPushButton *>(QStringLiteral("cmdExport"))->click();
        QVERIFY(!QFile::exists(path));
    }

    void unreachableStore()
    {
        TestSeams seams;
        seams.store.setValue(kDatabaseSection, kDatabaseKey,
                             QStringLiteral("postgresql://scan@/stock?host=/nonexistent"));
        frmRecords page(m_state, seams.seams);
        page.activate();
        QVERIFY(page.findChild<QLabel *>(QStringLiteral("lblStatus"))
                    ->text()
                    .startsWith(
                        QStringLiteral("the records database postgresql://scan@/stock?host=/nonexistent: connection")));
        QCOMPARE(rows(page), QStringList());
    }
};

QTEST_MAIN(tst_records_page)
#include "tst_records_page.moc"
