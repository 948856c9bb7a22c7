// The Qt side of the seams with windows that tests can reach: dialog filters, printing to a file.
#include "qtfiledialogs.h"
#include "qtprinting.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestPlatformWidgets : public QObject
{
    Q_OBJECT

private slots:
    void dialogFilters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("nameFilters");
        QTest::newRow("settings files") << "All Files (*.*)|*.*|Orvix Scanner Data Files (*.msr)|*.msr"
                                        << QStringList{"All Files (*.*)", "Orvix Scanner Data Files (*.msr)"};
        QTest::newRow("text files") << "All Files(*.*)|*.*|Text(*.txt)|*.txt"
                                    << QStringList{"All Files(*.*)", "Text(*.txt)"};
        QTest::newRow("name without pattern") << "Raw|*.raw" << QStringList{"Raw (*.raw)"};
    }
    void dialogFilters()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, nameFilters);
        QCOMPARE(qtNameFilters(filter), nameFilters);
    }

    // One job with both texts: a PDF of one page that holds the second copy too.
    void printingToOneJob()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("job.pdf");
        QtPrinting printing;
        printing.printer().setOutputFormat(QPrinter::PdfFormat);
        printing.printer().setOutputFileName(path);
        QVERIFY(printing.print({QStringLiteral("first copy"), QStringLiteral("second copy")}));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray pdf = file.readAll();
        QVERIFY(pdf.startsWith("%PDF"));
        QCOMPARE(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r"), 1);
    }
};

QTEST_MAIN(TestPlatformWidgets)
#include "tst_platform_widgets.moc"
