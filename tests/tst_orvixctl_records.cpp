// orvixctl records as a process: raw data files imported into a records database, and asked.
#include "orvixctlprocess.h"
#include "storetestdata.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The user the read-only cases run orvixctl as: a user that file modes hold back, never root.
constexpr uid_t kNobody = 65534;

// The expected outputs below spell these digits out instead of using the constant, so a new value
// here has to be put into them as well.
const QByteArray kBarcode("4006381333931");

// Only day, hour and minute vary; year, month and second are fixed. stampedRecord(17, 8, 1,
// kBarcode) is listed by orvixctl as 2024-05-17T08:01:00, and the expected rows rely on that.
QByteArray stampedRecord(int day, int hour, int minute, const QByteArray &barcode)
{
    return stamp(24, 5, day, hour, minute, 0) + 'B' + barcode + kEnd;
}

// The count is what the upload claims to hold, zero-padded to five digits (2 gives "00002"). It is
// not checked against the records that follow, which is how the incomplete uploads are built.
QByteArray header(const QByteArray &id, int count)
{
    return "\x02" + id + QByteArray::number(count).rightJustified(5, '0');
}

} // namespace

// Qt Test runs initTestCase first and then the other private slots, each *_data slot feeding the
// rows of the slot it is named after. The two databases filled in initTestCase are shared, and
// their upload ids appear in the expected outputs. A case that imports successfully therefore uses
// a database of its own.
class tst_orvixctl_records : public QObject
{
    Q_OBJECT

private:
    // Every stream gets a closing CR LF, which the size check counts as two bytes more. An
    // existing file of that name is overwritten. A failed write only warns and the path is still
    // returned, so the failure then shows in the import that reads it.
    QString write(const QString &name, const QByteArray &stream)
    {
        const QString path = m_files.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(stream + "\r\n") != stream.size() + 2)
            qWarning("cannot write %s", qPrintable(path));
        return path;
    }

    // Three uploads: one of ORVIX001, the next from it without an erase between, and an
    // incomplete one of ORVIX002.
    QStringList knownFiles()
    {
        // The second upload begins with these same two records, so importing it after the first
        // must find 2 repeats and just one new record. The ORVIX002 file claims 2 records and
        // carries one, which makes it the incomplete one.
        const QByteArray first = stampedRecord(17, 8, 1, kBarcode) + stampedRecord(17, 8, 2, "=SUM(A1)");
        return {write(QStringLiteral("20240517-090000-ORVIX001.raw"), header("ORVIX001", 2) + first),
                write(QStringLiteral("20240518-090000-ORVIX001.raw"),
                      header("ORVIX001", 3) + first + stampedRecord(18, 7, 0, kBarcode)),
                write(QStringLiteral("20240518-100000-ORVIX002-partial.raw"),
                      header("ORVIX002", 2) + stampedRecord(18, 9, 30, "X1"))};
    }

    // The file lies in m_files and stays there for the whole run. The asked, exported and refused
    // cases all count on what initTestCase put into it.
    QString db() const { return QStringLiteral("sqlite:") + m_files.filePath(QStringLiteral("records.sqlite")); }
    QString scriptsDb() const { return QStringLiteral("sqlite:") + m_files.filePath(QStringLiteral("scripts.sqlite")); }

    // ORVIX003's upload cut short and its complete re-upload, then a scanner of hostile text.
    QStringList scriptFiles()
    {
        // Like stampedRecord, but fixed to 19 May, a day later than any record of knownFiles().
        const auto on19 = [](int hour, int minute, const QByteArray &barcode) {
            return stamp(24, 5, 19, hour, minute, 0) + 'B' + barcode + kEnd;
        };
        // Both ORVIX003 files start with these three records under a header that claims 5.
        // Together they hold 8 records but only 5 different scans, and the rows on incomplete
        // uploads below depend on that difference.
        const QByteArray firstThree = on19(10, 1, "a") + on19(10, 2, "b") + on19(10, 3, "c");
        // The blank before the count ends the \x07 escape, which would otherwise swallow the
        // digits after it. The expected outputs show the scanner's name without this blank. The
        // count must match the number of barcodes in the loop below, or the upload turns
        // incomplete.
        QByteArray hostile = "\x02\x1b[31mX\x07 00005";
        // The barcode with a NUL needs its explicit length 3, since a plain string would end at
        // the NUL. The literals before an "e" are split because e is a hex digit and would be read
        // into the escape. The last two barcodes hold similar text, once as UTF-8 and once as
        // single bytes that are not valid UTF-8.
        for (const QByteArray &barcode :
             {QByteArray("\x1b]0;pwned\x07\x1b[2J"), QByteArray("a\tb"), QByteArray("x\0y", 3),
              QByteArray("Gr\xc3\xbc\xc3\x9f"
                         "e\xe2\x82\xac"),
              QByteArray("Gr\xfc\xdf"
                         "e")})
            hostile += on19(12, hostile.count(",\r") + 1, barcode);
        return {write(QStringLiteral("20240519-100000-ORVIX003-partial.raw"), header("ORVIX003", 5) + firstThree),
                write(QStringLiteral("20240519-110000-ORVIX003.raw"),
                      header("ORVIX003", 5) + firstThree + on19(10, 4, "d") + on19(10, 5, "e")),
                write(QStringLiteral("20240519-120000-HOSTILE.raw"), hostile)};
    }

    // The offset the records commands show an upload's PC time with, in the zone of the run.
    static QByteArray zone()
    {
        // The offset is taken on a date of the test data, not today, so that summer time is
        // counted as it was for those uploads. An offset of 7200 seconds gives "+02:00", one of
        // -12600 gives "-03:30", and zero gives "Z".
        const int offset = QDateTime(QDate(2024, 5, 17), QTime(9, 0)).offsetFromUtc();
        if (offset == 0)
            return "Z";
        return (offset < 0 ? "-" : "+") + QTime(0, 0).addSecs(std::abs(offset)).toString("HH:mm").toLatin1();
    }
    // The expected texts carry {Z} wherever an upload time ends. Scan times have no such mark, as
    // they are shown without an offset. A text without {Z} comes back unchanged.
    static QByteArray inZone(QByteArray text) { return text.replace("{Z}", zone()); }

    OrvixctlRun records(const QStringList &arguments) const
    {
        return m_orvixctl.run(QStringList{QStringLiteral("records")} + arguments);
    }

    // Its environment carries the TZ set in initTestCase, so a run that compares upload times has
    // to go through it or take over its environment, as readOnlyDatabase does.
    Orvixctl m_orvixctl;
    // Holds the raw files and both shared databases, and is deleted with the test object. The
    // names in it are shared by all cases, so a new case must not reuse one that another case
    // expects to be absent.
    QTemporaryDir m_files;

