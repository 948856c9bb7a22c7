// The Records page over a known store: the table shows it, search and filters narrow it, the count
// view counts, Export writes the CSV.
#include "appstate.h"
#include "elidedlabel.h"
#include "frmrecords.h"
#include "recordstore.h"
#include "storetestdata.h"
#include "testseams.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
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
        QVERIFY2(shown[0].startsWith(QStringLiteral("2024-05-17T08:01:00|ORVIX001|a|")), qPrintable(shown[0]));
        QVERIFY2(shown[0].endsWith(QStringLiteral("|1")), qPrintable(shown[0]));
        QVERIFY(shown[3].startsWith(QStringLiteral("2024-05-17T08:04:00|ORVIX002|a|")));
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
        page.findChild<QDateEdit *>(QStringLiteral("dtpSince"))->setDate(QDate(2024, 5, 18));
        page.findChild<QLineEdit *>(QStringLiteral("txtBarcode"))->setText(barcode);
        page.findChild<QComboBox *>(QStringLiteral("cboScanner"))->setCurrentIndex(scanner);
        if (!checked.isEmpty())
            page.findChild<QCheckBox *>(checked)->setChecked(true);
        QStringList shown;
        for (const QString &row : rows(page))
            shown << row.section(QLatin1Char('|'), 2, 2);
        QCOMPARE(shown, barcodes);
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
