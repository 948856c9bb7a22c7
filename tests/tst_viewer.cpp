// The text viewer: its window and menus, Save As byte for byte, printing copies and selections.
#include "data.h"
#include "findchild.h"
#include "qtprinting.h"
#include "testfiles.h"
#include "testseams.h"

#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// 53 bytes with CR LF line ends; the middle line holds a single blank.
const QByteArray kUploadText("1 record(s) received\r\n \r\n2012/05/07 09:03:00,ABC-12\r\n");

QPlainTextEdit *textArea(Data &viewer)
{
    return child<QPlainTextEdit>(&viewer, QStringLiteral("RichTextBox1"));
}

// Selects from one character offset to another in the text area.
void select(Data &viewer, int from, int to)
{
    // Offsets are positions in the text document, where a line break counts as one, not as the two
    // bytes of CR LF. textCursor() returns a copy, so the selection takes effect only once it is
    // set back.
    QTextCursor cursor = textArea(viewer)->textCursor();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    textArea(viewer)->setTextCursor(cursor);
}

// The print dialog answered from a script; the job printed by the real printer, into a PDF.
class PdfPrinting : public Printing
{
public:
    // The output is sent to the PDF before any job starts, so no real printer is needed.
    explicit PdfPrinting(const QString &path)
    {
        m_qt.printer().setOutputFormat(QPrinter::PdfFormat);
        m_qt.printer().setOutputFileName(path);
    }
    // This always returns a choice, so printing through this class is never cancelled. The
    // argument is ignored.
    std::optional<PrintChoice> choose(bool) override { return choice; }
    bool print(const QStringList &texts) override
    {
        // Counted before printing, so a job that fails counts as well.
        ++jobs;
        return m_qt.print(texts);
    }

    PrintChoice choice;
    int jobs = 0;

private:
    QtPrinting m_qt;
};

int pdfPages(const QString &path)
{
    // Counts the page objects in the raw file, which works only while they stand there
    // uncompressed. The \b leaves out the page tree node, "/Type /Pages". Latin-1 turns every byte
    // into one character, so binary parts cannot upset the decoding.
    return int(QString::fromLatin1(fileBytes(path)).count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b"))));
}

} // namespace

// Each test builds its own TestSeams and viewer, so no answers or recorded calls pass from one to
// the next. The seams are declared before the viewer and so are destroyed after it.
class TestViewer : public QObject
{
    Q_OBJECT

private slots:
    void window()
    {
        TestSeams env;
        Data viewer(env.seams);
        QCOMPARE(viewer.objectName(), QStringLiteral("Data"));
        QCOMPARE(viewer.windowTitle(), QStringLiteral(" Data"));
        QVERIFY(viewer.isWindow());
        // 4680 by 3195 twips.
        QCOMPARE(viewer.size(), QSize(312, 213));

        auto *file = child<QMenu>(&viewer, QStringLiteral("mnuFile"));
        QCOMPARE(file->title(), QStringLiteral("&File"));
        const QList<QAction *> items = file->actions();
        QCOMPARE(items.size(), 3);
        QCOMPARE(items.at(0)->objectName(), QStringLiteral("mnuSaveAs"));
        // The trailing blank belongs to the expected text, as the comparison is exact.
        QCOMPARE(items.at(0)->text(), QStringLiteral("Save &As "));
        QCOMPARE(items.at(1)->objectName(), QStringLiteral("mnuLine"));
        QVERIFY(items.at(1)->isSeparator());
        QCOMPARE(items.at(2)->objectName(), QStringLiteral("mnuExit"));
        QCOMPARE(items.at(2)->text(), QStringLiteral("E&xit "));
        auto *print = child<QMenu>(&viewer, QStringLiteral("mmPrint"));
        QCOMPARE(print->title(), QStringLiteral("&Print"));
        QCOMPARE(print->actions().size(), 1);
        QCOMPARE(print->actions().at(0)->objectName(), QStringLiteral("mmuPrint"));
        QCOMPARE(print->actions().at(0)->text(), QStringLiteral("&Print"));
        QCOMPARE(print->actions().at(0)->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));

        // The text area fills the inner area below the menu bar, also after a resize.
        viewer.show();
        viewer.resize(500, 400);
        // Lets the pending show and resize events run before the geometry is read. With a menu bar
        // 22 high, for example, the text area must be 500 by 378 at y 22.
        QCoreApplication::processEvents();
        const int menuHeight = child<QMenuBar>(&viewer, QString())->height();
        QCOMPARE(textArea(viewer)->geometry(), QRect(0, menuHeight, 500, 400 - menuHeight));