private slots:
    void initTestCase()
    {
        // The zone of the run (ctest runs it also east and west of UTC), else UTC.
        if (qEnvironmentVariableIsEmpty("TZ"))
            m_orvixctl.setEnvironmentValue(QStringLiteral("TZ"), QStringLiteral("UTC"));
        // An incomplete upload among them: exit status 5, as convert has it.
        const OrvixctlRun imported =
            records(QStringList{QStringLiteral("import"), QStringLiteral("--db"), db()} + knownFiles());
        QCOMPARE(imported.exitCode, 5);
        // An incomplete upload is still kept, so it is told on standard output and by the exit
        // status, and standard error stays empty.
        QCOMPARE(imported.err, QByteArray());
        const QString folder = m_files.path() + QLatin1Char('/');
        // Ids follow the order of the arguments. Later cases refer to uploads 1 to 3 by these
        // numbers, so a file added to knownFiles() belongs at the end.
        QCOMPARE(QString::fromUtf8(imported.out),
                 folder + "20240517-090000-ORVIX001.raw: upload 1, 2 records\n" + folder
                     + "20240518-090000-ORVIX001.raw: upload 2, 3 records, 2 repeated from the scanner's previous "
                       "upload\n"
                     + folder
                     + "20240518-100000-ORVIX002-partial.raw: upload 3, 1 records, incomplete: 1 of 2 records\n");
        // Here the ids are 1 for the partial ORVIX003 upload, 2 for its complete re-upload and 3
        // for the scanner with control characters.
        const OrvixctlRun scripts =
            records(QStringList{QStringLiteral("import"), QStringLiteral("--db"), scriptsDb()} + scriptFiles());
        QCOMPARE(scripts.exitCode, 5);
        QCOMPARE(scripts.err, QByteArray());
    }

    // What scripts and terminals meet, in a store of its own: an incomplete upload and its complete
    // re-upload, scanner text that a terminal would obey, NUL, UTF-8 and 8-bit data.
    void forScriptsAndTerminals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("out");
        const QByteArray head("scan_time\tscanner\tbarcode\tupload_time\tupload_id\n");
        // The partial brings a, b and c and the re-upload brings a to e. Even with incomplete
        // uploads asked for, the answer is 5 and not 8, because the partial's three count as
        // repeats.
        QTest::newRow("incomplete counted once")
            << QStringList{"count", "--by", "scanner", "--with-incomplete", "--scanner", "ORVIX003"}
            << QByteArray("scanner\tquantity\nORVIX003\t5\n");
        // Scans a and b are in uploads 1 and 2 alike, but the rows name upload 2: the complete
        // upload owns the records, although the partial was imported first.
        QTest::newRow("the first rows") << QStringList{"list", "--limit", "2"}
                                        << head
                                               + "2024-05-19T10:01:00\tORVIX003\ta\t2024-05-19T11:00:00{Z}\t2\n"
                                                 "2024-05-19T10:02:00\tORVIX003\tb\t2024-05-19T11:00:00{Z}\t2\n";
        // Upload 1 needs two options before its records show. With --with-incomplete alone they
        // are still left out as repeats of upload 2; the next row adds --with-repeats and gets all
        // 3.
        QTest::newRow("a partial's records repeat its complete re-upload")
            << QStringList{"list", "--upload", "1", "--with-incomplete", "--json"} << QByteArray("[]\n");
        QTest::newRow("one upload, repeats shown")
            << QStringList{"count", "--upload", "1", "--with-incomplete", "--with-repeats", "--by", "scanner"}
            << QByteArray("scanner\tquantity\nORVIX003\t3\n");
        QTest::newRow("no upload of a port") << QStringList{"uploads", "--port", "3", "--json"} << QByteArray("[]\n");
        // Uploads read from files answer to the port name "import", which is why asking for port 3
        // above finds none. ORVIX003 stands at 5 because its partial is left out by default.
        QTest::newRow("a port's uploads") << QStringList{"count", "--port", "import", "--by", "scanner"}
                                          << QByteArray("scanner\tquantity\n\\x1b[31mX\\x07\t5\nORVIX003\t5\n");
        // Control characters come out as visible text: the doubled backslashes here are single
        // ones in the output. A tab inside a barcode becomes \t so that it cannot pass for a
        // column separator. The last barcode, not valid UTF-8, is read byte by byte and printed as
        // UTF-8.
        QTest::newRow("scanner text escaped for the terminal")
            << QStringList{"list", "--upload", "3"}
            << head
                   + "2024-05-19T12:01:00\t\\x1b[31mX\\x07\t\\x1b]0;pwned\\x07\\x1b[2J\t2024-05-19T12:00:00{Z}\t3\n"
                     "2024-05-19T12:02:00\t\\x1b[31mX\\x07\ta\\tb\t2024-05-19T12:00:00{Z}\t3\n"
                     "2024-05-19T12:03:00\t\\x1b[31mX\\x07\tx\\x00y\t2024-05-19T12:00:00{Z}\t3\n"
                     "2024-05-19T12:04:00\t\\x1b[31mX\\x07\tGr\xc3\xbc\xc3\x9f"
                     "e\xe2\x82\xac\t2024-05-19T12:00:00{Z}\t3\n"
                     "2024-05-19T12:05:00\t\\x1b[31mX\\x07\tGr\xc3\xbc\xc3\x9f"
                     "e\t2024-05-19T12:00:00{Z}\t3\n";
        // In a pattern the backslash escapes the character after it, so this looks for the letters
        // x1b. The stored barcode holds one escape byte, not its printed form, so nothing matches
        // and only the heading is left.
        QTest::newRow("the count escaped too")
            << QStringList{"count", "--upload", "3", "--like", "%\\x1b%"} << QByteArray("barcode\tquantity\n");
        // The argument must find the barcode stored as UTF-8. CSV goes to programs, not terminals,
        // so the scanner's control characters are written unescaped there, and lines end in CR LF.
        QTest::newRow("a barcode as typed") << QStringList{"list", "--barcode", "Grüße€", "--csv"}
                                            << QByteArray("scan_time,scanner,barcode,upload_time,upload_id\r\n"
                                                          "2024-05-19T12:04:00,\x1b[31mX\x07,Gr\xc3\xbc\xc3\x9f"
                                                          "e\xe2\x82\xac,2024-05-19T12:00:00{Z},3\r\n");
        QTest::newRow("the bytes in JSON")
            << QStringList{"list", "--upload", "3", "--like", "x_y", "--json"}
            << QByteArray("[\n{\"barcode\":\"x\\u0000y\",\"scan_time\":\"2024-05-19T12:03:00\","
                          "\"scanner\":\"\\u001b[31mX\\u0007\",\"upload_id\":3,"
                          "\"upload_time\":\"2024-05-19T12:00:00{Z}\"}\n]\n");
    }

    void forScriptsAndTerminals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, out);
        const OrvixctlRun run = records(arguments + QStringList{QStringLiteral("--db"), scriptsDb()});
        // Standard error is compared before the exit status, so that a failing row shows the
        // program's message and not merely a number.
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, inZone(out));
    }

    // Each file said as a JSON object a line, in its order; --quiet leaves out the files kept.
    void importForScripts()
    {
        QTemporaryDir folder;
        // This has the same file name as the shared scripts database but lies in a folder of its
        // own, so ids start again at 1.
        const QString url = QStringLiteral("sqlite:") + folder.filePath(QStringLiteral("scripts.sqlite"));
        const QStringList files = knownFiles();
        const QString junk = write(QStringLiteral("junk.raw"), "no upload at all");
        // The first file comes again at the end, after a file that is no upload and an incomplete
        // one. A failure in the middle must not stop the files after it.
        const OrvixctlRun run = records({"import", "--json", "--db", url, files[0], junk, files[2], files[0]});
        // The single results are 0, 2, 5 and 0, and the run ends with 5: the incomplete upload
        // outweighs the failed file. In the quiet run below only the failed file is left to
        // report, and the status is 2.
        QCOMPARE(run.exitCode, 5);
        QCOMPARE(run.err, "orvixctl: " + QFile::encodeName(junk) + ": not an upload (no header)\n");
        const QList<QByteArray> lines = run.out.split('\n');
        // Four objects, each ended by a newline, split into five parts, the last one empty.
        QCOMPARE(lines.size(), 5);
        const auto object = [&](int i) { return QJsonDocument::fromJson(lines[i]).object(); };
        QCOMPARE(object(0).value("status").toString(), QStringLiteral("kept"));
        QCOMPARE(object(0).value("exitStatus").toInt(), 0);
        QCOMPARE(object(0).value("upload").toInt(), 1);
        QCOMPARE(object(0).value("scanner").toString(), QStringLiteral("ORVIX001"));
        QCOMPARE(object(0).value("records").toInt(), 2);
        // A missing key would be undefined, which isNull() does not accept. So this and the checks
        // like it also prove that the key is written, with null as its value.
        QVERIFY(object(0).value("reason").isNull());
        QCOMPARE(object(1).value("status").toString(), QStringLiteral("failed"));
        QCOMPARE(object(1).value("exitStatus").toInt(), 2);
        QVERIFY(object(1).value("upload").isNull());
        QVERIFY(object(1).value("headerCount").isNull());
        QCOMPARE(object(1).value("reason").toString(), QStringLiteral("not an upload (no header)"));
        QCOMPARE(object(2).value("exitStatus").toInt(), 5);
        QCOMPARE(object(2).value("complete").toBool(), false);
        QCOMPARE(object(2).value("headerCount").toInt(), 2);
        QCOMPARE(object(2).value("arrived").toInt(), 1);
        // The repeated file adds nothing: it is a try of upload 1, and its record count is null
        // rather than 0.
        QCOMPARE(object(3).value("status").toString(), QStringLiteral("try"));
        QVERIFY(object(3).value("records").isNull());
        QCOMPARE(object(3).value("upload").toInt(), 1);

        const OrvixctlRun quiet = records({"import", "--quiet", "--db", url, files[1], junk});
        QCOMPARE(quiet.exitCode, 2);
        QCOMPARE(quiet.out, QByteArray());
        QVERIFY2(quiet.err.contains("not an upload"), quiet.err);
        // ORVIX001 has 2 records from the first file and 1 new one from the file just imported.
        // The partial of ORVIX002 is not counted without --with-incomplete.
        QCOMPARE(records({"count", "--by", "scanner", "--db", url}).out,
                 QByteArray("scanner\tquantity\nORVIX001\t3\n"));
        // By import the ids are 1 for 17 May 09:00, 2 for the partial of 18 May 10:00 and 3 for 18
        // May 09:00. In order of PC time that is 1, 3, 2, so a limit of 2 must give 1 and 3.
        const QJsonArray first =
            QJsonDocument::fromJson(records({"uploads", "--limit", "2", "--json", "--db", url}).out).array();
        QCOMPARE(first.size(), 2);
        // By their PC time: the file imported last was taken before the partial.
        QCOMPARE(first[1].toObject().value("upload_id").toInt(), 3);
    }

    void asked_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("out");
        // kBarcode was scanned on both days and =SUM(A1) once. The second upload repeats one
        // record of each, so --with-repeats in the next row raises both counts by one, to 3 and 2.
        QTest::newRow("count") << QStringList{"count"}
                               << QByteArray("barcode\tquantity\n4006381333931\t2\n=SUM(A1)\t1\n");
        QTest::newRow("count with repeats") << QStringList{"count", "--with-repeats"}
                                            << QByteArray("barcode\tquantity\n4006381333931\t3\n=SUM(A1)\t2\n");
        // CSV puts an apostrophe before a barcode that starts with =, so that a spreadsheet takes
        // it as text and not as a formula. The tab-separated output above leaves it as it is. X1
        // comes from the incomplete upload.
        QTest::newRow("count with incomplete, CSV")
            << QStringList{"count", "--with-incomplete", "--csv"}
            << QByteArray("barcode,quantity\r\n4006381333931,2\r\n'=SUM(A1),1\r\nX1,1\r\n");
        QTest::newRow("count by scanner") << QStringList{"count", "--by", "scanner", "--with-incomplete"}
                                          << QByteArray("scanner\tquantity\nORVIX001\t3\nORVIX002\t1\n");
        QTest::newRow("count by day") << QStringList{"count", "--by", "day"}
                                      << QByteArray("day\tquantity\n2024-05-17\t2\n2024-05-18\t1\n");
        QTest::newRow("count by day, JSON") << QStringList{"count", "--by", "day", "--json", "--since", "2024-05-18"}
                                            << QByteArray("[\n{\"day\":\"2024-05-18\",\"quantity\":1}\n]\n");
        // Records that arrived twice are listed once, under the upload that brought them first:
        // both scans of 17 May name upload 1 although upload 2 holds them too.
        QTest::newRow("list, CSV") << QStringList{"list", "--csv"}
                                   << QByteArray(
                                          "scan_time,scanner,barcode,upload_time,upload_id\r\n"
                                          "2024-05-17T08:01:00,ORVIX001,4006381333931,2024-05-17T09:00:00{Z},1\r\n"
                                          "2024-05-17T08:02:00,ORVIX001,'=SUM(A1),2024-05-17T09:00:00{Z},1\r\n"
                                          "2024-05-18T07:00:00,ORVIX001,4006381333931,2024-05-18T09:00:00{Z},2\r\n");
        // The same date on both sides means that whole day. If --until ended at midnight when the
        // day begins, the scan at 07:00 would be missing.
        QTest::newRow("list one barcode of one day")
            << QStringList{"list", "--barcode", "4006381333931", "--since", "2024-05-18", "--until", "2024-05-18"}
            << QByteArray("scan_time\tscanner\tbarcode\tupload_time\tupload_id\n"
                          "2024-05-18T07:00:00\tORVIX001\t4006381333931\t2024-05-18T09:00:00{Z}\t2\n");
        QTest::newRow("list like, one scanner")
            << QStringList{"list", "--like", "X%", "--scanner", "ORVIX002", "--with-incomplete"}
            << QByteArray("scan_time\tscanner\tbarcode\tupload_time\tupload_id\n"
                          "2024-05-18T09:30:00\tORVIX002\tX1\t2024-05-18T10:00:00{Z}\t3\n");
        // Finding nothing is no error: the JSON is an empty array that a script can parse, and
        // asked() expects exit status 0 for this row too.
        QTest::newRow("list nothing") << QStringList{"list", "--scanner", "NOBODY", "--json"} << QByteArray("[]\n");
        // A time of day is of the local clock, as the scanner's times are, in any zone.
        QTest::newRow("list since a time of day")
            << QStringList{"list", "--since", "2024-05-17T08:02"}
            << QByteArray("scan_time\tscanner\tbarcode\tupload_time\tupload_id\n"
                          "2024-05-17T08:02:00\tORVIX001\t=SUM(A1)\t2024-05-17T09:00:00{Z}\t1\n"
                          "2024-05-18T07:00:00\tORVIX001\t4006381333931\t2024-05-18T09:00:00{Z}\t2\n");
    }

    void asked()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, out);
        const OrvixctlRun run = records(arguments + QStringList{QStringLiteral("--db"), db()});
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, inZone(out));
    }

    // Importing the same files again adds no record; each counts as another try of its upload.
    void importTwice()
    {
        // A database of its own, because a second import raises the tries of each upload and would
        // change the shared one for other cases.
        QTemporaryDir folder;
        const QString url = QStringLiteral("sqlite:") + folder.filePath(QStringLiteral("twice.sqlite"));
        const QStringList files = knownFiles();
        QCOMPARE(records(QStringList{"import", "--db", url} + files).exitCode, 5);
        const OrvixctlRun again = records(QStringList{"import", "--db", url} + files);
        // The status is 5 again: the partial is still incomplete, though this run added no record.
        QCOMPARE(again.exitCode, 5);
        QVERIFY2(again.out.contains("20240517-090000-ORVIX001.raw: kept before as upload 1; another try\n"), again.out);
        const OrvixctlRun uploads = records({"uploads", "--json", "--db", url});
        QCOMPARE(uploads.exitCode, 0);
        const QJsonArray rows = QJsonDocument::fromJson(uploads.out).array();
        QCOMPARE(rows.size(), 3);
        // rows[1] is the second ORVIX001 upload. Its repeats stay at 2, those shared with upload
        // 1; the second import does not turn its third record into a repeat. The counts below are
        // those of a single import.
        QCOMPARE(rows[1].toObject().value("repeats").toInt(), 2);
        QCOMPARE(rows[1].toObject().value("tries").toInt(), 2);
        QCOMPARE(rows[2].toObject().value("verdict").toString(), QStringLiteral("incomplete"));
        QCOMPARE(records({"count", "--db", url}).out, QByteArray("barcode\tquantity\n4006381333931\t2\n=SUM(A1)\t1\n"));
    }

    void exported_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("content");
        // --since 2024-05-18 leaves one record, the new one of upload 2. One row is enough to tell
        // the formats apart.
        const QByteArray csv("scan_time,scanner,barcode,upload_time,upload_id\r\n"
                             "2024-05-18T07:00:00,ORVIX001,4006381333931,2024-05-18T09:00:00{Z},2\r\n");
        const QByteArray json(
            "[\n{\"barcode\":\"4006381333931\",\"scan_time\":\"2024-05-18T07:00:00\","
            "\"scanner\":\"ORVIX001\",\"upload_id\":2,\"upload_time\":\"2024-05-18T09:00:00{Z}\"}\n]\n");
        // Without a format option the ending of the file name decides. The last row has an ending
        // that names neither format, and --json settles it.
        QTest::newRow("csv by name") << "out.csv" << QStringList() << csv;
        QTest::newRow("json by name") << "out.json" << QStringList() << json;
        QTest::newRow("json asked") << "out.txt" << QStringList{"--json"} << json;
    }

    void exported()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, content);
        const QString path = m_files.filePath(name);
        const OrvixctlRun run =
            records(QStringList{"export", "-o", path, "--since", "2024-05-18", "--db", db()} + arguments);
        QCOMPARE(run.exitCode, 0);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), inZone(content));
    }

    // Without --db: the per-user store's Database=, else the file in the data folder.
    void chosenDatabase()
    {
        // No TZ is set for this one, which does no harm since no output compared here contains an
        // upload time.
        Orvixctl orvixctl;
        const QString file = m_files.filePath(QStringLiteral("20240517-090000-ORVIX009.raw"));
        // The upload is given another file name because QFile::copy refuses to overwrite, and the
        // source lies in the same folder. Its header still says ORVIX001.
        QVERIFY(QFile::copy(knownFiles().first(), file));
        QCOMPARE(orvixctl.run({"records", "import", file}).exitCode, 0);
        QVERIFY(QFile::exists(QFileInfo(orvixctl.archive()).path() + QStringLiteral("/records.sqlite")));
        QDir().mkpath(orvixctl.configHome() + QStringLiteral("/Orvix850"));
        const QString other = m_files.filePath(QStringLiteral("configured.sqlite"));
        QFile conf(orvixctl.configHome() + QStringLiteral("/Orvix850/Orvix850.conf"));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write("[Data]\nDatabase=sqlite:" + other.toUtf8() + "\n");
        // Closed before the next run, since the text may still be in this process's buffer and
        // orvixctl would read an empty file.
        conf.close();
        // Asking makes no database; importing does.
        const OrvixctlRun asked = orvixctl.run({"records", "count"});
        // The default database from the first import exists and holds records, so falling back to
        // it would give counts and status 0. Status 2 shows that the configured one was asked.
        QCOMPARE(asked.exitCode, 2);
        QCOMPARE(asked.err, "orvixctl: no records database at " + QFile::encodeName(other) + "\n");
        QVERIFY(!QFile::exists(other));
        QCOMPARE(orvixctl.run({"records", "import", file}).exitCode, 0);
        QVERIFY(QFile::exists(other));
        QCOMPARE(orvixctl.run({"records", "count"}).out,
                 QByteArray("barcode\tquantity\n4006381333931\t1\n=SUM(A1)\t1\n"));
    }

    // A database file this user may only read: read commands read it, writes say which files to
    // make writable, and once it is writable again it is written (the -wal and -shm files that
    // SQLite made read-only beside it notwithstanding). A newer database is said to be newer, even
    // when it cannot be written. Run as a user whom the file modes hold back (not root).
    void readOnlyDatabase()
    {
        QTemporaryDir folder;
        const bool root = ::geteuid() == 0;
        // A temporary directory is open to its owner alone. When the test runs as root, the other
        // user could not enter it or create the database there, so the folder is handed over.
        QVERIFY(!root || ::chown(QFile::encodeName(folder.path()).constData(), kNobody, kNobody) == 0);
        // Starts orvixctl directly because the child has to change its user first. It returns the
        // exit status and standard error, which is all these checks compare.
        const auto run = [&](const QStringList &arguments) {
            QProcess process;
            QProcessEnvironment env = m_orvixctl.environment();
            env.insert(QStringLiteral("HOME"), folder.path());
            process.setProcessEnvironment(env);
            if (root)
                process.setChildProcessModifier([] {
                    // The order matters: once setuid has given up root, the groups can no longer
                    // be changed. This runs in the child before orvixctl starts. If a step fails
                    // it ends with 99, a status no check expects, instead of going on as root and
                    // passing over the file modes.
                    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
                        ::_exit(99);
                });
            process.start(QStringLiteral(ORVIX_BIN_DIR "/orvixctl"),
                          QStringList{QStringLiteral("records")} + arguments);
            // Ends the child's standard input, so a read from it would meet the end of the input
            // rather than wait.
            process.closeWriteChannel();
            process.waitForFinished(30000);
            return std::pair<int, QByteArray>(process.exitCode(), process.readAllStandardError());
        };
        const QString path = folder.filePath(QStringLiteral("records.sqlite"));
        // Hides the member function db() for the rest of this case, so the shared database stays
        // out of it.
        const QString db = QStringLiteral("sqlite:") + path;
        const QStringList files = knownFiles();
        const QString first = folder.filePath(QStringLiteral("first.raw"));
        const QString second = folder.filePath(QStringLiteral("second.raw"));
        // The raw files are copied into this folder because m_files belongs to the user of the
        // test and may be closed to the one orvixctl runs as. The copies are then made readable to
        // everyone.
        QVERIFY(QFile::copy(files[0], first) && QFile::copy(files[1], second));
        for (const QString &file : {first, second})
            QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        QCOMPARE(run({"import", "--db", db, first}).first, 0);

        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        // The extra parentheses keep the commas of the pair from being taken as separators of
        // macro arguments.
        QCOMPARE(run({"count", "--db", db}), (std::pair<int, QByteArray>(0, QByteArray())));
        const std::pair<int, QByteArray> refused = run({"import", "--db", db, second});
        QCOMPARE(refused.first, 2);
        // The message must name the database file as the cause. The check after it makes sure that
        // no "Unable to" wording of the database driver comes through instead.
        QVERIFY2(refused.second.contains(QFile::encodeName(path) + " is read-only"), refused.second);
        QVERIFY2(!refused.second.contains("Unable to"), refused.second);

        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        const std::pair<int, QByteArray> again = run({"import", "--db", db, second});
        QCOMPARE(again, (std::pair<int, QByteArray>(0, QByteArray())));

        QProcess newer;
        // The -wal and -shm files belong to the database they lie beside, so they go with it. They
        // may be absent, but the database itself must have been there.
        QVERIFY(QFile::remove(path) && (!QFile::exists(path + "-wal") || QFile::remove(path + "-wal"))
                && (!QFile::exists(path + "-shm") || QFile::remove(path + "-shm")));
        QCOMPARE(run({"import", "--db", db, first}).first, 0);
        {
            // The inner block destroys the connection object and its query before removeDatabase,
            // which would otherwise complain that the connection is still in use.
            const QString connection = QStringLiteral("newer");
            {
                QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
                raw.setDatabaseName(path);
                QVERIFY(raw.open());
                // Only the version number is raised and the tables stay as they are, so the
                // refusal below can come from nothing but the version check.
                QVERIFY(QSqlQuery(raw).exec(QStringLiteral("UPDATE store_schema SET version = 999")));
                raw.close();
            }
            QSqlDatabase::removeDatabase(connection);
        }
        if (root)
            QVERIFY(::chown(QFile::encodeName(path).constData(), kNobody, kNobody) == 0);
        // With the write permission gone as well there are two reasons to stop, and the version
        // must be the one reported.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        const std::pair<int, QByteArray> tooNew = run({"list", "--db", db});
        QCOMPARE(tooNew.first, 2);
        QVERIFY2(tooNew.second.contains("its schema version 999 is newer than this program's"), tooNew.second);
    }

    void refused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("no time") << QStringList{"list", "--since", "soon"} << "'soon' is no time";
        QTest::newRow("barcode and like")
            << QStringList{"list", "--barcode", "a", "--like", "a%"} << "--barcode or --like";
        QTest::newRow("count by what") << QStringList{"count", "--by", "colour"}
                                       << "--by barcode, scanner, day or hour";
        QTest::newRow("a password in the URL")
            << QStringList{"list", "--db", "postgresql://scan:hunter2@db/stock"} << "a password is not taken";
        // A host that starts with a slash is a directory for local sockets to PostgreSQL's client
        // library, so the connection fails at once without a network or a server. The message has
        // to name the database as it was given.
        QTest::newRow("no server") << QStringList{"count", "--db", "postgresql://scan@/stock?host=/nonexistent"}
                                   << "the records database postgresql://scan@/stock?host=/nonexistent: connection";
        // An existing, readable file without an upload header, so the refusal is about its content
        // and not about a missing file.
        QTest::newRow("not an upload") << QStringList{"import", ORVIX_TEST_DATA "/../tst_orvixctl.cpp"}
                                       << "not an upload";
        QTest::newRow("export without -o") << QStringList{"export"} << "-o FILE is missing";
        QTest::newRow("no such subcommand") << QStringList{"forget"} << "say import, list, count, uploads or export";
        QTest::newRow("a like pattern ending in a backslash")
            << QStringList{"list", "--like", "40%\\"}
            << "--like: the pattern '40%\\' ends in a \\ that escapes nothing";
        QTest::newRow("no rows") << QStringList{"list", "--limit", "0"} << "--limit takes a number of rows, not '0'";
        QTest::newRow("rows that are no number")
            << QStringList{"uploads", "--limit", "many"} << "--limit takes a number of rows, not 'many'";
        QTest::newRow("an upload that is no id")
            << QStringList{"count", "--upload", "x"} << "--upload takes an upload's id, not 'x'";
        // Reading commands must not create a database. SQLite makes a missing file by default, so
        // each of them is tried on a path where there is none, and refused() checks that it is
        // still absent.
        for (const char *command : {"list", "count", "uploads", "export"}) {
            QStringList arguments{command, "--db", "sqlite:" + m_files.filePath("nothing-here.sqlite")};
            // Export also needs its output file, or the missing -o could be what is refused. That
            // file must not appear either.
            if (QByteArray(command) == "export")
                arguments << "-o" << m_files.filePath("nothing.csv");
            QTest::newRow(qPrintable(QStringLiteral("%1 of no database").arg(command)))
                << arguments << "no records database at " + m_files.filePath("nothing-here.sqlite");
        }
    }

    void refused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        // Rows without a database of their own get the shared one, which exists, so a missing
        // database cannot be the reason for their refusal.
        if (!arguments.contains(QStringLiteral("--db")))
            arguments << QStringLiteral("--db") << db();
        const OrvixctlRun run = records(arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(QString::fromUtf8(run.err).contains(message), run.err);
        // The password of the URL row must not be repeated in the error message. The check runs
        // for every row and matters for that one.
        QVERIFY(!run.err.contains("hunter2"));
        // Refused before anything is written, and nothing made.
        QCOMPARE(run.out, QByteArray());
        QVERIFY(!QFile::exists(m_files.filePath("nothing-here.sqlite")));
        QVERIFY(!QFile::exists(m_files.filePath("nothing.csv")));
    }
};

// The commands run as separate processes without windows, so a core application is enough and no
// display is needed. The .moc file is included below because the Q_OBJECT class is defined in this
// source file and not in a header.
QTEST_GUILESS_MAIN(tst_orvixctl_records)
#include "tst_orvixctl_records.moc"
