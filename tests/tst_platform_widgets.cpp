// The Qt side of the seams with windows that tests can reach: dialog filters, printing to a file,
// the message box's layout.
#include "messageboxtext.h"
#include "qtfiledialogs.h"
#include "qtmessageboxes.h"
#include "qtprinting.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// Checks the parts of the Qt dialogs, message boxes and printing that can be tested without a
// user. The filter and text tests compare plain conversions row by row. The message box test opens
// a real modal box and measures and closes it from a timer, which must be started before the box
// blocks. The printing test sends its job to a PDF file and looks into the bytes.
class TestPlatformWidgets : public QObject
{
    Q_OBJECT

private slots:
    void dialogFilters_data()
    {
        // A filter is a row of name and pattern pairs split by bars. A name that already holds its
        // pattern is kept; "Raw" with *.raw gets it added and becomes "Raw (*.raw)".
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

    void namesKeptWhole_data()
    {
        const QString j = QString(messageboxtext::kWordJoiner);
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("laidOut");
        // Each hyphen inside the name gets a joiner after it, so the name cannot be broken there,
        // and \r\n becomes \n.
        QTest::newRow("archive name") << "kept in the archive as COM1-ORVIX001-20121231-1203.raw.\r\nDo not erase."
                                      << "kept in the archive as COM1-" + j + "ORVIX001-" + j + "20121231-" + j
                                             + "1203.raw.\nDo not erase.";
        // A slash gets its joiner even after a blank, but the blank inside "a b" remains a place
        // to break.
        QTest::newRow("path") << "the folder /home/a b/x could not be made"
                              << "the folder /" + j + "home/" + j + "a b/" + j + "x could not be made";
        // A hyphen followed by a blank or by the end of the text joins nothing and gets no joiner.
        QTest::newRow("hyphen between words") << "one - two-"
                                              << "one - two-";
        QTest::newRow("no names") << "Upload OK "
                                  << "Upload OK ";
    }
    // Joiners only inside words: the box breaks lines at blanks alone.
    void namesKeptWhole()
    {
        QFETCH(QString, text);
        QFETCH(QString, laidOut);
        QCOMPARE(messageboxtext::laidOut(text), laidOut);
    }

    // A short text under a long title: the box is at least as wide as the title bar it needs.
    void boxAsWideAsItsTitle()
    {
        const QString title = QStringLiteral("Upload Data From Orvix, with a title far longer than the text");
        int boxWidth = 0;
        int titleWidth = 0;
        QString shownTitle;
        // show() blocks in its own event loop until the box closes, so this must be queued first.
        // It runs inside that loop, and its accept() is what lets show() return.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            boxWidth = box->width();
            titleWidth = QtMessageBoxes::titleBarWidth(QFontMetrics(box->font()), title);
            shownTitle = box->windowTitle();
            box->accept();
        });
        QtMessageBoxes boxes;
        boxes.show(QStringLiteral("OK"), MsgButtons::Ok, MsgIcon::None, title);
        QCOMPARE(shownTitle, title);
        // The title bar needs room beyond the title's text, so the bare text width would be too
        // low a limit.
        QVERIFY(titleWidth > QFontMetrics(QApplication::font()).horizontalAdvance(title));
        QVERIFY2(boxWidth >= titleWidth, qPrintable(QStringLiteral("%1 < %2").arg(boxWidth).arg(titleWidth)));
    }

    // One job with both texts: a PDF of one page that holds the second copy too.
    void printingToOneJob()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("job.pdf");
        QtPrinting printing;
        // Printing to a PDF file needs no printer and leaves bytes to check.
        printing.printer().setOutputFormat(QPrinter::PdfFormat);
        printing.printer().setOutputFileName(path);
        QVERIFY(printing.print({QStringLiteral("first copy"), QStringLiteral("second copy")}));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray pdf = file.readAll();
        QVERIFY(pdf.startsWith("%PDF"));
        // The line end after "/Page" keeps the page tree's "/Type /Pages" out of the count, so 1
        // means a single page.
        QCOMPARE(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r"), 1);
    }
};

QTEST_MAIN(TestPlatformWidgets)
#include "tst_platform_widgets.moc"