        child<QAction>(&viewer, QStringLiteral("mnuExit"))->trigger();
        QVERIFY(!viewer.isVisible());
    }

    void saveAs_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("before"); // empty: no file there
        QTest::newRow("empty text") << QByteArray() << QByteArray();
        QTest::newRow("upload text") << kUploadText << QByteArray();
        // The old file's 5000 bytes are far more than the 55 to be written, so any remainder left
        // behind would show up in the comparison.
        QTest::newRow("onto an existing file") << kUploadText << QByteArray(5000, 'o');
        QByteArray everyByte;
        // The counter is an int because a char cannot reach 256 and the loop would not end. The
        // row covers NUL and lone CR and LF bytes, which a text conversion could drop or change.
        for (int c = 0; c < 256; ++c)
            everyByte += char(c);
        QTest::newRow("every byte, as it is") << everyByte + "\r\nlone CR\rend" << QByteArray();
    }
    void saveAs()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, before);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("upload.txt"));
        if (!before.isEmpty()) {
            // The QFile closes at the end of this block, so the old content is on disk before the
            // viewer saves over it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(before);
        }
        TestSeams env;
        env.files.answers = {path};
        Data viewer(env.seams);
        viewer.setText(text);
        child<QAction>(&viewer, QStringLiteral("mnuSaveAs"))->trigger();

        // Saving adds one CR LF after the text, even if it already ends in one; an empty text
        // gives a file of two bytes.
        QCOMPARE(fileBytes(path), text + "\r\n");
        QVERIFY(env.boxes.shown.isEmpty());
        QCOMPARE(env.files.saveRequests.size(), 1);
        const FileDialogRequest request = env.files.saveRequests.first();
        QCOMPARE(request.filter, QStringLiteral("All Files(*.*)|*.*|Text(*.txt)|*.txt"));
        QCOMPARE(request.selectedFilter, 2);
        QVERIFY(request.proposedName.isEmpty());
    }

    // What the user types is saved too, with the program's own line breaks.
    void saveAsAfterAnEdit()
    {
        QTemporaryDir dir;
        TestSeams env;
        env.files.answers = {dir.filePath(QStringLiteral("edited.txt"))};
        Data viewer(env.seams);
        viewer.setText(kUploadText);
        // Typing goes in at the cursor, so it is moved to the empty last line after the final CR
        // LF.
        textArea(viewer)->moveCursor(QTextCursor::End);
        QTest::keyClicks(textArea(viewer), QStringLiteral("note "));
        // U+00E9 must be saved as the single byte E9, not as the two bytes of UTF-8.
        textArea(viewer)->insertPlainText(QStringLiteral("\xE9"));
        viewer.saveAs();
        QCOMPARE(fileBytes(dir.filePath(QStringLiteral("edited.txt"))), kUploadText + "note \xE9\r\n");
    }

    void cancelIsSilentAndAFailedWriteIsTold()
    {
        QTemporaryDir dir;
        TestSeams env;
        // The answers are used in order: nullopt is a cancelled dialog, then comes a path whose
        // folder does not exist, so the file cannot be opened.
        env.files.answers = {std::nullopt, dir.filePath(QStringLiteral("missing/folder/upload.txt"))};
        Data viewer(env.seams);
        viewer.setText(kUploadText);
        viewer.saveAs();
        QVERIFY(env.boxes.shown.isEmpty());
        viewer.saveAs();
        QCOMPARE(env.boxes.shown, (QList<ShownMessage>{{QStringLiteral("Data not saved ! "), MsgButtons::Ok,
                                                        MsgIcon::Error, QStringLiteral("Orvix850")}}));
        // The failed save leaves the text in the viewer unchanged.
        QCOMPARE(viewer.text(), kUploadText);
    }

    void print_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("copies");
        QTest::addColumn<bool>("selectionOnly");
        // In these rows 1 stands for the selection, 16 for collate and 32 for printing to a file.
        // The selection alone is printed if 1 is set and either 16 is not set or there is just one
        // copy.
        QTest::newRow("whole text") << 0 << 1 << false;
        QTest::newRow("two copies") << 0 << 2 << false;
        QTest::newRow("selection") << 1 << 1 << true;
        // 33 is 32 + 1: without collate the selection holds for three copies too.
        QTest::newRow("selection, printed to a file") << 33 << 3 << true;
        // With two copies, collate overrides the selection and the whole text is printed.
        QTest::newRow("selection and collated copies") << 1 + 16 << 2 << false;
        // The dialog ticks "collate" by default: for one copy it does not count.
        QTest::newRow("one copy, selection and collate") << 1 + 16 << 1 << true;
        QTest::newRow("one copy, selection, collate, to a file") << 1 + 16 + 32 << 1 << true;
        QTest::newRow("one copy, collate") << 16 << 1 << false;
        QTest::newRow("printed to a file") << 32 << 1 << false;
    }
    void print()
    {
        QFETCH(int, flags);
        QFETCH(int, copies);
        QFETCH(bool, selectionOnly);
        TestSeams env;
        env.printing.choice = PrintChoice{copies, flags};
        Data viewer(env.seams);
        viewer.setText(kUploadText);
        // From "received" to "2012" across the blank line.
        select(viewer, 12, 27);
        child<QAction>(&viewer, QStringLiteral("mmuPrint"))->trigger();

        // The selected text must come back with CR LF between its lines, not with the paragraph
        // separators that a Qt text cursor gives.
        const QString printed =
            selectionOnly ? QStringLiteral("received\r\n \r\n2012") : QString::fromLatin1(kUploadText);
        // The dialog is told whether there is a selection: true here, false in the test below,
        // which selects nothing.
        QCOMPARE(env.printing.dialogs, QList<bool>{true});
        // Copies are repeated texts within one job: two copies make one job with a list of two
        // equal strings, not two jobs.
        QCOMPARE(env.printing.jobs, QList<QStringList>{QStringList(copies, printed)});
        QVERIFY(env.boxes.shown.isEmpty());
    }

    void printCancelledOrFailedSaysNothing()
    {
        TestSeams env;
        Data viewer(env.seams);
        viewer.setText(kUploadText);
        // No choice has been set yet, so the dialog counts as cancelled and no job is started.
        viewer.print();
        QCOMPARE(env.printing.dialogs, QList<bool>{false});
        QVERIFY(env.printing.jobs.isEmpty());
        env.printing.choice = PrintChoice{};
        // The job is now confirmed and attempted but fails. It is still recorded, and unlike a
        // failed save it brings up no message box.
        env.printing.failing = true;
        viewer.print();
        QCOMPARE(env.printing.jobs.size(), 1);
        QVERIFY(env.boxes.shown.isEmpty());
    }

    // Through the printer itself: the copies follow each other in one document.
    void copiesIntoOnePdf()
    {
        QTemporaryDir dir;
        // A thousand lines make the text run over several pages, which the page comparison at the
        // end relies on.
        QByteArray text = "1000 record(s) received\r\n \r\n";
        for (int n = 0; n < 1000; ++n)
            text += "2012/05/07 09:03:00,4006381333931\r\n";
        // Indexed by the number of copies, so entry 0 stays unused.
        int pages[3] = {};
        for (int copies : {1, 2}) {
            const QString pdf = dir.filePath(QStringLiteral("copies%1.pdf").arg(copies));
            PdfPrinting printing(pdf);
            printing.choice.copies = copies;
            TestSeams env;
            // Everything but the printing comes from the test seams, so print() goes through the
            // viewer to a real QPrinter.
            Seams seams{env.clock, env.boxes, env.files, printing, env.store, env.seams.newPort};
            Data viewer(seams);
            viewer.setText(text);
            viewer.print();
            QCOMPARE(printing.jobs, 1);
            QVERIFY(fileBytes(pdf).startsWith("%PDF"));
            pages[copies] = pdfPages(pdf);
        }
        QVERIFY(pages[1] > 1);
        // One page less than double is allowed, because the second copy may begin on the last page
        // of the first. A text of one and a half pages takes 2 pages once and 3 pages twice, which
        // is 2 * 2 - 1.
        QVERIFY2(pages[2] >= 2 * pages[1] - 1, qPrintable(QStringLiteral("%1 %2").arg(pages[1]).arg(pages[2])));
    }
};

// The viewer is a widget and needs a full QApplication, which the GUI-less test main does not
// create.
QTEST_MAIN(TestViewer)
#include "tst_viewer.moc"
