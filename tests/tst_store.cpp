// The records database on SQLite and on a PostgreSQL server of the test's own, from one table of cases.
#include "fakeuserstore.h"
#include "recorderidentity.h"
#include "recordrow.h"
#include "recordsoutput.h"
#include "recordtime.h"
#include "recordwriter.h"
#include "storeschema.h"
#include "streamrecords.h"
#include "teststores.h"
#include "timefilter.h"
#include "uploadbatch.h"
#include "uploadfacts.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

namespace {

// An upload of a scenario: scanner, records, whether it is complete, the PC's hour, and whether a
// marker record follows its records (a stream of its own with the same records).
struct Step
{
    // The shorthand the tables below use: in records each word is a barcode letter and a number
    // that sets its minute after eight, so "a1 b2" on scanner X is a at 08:01 and b at 08:02 of
    // the same day.
    QByteArray scanner;
    QString records;
    // False has incoming() raise the header's count by one above the records sent, so the verdict
    // finds the upload short.
    bool complete = true;
    // Decides which upload comes before which on the PC's clock. The order of the steps in a list
    // is the order of keeping, and some rows deliberately let the two differ.
    int hour = 0;
    bool marker = false;
};

// Turns a step into what a port would have handed over. All steps use the same port and host, so
// two steps with the same scanner, records and flags give the same stream, whatever their hour.
IncomingUpload incoming(const Step &step)
{
    IncomingUpload upload;
    upload.port = QStringLiteral("COM1");
    const QList<TestRecord> records = testRecords(step.records);
    // The last argument is what the header's count has above the listed records. A marker takes a
    // place in that count although it is kept as no record, so a step with a marker needs the
    // extra one to stay complete; without it the appended marker would be one too many.
    upload.stream = testStream(step.scanner, records, (step.complete ? 0 : 1) + (step.marker ? 1 : 0));
    if (step.marker)
        upload.stream += stamp(24, 5, 17, 9, 0, 0) + kMarker + kEnd;
    // The verdict is drawn from the finished stream, so the marker has to be in it by now. Tests
    // that put another stream into the result afterwards must judge again, or the verdict would
    // speak of the old bytes.
    upload.verdict = judgeUpload(upload.stream);
    upload.pcTime = testPcTime(step.hour);
    upload.host = QStringLiteral("cradle-pc");
    return upload;
}

// Puts the counts into one line to compare with, such as "a=2 b=1". The parts are sorted here, so
// a test does not depend on the order in which the store returns its groups.
QString countsText(const std::vector<Quantity> &quantities)
{
    QStringList parts;
    for (const Quantity &q : quantities)
        parts << QStringLiteral("%1=%2").arg(q.key).arg(q.quantity);
    parts.sort();
    return parts.join(QLatin1Char(' '));
}

// Lists the barcodes in the order the store gives the records, repeats of a barcode included.
// Where a failure is possible or expected, pass read: after a failed read the list holds what was
// delivered before the failure.
QStringList barcodesOf(const RecordStore &store, const RecordFilter &filter, Outcome *read = nullptr)
{
    QStringList listed;
    // The callback's comma expression appends the barcode and then yields true, which asks for the
    // next record. The outcome is taken apart from the list, as the rows alone do not tell an
    // early end from the last row.
    const Outcome outcome =
        store.forEachRecord(filter, [&](const StoredRecord &r) { return listed << r.barcode, true; });
    if (read)
        *read = outcome;
    return listed;
}

// A connection alone, without the store's migrations: the database as another program left it.
class RawDatabase
{
public:
    // The name is the key of the connection in Qt's registry, and adding a second connection under
    // a name in use replaces the first. A test that holds two of these at once has to give them
    // different names; they must not clash with a store's connection either.
    explicit RawDatabase(const StoreLocation &location, const QString &name = QStringLiteral("raw"))
        : m_name(name)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(
            location.backend == StoreBackend::Sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), m_name);
        if (location.backend == StoreBackend::Sqlite) {
            db.setDatabaseName(location.path);
        } else {
            db.setHostName(location.host);
            db.setUserName(location.user);
            db.setDatabaseName(location.database);
        }
        db.open();
        // The wrapper lets the schema functions run on this connection just as on a store's,
        // without a store being opened, which would bring the schema up to date.
        m_sql = std::make_unique<StoreSql>(db, location.backend, location.display());
    }
    ~RawDatabase()
    {
        // Qt wants no handle left on a connection when it is removed, so the wrapper built on it
        // goes first. The lookup below is a temporary that is gone before removeDatabase runs.
        m_sql.reset();
        // The false keeps the lookup from opening the connection again just to close it.
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    // Looks the connection up by its name on each call instead of keeping a handle as a member,
    // which would still be alive when the destructor removes the connection.
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
    const StoreSql &sql() const { return *m_sql; }
    // Runs one statement and tells whether it worked. The database's message goes to the test's
    // log, so that a failing QVERIFY around the call can be understood.
    bool exec(const QString &statement) const
    {
        QSqlQuery query(db());
        if (query.exec(statement))
            return true;
        qWarning("%s: %s", qPrintable(statement), qPrintable(query.lastError().text()));
        return false;
    }

private:
    QString m_name;
    std::unique_ptr<StoreSql> m_sql;
};

} // namespace

// QTest keeps the cells of its data tables as QVariants, so the types used in addColumn and QFETCH
// are made known to the meta type system. The macro has to stand at file scope, outside the
// anonymous namespace, even for Step, which is declared in it.
Q_DECLARE_METATYPE(StoreBackend)
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(RecordFilter)
Q_DECLARE_METATYPE(CountBy)
Q_DECLARE_METATYPE(Failure::Kind)

class tst_store : public QObject
{
    Q_OBJECT

    PrivateHome m_home;
    // Declared after m_home, so the databases are set up with the private home in place and are
    // torn down before it goes.
    TestDatabases m_databases;

    // Opens the store of a URL, which also brings its schema to the latest version, and gives null
    // after logging the reason. Callers check the pointer with QVERIFY; tests that expect a
    // refusal call m_databases.open() themselves to look at the failure.
    std::unique_ptr<RecordStore> openUrl(const QString &url)
    {
        Result<std::unique_ptr<RecordStore>> store = m_databases.open(url);
        if (!store.ok()) {
            qWarning("%s", qPrintable(store.failure().message()));
            return nullptr;
        }
        return std::move(store.value());
    }
    // A database of its own for each call, so the rows of a data table do not see each other's
    // uploads. Tests that open the same database more than once keep the URL from freshUrl() and
    // use openUrl().
    std::unique_ptr<RecordStore> fresh(StoreBackend backend) { return openUrl(m_databases.freshUrl(backend)); }

private slots:
    // QTest runs this before the tests, and when it fails none of them runs, so a server that does
    // not start is reported once with its reason rather than by each row.
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_databases.start(&error), qPrintable(error));
    }

    // The rule under test: an upload that begins with the whole of its scanner's previous upload
    // repeats that many records, and a repeat does not count again. For "a1 b2" and then "a1 b2
    // c3" the second has 2 repeats, so a, b and c count once each. If only a part agrees, as with
    // "a1 b2" and then "a1 c3", nothing is a repeat and a counts twice.
    void repeatRule_data()
    {
        // The columns have to be declared before the first row, and each row must stream its
        // values in this order and with these types.
        QTest::addColumn<StoreBackend>("backend");
        QTest::addColumn<QList<Step>>("steps");
        // Taken when the upload goes in; a later arrival can change the marks of those already
        // kept. With "a1 b2 c3" of hour 2 kept first and "a1 b2" of hour 1 second, both report 0,
        // yet a and b end up counted once: the later upload's first two have become repeats.
        QTest::addColumn<QList<int>>("repeats");           // per upload, as each was kept
        // Complete uploads alone count here, so an incomplete one must not use up a record.
        // Between "a1 b2" and "a1 b2 c3 d4", an incomplete "a1 b2 c3" leaves the last upload at 2
        // repeats and not 3; otherwise c would be missing from these counts.
        QTest::addColumn<QString>("counts");               // by barcode, of what counts
        // An incomplete upload adds only what no complete one has. In the row with an incomplete
        // upload in between, c still counts once, since the partial's c is covered by the complete
        // upload after it; in the row where the next one does not begin with it, a and b appear
        // here and not in counts.
        QTest::addColumn<QString>("countsWithIncomplete"); // the same with incomplete uploads
        // Fewer than the steps where a stream arrives twice: the same bytes are one upload with
        // two tries, even at another hour.
        QTest::addColumn<int>("uploads");
        onEachBackend([](StoreBackend backend, const char *name) {
            // A lambda with a deduced return type would return the QTestData by value, and it
            // cannot be copied. Hence the address, which each row dereferences to stream its cells
            // in. The name begins with the back end, so a failure tells which database it came
            // from.
            const auto row = [&](const char *what) {
                return &QTest::newRow(qPrintable(QStringLiteral("%1/%2").arg(name, what)));
            };
            *row("not erased") << backend << QList<Step>{{"X", "a1 b2", true, 1}, {"X", "a1 b2 c3", true, 2}}
                               << QList<int>{0, 2} << "a=1 b=1 c=1"
                               << "a=1 b=1 c=1" << 2;
            *row("erased") << backend << QList<Step>{{"X", "a1 b2", true, 1}, {"X", "c3", true, 2}} << QList<int>{0, 0}
                           << "a=1 b=1 c=1"
                           << "a=1 b=1 c=1" << 2;
            *row("erased, the same barcodes scanned again")
                << backend << QList<Step>{{"X", "a1 b2", true, 1}, {"X", "a5 b6", true, 2}} << QList<int>{0, 0}
                << "a=2 b=2"
                << "a=2 b=2" << 2;
            *row("a different scanner") << backend << QList<Step>{{"X", "a1 b2", true, 1}, {"Y", "a1 b2 c3", true, 2}}
                                        << QList<int>{0, 0} << "a=2 b=2 c=1"
                                        << "a=2 b=2 c=1" << 2;
            // The upload holds exactly the previous one's records (a marker makes it a stream of its own).
            *row("exactly the previous upload's records")
                << backend << QList<Step>{{"X", "a1 b2", true, 1}, {"X", "a1 b2", true, 2, true}} << QList<int>{0, 2}
                << "a=1 b=1"
                << "a=1 b=1" << 2;
            *row("an incomplete upload in between")
                << backend
                << QList<Step>{{"X", "a1 b2", true, 1}, {"X", "a1 b2 c3", false, 2}, {"X", "a1 b2 c3 d4", true, 3}}
                << QList<int>{0, 2, 2} << "a=1 b=1 c=1 d=1"
                << "a=1 b=1 c=1 d=1" << 3;
            *row("an incomplete upload the next one does not begin with")
                << backend << QList<Step>{{"X", "a1 b2", false, 1}, {"X", "c3", true, 2}} << QList<int>{0, 0} << "c=1"
                << "a=1 b=1 c=1" << 2;
            *row("a partial kept after its complete re-upload")
                << backend << QList<Step>{{"X", "a1 b2 c3 d4", true, 3}, {"X", "a1 b2 c3", false, 2}}
                << QList<int>{0, 3} << "a=1 b=1 c=1 d=1"
                << "a=1 b=1 c=1 d=1" << 2;
            *row("only a part of the previous upload")
                << backend << QList<Step>{{"X", "a1 b2", true, 1}, {"X", "a1 c3", true, 2}} << QList<int>{0, 0}
                << "a=2 b=1 c=1"
                << "a=2 b=1 c=1" << 2;
            *row("not erased twice") << backend
                                     << QList<Step>{{"X", "a1", true, 1},
                                                    {"X", "a1 b2", true, 2},
                                                    {"X", "a1 b2 c3", true, 3}}
                                     << QList<int>{0, 1, 2} << "a=1 b=1 c=1"
                                     << "a=1 b=1 c=1" << 3;
            *row("the same stream twice is one upload")
                << backend << QList<Step>{{"X", "a1 b2", true, 1}, {"X", "a1 b2", true, 2}} << QList<int>{0, 0}
                << "a=1 b=1"
                << "a=1 b=1" << 1;
            *row("the later upload kept first")
                << backend << QList<Step>{{"X", "a1 b2 c3", true, 2}, {"X", "a1 b2", true, 1}} << QList<int>{0, 0}
                << "a=1 b=1 c=1"
                << "a=1 b=1 c=1" << 2;
            *row("an older upload kept between two")
                << backend << QList<Step>{{"X", "a1", true, 1}, {"X", "a1 b2 c3", true, 3}, {"X", "a1 b2", true, 2}}
                << QList<int>{0, 1, 1} << "a=1 b=1 c=1"
                << "a=1 b=1 c=1" << 3;
        });
    }

    void repeatRule()
    {
        QFETCH(StoreBackend, backend);
        QFETCH(QList<Step>, steps);
        QFETCH(QList<int>, repeats);
        QFETCH(QString, counts);
        QFETCH(QString, countsWithIncomplete);
        QFETCH(int, uploads);
        // Each row starts from an empty database, so the counts are those of its own steps.
        std::unique_ptr<RecordStore> store = fresh(backend);
        QVERIFY(store);
        for (int i = 0; i < steps.size(); ++i) {
            // Goes in the order of the list, which is not always the order of the hours, and looks
            // at the repeats at once, before the next upload can change them.
            const Result<IngestResult> result = store->ingest(incoming(steps[i]));
            QVERIFY_OK(result);
            QCOMPARE(result.value().repeats, repeats[i]);
        }
        // A filter left as it is takes in neither repeats nor incomplete uploads, which is what
        // "counts" means in the table.
        const Result<std::vector<Quantity>> quantities = store->count({}, CountBy::Barcode);
        QVERIFY_OK(quantities);
        QCOMPARE(countsText(quantities.value()), counts);
        RecordFilter withIncomplete;
        withIncomplete.withIncomplete = true;
        QCOMPARE(countsText(store->count(withIncomplete, CountBy::Barcode).value()), countsWithIncomplete);
        const Result<std::vector<StoredUpload>> kept = store->uploads({});
        QVERIFY_OK(kept);
        QCOMPARE(int(kept.value().size()), uploads);
        // Each step is either an upload of its own with one try or another try of one already
        // kept, so the tries over all uploads add up to the number of steps. For the same stream
        // twice that is one upload with 2 tries.
        int tries = 0;
        for (const StoredUpload &upload : kept.value())
            tries += upload.tries;
        QCOMPARE(tries, int(steps.size()));
    }

    // Needs no more than the back end: one row for each, named after it.
    void anotherTryAddsNoRecords_data()
    {
        QTest::addColumn<StoreBackend>("backend");
        onEachBackend([](StoreBackend backend, const char *name) { QTest::newRow(name) << backend; });
    }

    // Importing the same files again changes nothing but the tries.
    void anotherTryAddsNoRecords()
    {
        QFETCH(StoreBackend, backend);
        std::unique_ptr<RecordStore> store = fresh(backend);
        QVERIFY(store);
        // Not const, as the same upload is sent three times and the third time with another port
        // and PC time. The stream stays as it is, and the stream is what makes an upload the same.
        IncomingUpload upload = incoming({"X", "a1 b2", true, 1});
        const Result<IngestResult> first = store->ingest(upload);
        QVERIFY_OK(first);
        QVERIFY(!first.value().anotherTry);
        // The second result is compared with this first one by its id, so another try has to lead
        // to the upload already kept and not to a new one.
        QCOMPARE(first.value().records, 2);
        const Result<IngestResult> second = store->ingest(upload);
        QVERIFY_OK(second);
        QVERIFY(second.value().anotherTry);
        QCOMPARE(second.value().uploadId, first.value().uploadId);
        QCOMPARE(barcodesOf(*store, {}).size(), 2);
        // What surrounds the stream may differ between tries, for instance when the scanner sits
        // in another cradle. That must make neither a new upload nor change the one kept.
        upload.port = QStringLiteral("COM2");
        upload.pcTime = testPcTime(3);
        QVERIFY_OK(store->ingest(upload));
        const Result<std::vector<StoredUpload>> kept = store->uploads({});
        QCOMPARE(kept.value().size(), size_t(1));
        // Three arrivals, one upload. The port remains that of the first arrival, COM1, although
        // the last came over COM2.
        QCOMPARE(kept.value()[0].tries, 3);
        QCOMPARE(kept.value()[0].port, QStringLiteral("COM1"));
    }

    // The rows ask for parts of one fixed stock that filters() keeps: X with a, then X with a b c
    // where a is a repeat, an incomplete upload with z, and Y with q and r. The listing goes by
    // the records' times, so r, which takes its upload's noon, comes last.
    void filters_data()
    {
        QTest::addColumn<StoreBackend>("backend");
        QTest::addColumn<RecordFilter>("filter");
        QTest::addColumn<QString>("barcodes"); // listed, in order
        onEachBackend([](StoreBackend backend, const char *name) {
            const auto row = [&](const char *what) {
                return &QTest::newRow(qPrintable(QStringLiteral("%1/%2").arg(name, what)));
            };
            // One filter serves all the rows, since streaming it into a row stores a copy. It is
            // reset before each row that sets something, or the criteria of the row before would
            // narrow the next one as well.
            RecordFilter f;
            *row("every counted record") << backend << f << "a b c q r";
            f = {};
            f.scanner = QStringLiteral("Y");
            *row("one scanner") << backend << f << "q r";
            f = {};
            // Z has sent nothing. A scanner in the list without records neither adds rows nor
            // empties the result.
            f.anyOf = QStringList{QStringLiteral("Y"), QStringLiteral("Z")};
            *row("any of some scanners") << backend << f << "q r";
            f = {};
            f.barcode = QStringLiteral("b");
            *row("one barcode") << backend << f << "b";
            f = {};
            // A percent sign on both sides finds q anywhere in the barcode; the pattern has to
            // match the whole barcode. What the other pattern characters mean is tested in like().
            f.like = QStringLiteral("%q%");
            *row("like") << backend << f << "q";
            f = {};
            // The range takes b at 08:02 and c at 08:03, and leaves out a at 08:01 and q at 08:05.
            // The next two rows put a bound exactly on c's time.
            f.since = QStringLiteral("2024-05-17T08:02:00");
            f.until = QStringLiteral("2024-05-17T08:04:00");
            *row("since and until") << backend << f << "b c";
            // Since takes its second in, until leaves it out.
            f = {};
            f.since = QStringLiteral("2024-05-17T08:03:00");
            *row("since at the boundary") << backend << f << "c q r";
            f = {};
            f.until = QStringLiteral("2024-05-17T08:03:00");
            *row("until at the boundary") << backend << f << "a b";
            f = {};
            // The first a stems from the upload of hour 1, the second from that of hour 2, which
            // begins with it. Without this flag the second is left out.
            f.withRepeats = true;
            *row("with repeats") << backend << f << "a a b c q r";
            f = {};
            // Brings in z of the upload cut short. Its own time, not its upload's, puts it between
            // q and r.
            f.withIncomplete = true;
            *row("with incomplete") << backend << f << "a b c q z r";
            f = {};
            // The scans with a valid time are all from shortly after eight, so only a record that
            // goes by its upload's time of noon can lie behind this bound.
            f.since = QStringLiteral("2024-05-17T10:00:00");
            // r carries no valid time: its upload's local time stands in.
            *row("no scan time: the upload's") << backend << f << "r";
        });
    }

    void filters()
    {
        QFETCH(StoreBackend, backend);
        QFETCH(RecordFilter, filter);
        QFETCH(QString, barcodes);
        std::unique_ptr<RecordStore> store = fresh(backend);
        QVERIFY(store);
        // The hours rise, so the second upload finds the first before it and marks a as a repeat.
        // The incomplete one does not change what counts.
        for (const Step &step : QList<Step>{{"X", "a1", true, 1}, {"X", "a1 b2 c3", true, 2}, {"X", "z9", false, 3}})
            QVERIFY_OK(store->ingest(incoming(step)));
        // Only the port, the host and the scaffold are used from here; stream, verdict and time
        // are replaced below, since one of the records needs a stamp that is no valid time.
        IncomingUpload other = incoming({"Y", "q5", true, 4});
        // r was scanned with a clock that was never set: month 0.
        other.stream =
            "\x02Y       00002" + stamp(24, 5, 17, 8, 5, 0) + "Bq" + kEnd + stamp(0, 0, 0, 0, 0, 0) + "Br" + kEnd;
        // The verdict still belonged to the stream with q alone. The new header announces 2
        // records.
        other.verdict = judgeUpload(other.stream);
        // Noon in the local zone, written out, because a row filters on this very time: r has to
        // lie after 10:00 wherever the test runs.
        other.pcTime = QDateTime(QDate(2024, 5, 17), QTime(12, 0), Qt::LocalTime);
        // A check on the test's own stream. If its header did not fit its records, q and r would
        // be missing from nearly all rows and the filters would seem to be at fault.
        QVERIFY(other.verdict.complete());
        QVERIFY_OK(store->ingest(other));

        Outcome read = Outcome::success();
        const QStringList listed = barcodesOf(*store, filter, &read);
        QVERIFY_OK(read);
        // Compared unsorted, so the order of the listing is tested along with the choice of
        // records.
        QCOMPARE(listed.join(QLatin1Char(' ')), barcodes);
    }

    // Groups over three records of X at 08:01 to 08:03 on one day and one of Y on the next. The
    // keys are beginnings of the ISO time: the first 10 characters for a day, the first 13 for an
    // hour.
    void countBy_data()
    {
        QTest::addColumn<StoreBackend>("backend");
        QTest::addColumn<CountBy>("by");
        QTest::addColumn<QString>("counts");
        onEachBackend([](StoreBackend backend, const char *name) {
            const auto row = [&](const char *what) {
                return &QTest::newRow(qPrintable(QStringLiteral("%1/%2").arg(name, what)));
            };
            *row("scanner") << backend << CountBy::Scanner << "X=3 Y=1";
            *row("day") << backend << CountBy::Day << "2024-05-17=3 2024-05-18=1";
            *row("hour") << backend << CountBy::Hour << "2024-05-17T08=3 2024-05-18T23=1";
        });
    }

    // Keeps the four records and groups them by the row's key. The record of Y lies on 23:59:59,
    // where rounding or an end bound off by a second would move it into the next hour and day.
    void countBy()
    {
        QFETCH(StoreBackend, backend);
        QFETCH(CountBy, by);
        QFETCH(QString, counts);
        std::unique_ptr<RecordStore> store = fresh(backend);
        QVERIFY(store);
        QVERIFY_OK(store->ingest(incoming({"X", "a1 b2 c3", true, 1})));
        // Made without records, as its stream is put together below with a date and seconds that a
        // step cannot express.
        IncomingUpload next = incoming({"Y", "", true, 2});
        // The last second of a day and of an hour.
        next.stream = "\x02Y       00001" + stamp(24, 5, 18, 23, 59, 59) + "Ba" + kEnd;
        next.verdict = judgeUpload(next.stream);
        QVERIFY_OK(store->ingest(next));
        const Result<std::vector<Quantity>> quantities = store->count({}, by);
        QVERIFY_OK(quantities);
        QCOMPARE(countsText(quantities.value()), counts);
    }

    // One meaning of a LIKE pattern on both back ends: % any run, _ one character, \ the next as it is.
    void like_data()
    {
        // The patterns are C++ literals, so each backslash in them is written twice: "A\\%B"
        // reaches the store as A, backslash, percent sign, B, and matches only the barcode with a
        // real percent sign in it.
        QTest::addColumn<StoreBackend>("backend");
        QTest::addColumn<QString>("pattern");
        // The underscore row has no AB, as the underscore stands for exactly one character and not
        // for none. That "a%" finds only "a%b" needs care on SQLite, whose own LIKE ignores the
        // case of ASCII letters.
        QTest::addColumn<QString>("barcodes"); // matched, sorted; "refused" when the pattern is
        onEachBackend([](StoreBackend backend, const char *name) {
            const auto row = [&](const char *what) {
                return &QTest::newRow(qPrintable(QStringLiteral("%1/%2").arg(name, what)));
            };
            *row("any run") << backend << "A%B"
                            << "A%B AB A\\B A_B AxB";
            *row("a percent sign") << backend << "A\\%B"
                                   << "A%B";
            *row("one character") << backend << "A_B"
                                  << "A%B A\\B A_B AxB";
            *row("an underscore") << backend << "A\\_B"
                                  << "A_B";
            *row("a backslash") << backend << "A\\\\B"
                                << "A\\B";
            *row("an escaped letter is the letter") << backend << "A\\xB"
                                                    << "AxB";
            *row("case counts") << backend << "a%"
                                << "a%b";
            *row("a non-ASCII character is one") << backend << "_"
                                                 << "\u00fc";
            *row("a backslash that escapes nothing") << backend << "%\\"
                                                     << "refused";
        });
    }

    void like()
    {
        QFETCH(StoreBackend, backend);
        QFETCH(QString, pattern);
        QFETCH(QString, barcodes);
        std::unique_ptr<RecordStore> store = fresh(backend);
        QVERIFY(store);
        // The header is the byte 2, the scanner's name filled up to eight characters and a count
        // of five digits, which has to be the number of barcodes below. A name that starts with a
        // hex digit would need its literal split, or the escape would swallow the letter.
        QByteArray stream = "\x02L       00007";
        // The last barcode is one character of two UTF-8 bytes. It must match a single underscore
        // on both databases, which shows that characters are compared and not bytes.
        for (const char *barcode : {"A%B", "A\\B", "AxB", "A_B", "AB", "a%b", "\xc3\xbc"})
            stream += stamp(24, 5, 17, 8, 0, 0) + 'B' + barcode + kEnd;
        IncomingUpload upload;
        upload.stream = stream;
        upload.verdict = judgeUpload(stream);
        QVERIFY_OK(store->ingest(upload));
        RecordFilter filter;
        filter.like = pattern;
        Outcome read = Outcome::success();
        QStringList found = barcodesOf(*store, filter, &read);
        // A pattern that ends in a lone backslash is refused before a record is delivered: the
        // read fails as Refused, says why, and the list stays empty. It is not taken as a pattern
        // without matches.
        if (barcodes == QLatin1String("refused")) {
            QVERIFY(!read.ok());
            QCOMPARE(read.failure().kind, Failure::Kind::Refused);
            QVERIFY2(read.failure().text.contains(QStringLiteral("escapes nothing")), qPrintable(read.failure().text));
            QVERIFY(found.isEmpty());
            return;
        }
        QVERIFY_OK(read);
        // All the records carry the same time, so their order says nothing here and the found ones
        // are sorted. The expected lists are in the order of the character codes, percent sign
        // before letters and underscore before x.
        found.sort();
        QCOMPARE(found.join(QLatin1Char(' ')), barcodes);
    }

    // The text column reads as the scanner meant it, the record's bytes stay as they came, and a
    // barcode is found as the user types it.
    void texts_data()
    {
        QTest::addColumn<StoreBackend>("backend");
        // Some of these literals are split before an e, since a hex escape takes in all hex digits
        // that follow it: \x9f and e written together would be one escape.
        QTest::addColumn<QByteArray>("data");
        // Bytes that are valid UTF-8 are read as such, others one by one as Latin-1. A NUL is kept
        // as U+FFFD, and the real bytes of U+FFFD are therefore read as three Latin-1 characters.
        // So a U+FFFD in the column stands for a NUL and for nothing else.
        QTest::addColumn<QString>("text");  // as stored and found
        // Differs from the stored text for a NUL only: the column holds x, U+FFFD, y, and the
        // records show x, NUL, y again.
        QTest::addColumn<QString>("shown"); // as the records show it
        onEachBackend([](StoreBackend backend, const char *name) {
            const auto row = [&](const char *what) {
                return &QTest::newRow(qPrintable(QStringLiteral("%1/%2").arg(name, what)));
            };
            *row("ASCII") << backend << QByteArray("4006381333931") << "4006381333931"
                          << "4006381333931";
            *row("UTF-8") << backend
                          << QByteArray("Gr\xc3\xbc\xc3\x9f"
                                        "e\xe2\x82\xac")
                          << "Grüße€"
                          << "Grüße€";
            *row("8-bit: each byte its Latin-1 character") << backend
                                                           << QByteArray("Gr\xfc\xdf"
                                                                         "e")
                                                           << "Grüße"
                                                           << "Grüße";
            *row("NUL") << backend << QByteArray("x\0y", 3) << "x\uFFFDy" << QString::fromUtf16(u"x\u0000y", 3);
            *row("the bytes of U+FFFD are no NUL")
                << backend << QByteArray("\xef\xbf\xbd") << QString::fromLatin1("\xef\xbf\xbd")
                << QString::fromLatin1("\xef\xbf\xbd");
            *row("an escape sequence") << backend << QByteArray("\x1b[31mX\x07") << "\x1b[31mX\x07"
                                       << "\x1b[31mX\x07";
        });
    }

    void texts()
    {
        QFETCH(StoreBackend, backend);
        QFETCH(QByteArray, data);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        std::unique_ptr<RecordStore> store = fresh(backend);
        QVERIFY(store);
        // A record as the scanner sends it: six time characters, one lead character, then the
        // data. The end mark belongs to the stream and is not part of these bytes.
        const QByteArray raw = stamp(24, 5, 17, 8, 0, 0) + 'B' + data;
        IncomingUpload upload;
        upload.stream = "\x02T       00001" + raw + kEnd;
        upload.verdict = judgeUpload(upload.stream);
        QVERIFY_OK(store->ingest(upload));
        QCOMPARE(textOfBytes(data), text);
        RecordFilter filter;
        // The search goes by the stored form of the text, so the barcode with a NUL is found
        // through its U+FFFD, while the result is in the shown form.
        filter.barcode = text;
        const QStringList found = barcodesOf(*store, filter);
        QCOMPARE(found, QStringList{shown});
        QCOMPARE(store->count({}, CountBy::Barcode).value().front().key, shown);
        QSqlQuery query(store->database());
        // Reads the table past the store, to see what is really in its columns.
        QVERIFY(query.exec(QStringLiteral("SELECT time, lead, barcode, raw FROM records")));
        QVERIFY(query.next());
        QCOMPARE(query.value(2).toString(), text);
        // A row does not hold the record in one piece. It is put together again from the time, the
        // lead character and the text's UTF-8 bytes, or from the raw column where those would not
        // give the bytes back. For the Latin-1 case the text's ü is C3 BC in UTF-8 but came as FC,
        // so there the raw column is needed.
        QCOMPARE(rawOfRow(query.value(0).toLongLong(), query.value(1).toInt(), query.value(2).toString().toUtf8(),
                          query.value(3).toByteArray()),
                 raw);
        // The bytes are kept apart only when the text is not them.
        QCOMPARE(query.value(3).isNull(), textIsBytes(data));
    }

    // The form travels as an int, as RowsForm is not among the types declared for QVariant above;
    // listing() casts it back.
    void listing_data()
    {
        QTest::addColumn<StoreBackend>("backend");
        QTest::addColumn<int>("form");
        onEachBackend([](StoreBackend backend, const char *name) {
            for (const auto &[form, what] : {std::pair{RowsForm::Text, "text"}, std::pair{RowsForm::Csv, "CSV"},
                                             std::pair{RowsForm::Json, "JSON"}})
                QTest::newRow(qPrintable(QStringLiteral("%1/%2").arg(name, what))) << backend << int(form);
        });
    }

    // The listing, read through the database's own library, is the records as the store gives
    // them written cell by cell: scanner text, NUL, UTF-8 and 8-bit data, no clock, offsets.
    void listing()
    {
        QFETCH(StoreBackend, backend);
        QFETCH(int, form);
        std::unique_ptr<RecordStore> store = fresh(backend);
        QVERIFY(store);
        // The name is an escape sequence, X, a BEL and a space, which makes exactly the eight
        // characters of the field. The count of 7 is the six barcodes below and the record without
        // a clock.
        QByteArray stream = "\x02\x1b[31mX\x07 00007";
        for (const QByteArray &barcode :
             {QByteArray("\x1b]0;pwned\x07"), QByteArray("a\tb,\"c\""), QByteArray("x\0y", 3),
              QByteArray("Gr\xc3\xbc\xc3\x9f"
                         "e\xe2\x82\xac"),
              QByteArray("Gr\xfc\xdf"
                         "e"),
              QByteArray("=1+2")})
            stream += stamp(24, 5, 17, 8, 1, stream.count(",\r")) + 'B' + barcode + kEnd;
        // The seventh record has no valid time, so its scan time has to come out as a missing
        // value in each form, while it is still sorted by its upload's time.
        stream += stamp(0, 0, 0, 0, 0, 0) + "Bno clock" + kEnd;
        IncomingUpload upload;
        upload.stream = stream;
        upload.verdict = judgeUpload(stream);
        // An offset of five hours west, so the upload time shows an offset other than that of the
        // second upload and other than Z.
        upload.pcTime = QDateTime(QDate(2024, 5, 17), QTime(9, 0), QTimeZone(-5 * 3600));
        QVERIFY_OK(store->ingest(upload));
        // Two rows of an incomplete upload, which the filter below lets in, so that the fast path
        // has more than one upload to write.
        QVERIFY_OK(store->ingest(incoming({"X", "a1 b2", false, 1})));
        RecordFilter filter;
        filter.withIncomplete = true;
        filter.withRepeats = true;
        QByteArray fast;
        // The fast way writes whole rows straight from the database. What it gives has to be the
        // same, byte for byte, as the slow way below, so a change to the one needs the same change
        // in the other.
        QVERIFY_OK(writeRecordRows(*store, filter, RowsForm(form), [&](const QByteArray &bytes) { fast += bytes; }));
        QByteArray cellByCell;
        // The column names and their order are those the fast way writes; they have to be changed
        // together with it.
        RowsWriter writer(RowsForm(form),
                          {QStringLiteral("scan_time"), QStringLiteral("scanner"), QStringLiteral("barcode"),
                           QStringLiteral("upload_time"), QStringLiteral("upload_id")},
                          [&](const QByteArray &bytes) { cellByCell += bytes; });
        int rows = 0;
        QVERIFY_OK(store->forEachRecord(filter, [&](const StoredRecord &record) {
            // A null scan time becomes a null QVariant and not an empty string, which a form such
            // as JSON writes differently.
            writer.row({{record.scanTime.isNull() ? QVariant() : QVariant(record.scanTime)},
                        {record.scanner, true},
                        {record.barcode, true},
                        {record.uploadTime},
                        {record.uploadId}});
            return ++rows, true;
        }));
        writer.finish();
        // The 7 records of the first stream and the 2 of the second. Without this check two empty
        // outputs would also be equal.
        QCOMPARE(rows, 9);
        QCOMPARE(fast, cellByCell);
        QByteArray first;
        // The last argument limits the number of rows.
        QVERIFY_OK(writeRecordRows(
            *store, filter, RowsForm(form), [&](const QByteArray &bytes) { first += bytes; }, 2));
        // Counts rows by something each has exactly once: in JSON the key upload_id, in the other
        // forms the scan time, as a column name there would stand in a heading only. The first
        // rows by time are all of 08:01 with seconds below ten.
        QCOMPARE(first.count(form == int(RowsForm::Json) ? "upload_id" : "T08:01:0"), 2);
    }

    void migrations_data()
    {
        QTest::addColumn<StoreBackend>("backend");
        QTest::addColumn<int>("from"); // 0: an empty database
        onEachBackend([](StoreBackend backend, const char *name) {
            // One row for each version before the latest, and 0 for none at all. A new schema
            // version thus gets its test by raising kLatestVersion; only tables or columns that a
            // seed needs have to be added in migrations().
            for (int from = 0; from < storeschema::kLatestVersion; ++from)
                QTest::newRow(qPrintable(QStringLiteral("%1/from %2").arg(name).arg(from))) << backend << from;
        });
    }

    // What an earlier version kept is there after the migration, as this version keeps it, and
    // the store works on.
    void migrations()
    {
        QFETCH(StoreBackend, backend);
        QFETCH(int, from);
        const QString url = m_databases.freshUrl(backend);
        if (backend == StoreBackend::Sqlite) {
            // An empty file, as a first run may leave it.
            QFile empty(m_databases.location(url).path);
            // Opening for writing creates the file with no bytes in it. The store has to take it
            // as a new database and not as something foreign.
            QVERIFY(empty.open(QIODevice::WriteOnly));
        }
        // Two uploads of scanner OLD, the second not erased after the first; UTF-8 read as Latin-1.
        const QByteArray first = stamp(24, 1, 1, 8, 0, 0) + "BGr\xc3\xbc\xc3\x9f";
        // A record without a valid time: its scan_time is NULL in the seed, and its record_time is
        // the local time of its upload.
        const QByteArray second = stamp(0, 0, 0, 0, 0, 0) + "Bnew";
        if (from > 0) {
            RawDatabase raw(m_databases.location(url));
            // Builds the schema just as far as the version under test, on a connection that does
            // not migrate by itself, so the seed goes into tables as that version had them.
            QVERIFY_OK(storeschema::apply(raw.sql(), 0, from));
            // Bytes are written as a literal, x'..' in SQLite and '\x..' in PostgreSQL, with the
            // hex digits put in for the placeholder.
            const QString blob = backend == StoreBackend::Sqlite ? QStringLiteral("x'%1'") : QStringLiteral("'\\x%1'");
            // The digests are real ones over the records and their number, as a later upload is
            // compared with them. The digests of the streams are mere placeholders, different from
            // each other.
            QVERIFY(raw.exec(
                QStringLiteral(
                    "INSERT INTO uploads (id, machine_id, port, host, pc_time_utc, pc_utc_offset, pc_time_local, "
                    "attempt,"
                    " header_count, arrived, complete, stream_sha256, record_count, records_sha256) VALUES"
                    " (1, 'OLD', 'COM1', 'pc', '2024-01-01T09:00:00Z', 3600, '2024-01-01T10:00:00', 1, 1, 1, 1, 's1', "
                    "1,"
                    " '%1'), (2, 'OLD', 'COM1', 'pc', '2024-01-02T09:00:00Z', 3600, '2024-01-02T10:00:00', 1, 2, 2, 1,"
                    " 's2', 2, '%2')")
                    .arg(QString::fromLatin1(recordsDigest(std::vector<QByteArray>{first}, 1)),
                         QString::fromLatin1(recordsDigest(std::vector<QByteArray>{first, second}, 2)))));
            // The old form keeps the whole record in raw and the barcode as Latin-1 text; mid(7)
            // drops the six time characters and the lead character. The second upload's first
            // record points to upload 1 as the one it repeats.
            QVERIFY(raw.exec(
                QStringLiteral(
                    "INSERT INTO records (upload_id, position, raw, barcode, scan_time, record_time, repeat_of)"
                    " VALUES (1, 0, %1, '%2', '2024-01-01T08:00:00', '2024-01-01T08:00:00', NULL),"
                    " (2, 0, %1, '%2', '2024-01-01T08:00:00', '2024-01-01T08:00:00', 1),"
                    " (2, 1, %3, 'new', NULL, '2024-01-02T10:00:00', NULL)")
                    .arg(blob.arg(QString::fromLatin1(first.toHex())), QString::fromLatin1(first.mid(7)),
                         blob.arg(QString::fromLatin1(second.toHex())))));
            // The table of tries exists from version 2 on. Its row gives upload 2 a second try,
            // which has to survive the migration; from version 1 it has only its first.
            if (from >= 2)
                QVERIFY(raw.exec(QStringLiteral("INSERT INTO upload_tries (upload_id, port, host, pc_time_utc,"
                                                " pc_utc_offset, attempt) VALUES (2, 'COM2', 'pc',"
                                                " '2024-01-03T09:00:00Z', 0, 1)")));
        }
        // The raw connection was closed at the end of the block above. Opening the store is what
        // runs the migrations.
        std::unique_ptr<RecordStore> store = openUrl(url);
        QVERIFY(store);
        QCOMPARE(storeschema::version(store->sql()).value(), storeschema::kLatestVersion);
        if (from > 0) {
            RecordFilter all;
            // Upload 2's first record is a repeat and would otherwise be left out of the list.
            all.withRepeats = true;
            QStringList seen;
            QVERIFY_OK(store->forEachRecord(all, [&](const StoredRecord &r) {
                seen << QStringLiteral("%1 %2 %3 %4").arg(r.scanTime, r.barcode, r.uploadTime).arg(r.repeat);
                return true;
            }));
            // The barcode now reads as the UTF-8 it was, and the offset of 3600 seconds shows as
            // +01:00. The third line starts with a space because the missing scan time is an empty
            // string; the last figure is the repeat mark.
            QCOMPARE(seen, (QStringList{QStringLiteral("2024-01-01T08:00:00 Grüß 2024-01-01T10:00:00+01:00 0"),
                                        QStringLiteral("2024-01-01T08:00:00 Grüß 2024-01-02T10:00:00+01:00 1"),
                                        QStringLiteral(" new 2024-01-02T10:00:00+01:00 0")}));
            const std::vector<StoredUpload> uploads = store->uploads({}).value();
            QCOMPARE(uploads.size(), size_t(2));
            QCOMPARE(uploads[1].repeats, 1);
            QCOMPARE(uploads[1].tries, from >= 2 ? 2 : 1);
            // The bytes as they came.
            QSqlQuery query(store->database());
            // Puts each record together from the new columns. By upload and position that gives
            // the first record twice, once for each upload, and then the second.
            QVERIFY(query.exec(
                QStringLiteral("SELECT time, lead, barcode, raw FROM records ORDER BY upload_id, position")));
            QList<QByteArray> raws;
            while (query.next())
                raws << rawOfRow(query.value(0).toLongLong(), query.value(1).toInt(),
                                 query.value(2).toString().toUtf8(), query.value(3).toByteArray());
            QCOMPARE(raws, (QList<QByteArray>{first, first, second}));
        }
        // The store works on: a new upload repeats the last one it begins with.
        IncomingUpload next;
        // Begins with both records of upload 2 and adds a third. It is found to repeat 2 only if
        // the migrated rows or digests still stand for the same bytes. From an empty database
        // there is nothing to repeat, hence 0.
        next.stream = "\x02OLD     00003" + first + kEnd + second + kEnd + stamp(24, 1, 3, 8, 0, 0) + "Bthird" + kEnd;
        next.verdict = judgeUpload(next.stream);
        next.pcTime = QDateTime(QDate(2024, 1, 4), QTime(9, 0), QTimeZone::utc());
        const Result<IngestResult> kept = store->ingest(next);
        QVERIFY_OK(kept);
        QCOMPARE(kept.value().repeats, from > 0 ? 2 : 0);
        // The same stream again is recognised, so uploads kept after the migration can be found by
        // their stream.
        QVERIFY(store->ingest(next).value().anotherTry);
    }

    void newerDatabaseRefused_data()
    {
        QTest::addColumn<StoreBackend>("backend");
        onEachBackend([](StoreBackend backend, const char *name) { QTest::newRow(name) << backend; });
    }

    void newerDatabaseRefused()
    {
        QFETCH(StoreBackend, backend);
        const QString url = m_databases.freshUrl(backend);
        {
            // In a block of its own, so that the store is closed before the database is opened
            // again with the changed version.
            std::unique_ptr<RecordStore> store = openUrl(url);
            QVERIFY(store);
            QSqlQuery query(store->database());
            // One above the latest is what the next version of the program would leave behind.
            QVERIFY(query.exec(
                QStringLiteral("UPDATE store_schema SET version = %1").arg(storeschema::kLatestVersion + 1)));
        }
        const Result<std::unique_ptr<RecordStore>> opened = m_databases.open(url);
        QVERIFY(!opened.ok());
        // A kind of its own, so a caller can tell a database that is too new from one that is
        // damaged or cannot be reached. The text names both versions.
        QCOMPARE(opened.failure().kind, Failure::Kind::TooNew);
        QCOMPARE(opened.failure().where, m_databases.location(url).display());
        QVERIFY2(opened.failure().text.contains(
                     QStringLiteral("schema version %1 is newer than this program's (%2); it is left as it is")
                         .arg(storeschema::kLatestVersion + 1)
                         .arg(storeschema::kLatestVersion)),
                 qPrintable(opened.failure().text));
        // Looks without the store, which would refuse again. The version has to be the raised one
        // still: the refusal must not have migrated or reset anything.
        RawDatabase raw(m_databases.location(url));
        QCOMPARE(storeschema::version(raw.sql()).value(), storeschema::kLatestVersion + 1);
    }

    // What a failure is, told by its kind and in the database's own words, never Qt's suffixes.
    void failures_data()
    {
        // There is no column for the back end; the scheme of each URL decides it. The words are
        // the part of the message that comes from the database or the system.
        QTest::addColumn<QString>("url");
        QTest::addColumn<Failure::Kind>("kind");
        QTest::addColumn<QString>("words");
        QTest::newRow("a file where the folder should be") << "sqlite:" ORVIX_SOURCE_DIR "/README.md/records.sqlite"
                                                           << Failure::Kind::Unavailable << "could not be made";
        // A mark and not a path: failures() makes the file when the test runs, as the folder for
        // it is not known here.
        QTest::newRow("not a database") << "sqlite:NOT-A-DATABASE" << Failure::Kind::Broken << "file is not a database";
        QTest::newRow("no server") << "postgresql://scan@/stock?host=/nonexistent" << Failure::Kind::Unavailable
                                   << "No such file or directory";
    }

    void failures()
    {
        QFETCH(QString, url);
        QFETCH(Failure::Kind, kind);
        QFETCH(QString, words);
        // Writes 8192 times the letter x, which is long enough to be read as a database but lacks
        // SQLite's header, and puts the file's path into the URL.
        if (url == QLatin1String("sqlite:NOT-A-DATABASE")) {
            const QString path = m_databases.filePath(QStringLiteral("text.sqlite"));
            QFile text(path);
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write(QByteArray(8192, 'x'));
            text.close();
            url = QStringLiteral("sqlite:") + path;
        }
        const Result<std::unique_ptr<RecordStore>> opened = m_databases.open(url);
        QVERIFY(!opened.ok());
        QCOMPARE(opened.failure().kind, kind);
        // The failure names the database in its display form, the same that the location gives for
        // the URL.
        QCOMPARE(opened.failure().where, m_databases.location(url).display());
        QVERIFY2(opened.failure().text.contains(words), qPrintable(opened.failure().text));
        // Qt puts sentences such as "Unable to fetch row" around the driver's own message, and
        // they must not reach the user.
        QVERIFY2(!opened.failure().text.contains(QStringLiteral("Unable to")), qPrintable(opened.failure().text));
        // The sentence for the user is made of the two parts just checked, so where and text must
        // each make sense without the other.
        QCOMPARE(storeFailureText(opened.failure()),
                 QStringLiteral("the records database %1: %2").arg(opened.failure().where, opened.failure().text));
    }

    // A read that fails half-way is a failure, not the end of the rows.
    void readErrorMidway()
    {
        // On SQLite only, as the test damages the database's file by hand.
        const QString url = m_databases.freshUrl(StoreBackend::Sqlite);
        {
            std::unique_ptr<RecordStore> store = openUrl(url);
            QVERIFY(store);
            // Enough records for the data and the index to fill many pages, so that the first rows
            // can be read before a spoilt page is reached. The count of 5000 needs a leading zero
            // to fill its five digits.
            QByteArray stream = "\x02R       05000";
            for (int i = 0; i < 5000; ++i)
                stream += stamp(24, 5, 17, 8, i / 60 % 60, i % 60) + 'B' + QByteArray::number(1000000 + i) + kEnd;
            IncomingUpload upload;
            upload.stream = stream;
            upload.verdict = judgeUpload(stream);
            QVERIFY_OK(store->ingest(upload));
            // Moves what is still in the write-ahead log into the main file. Pages that lay only
            // in the log would not be touched by the damage done below.
            QSqlQuery(store->database()).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        }
        // A page of the records' time index, past its first pages, spoilt.
        QFile file(m_databases.location(url).path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        const qint64 pages = file.size() / 4096;
        QVERIFY(pages > 20);
        // Spoils five pages and leaves the last one alone: of 100 pages those with the index 94 to
        // 98, counted from 0. Writing starts 200 bytes into the page, so its header stays valid
        // and the damage shows only when the cells are read.
        for (qint64 page = pages - 6; page < pages - 1; ++page) {
            file.seek(page * 4096 + 200);
            file.write(QByteArray(3000, '\xa5'));
        }
        file.close();
        // Opening still succeeds, as it does not come to the spoilt pages; the failure has to come
        // from the read itself.
        std::unique_ptr<RecordStore> store = openUrl(url);
        QVERIFY(store);
        Outcome read = Outcome::success();
        RecordFilter all;
        // Lies before all the records, so it leaves none out, but makes the read go by the
        // records' time.
        all.since = QStringLiteral("2000-01-01T00:00:00");
        // The returned list is not looked at, since how many rows come before the damage is not
        // fixed. What matters is that the outcome is a failure.
        barcodesOf(*store, all, &read);
        QVERIFY(!read.ok());
        QCOMPARE(read.failure().kind, Failure::Kind::Broken);
        QVERIFY2(read.failure().text.contains(QStringLiteral("malformed")), qPrintable(read.failure().text));
    }

    void rollback_data()
    {
        QTest::addColumn<StoreBackend>("backend");
        onEachBackend([](StoreBackend backend, const char *name) { QTest::newRow(name) << backend; });
    }

    // A failure inside the transaction (here a record the database refuses) leaves nothing of the
    // upload, and no transaction open: the next upload goes in, and another writer can write.
    void rollback()
    {
        QFETCH(StoreBackend, backend);
        const QString url = m_databases.freshUrl(backend);
        std::unique_ptr<RecordStore> store = openUrl(url);
        QVERIFY(store);
        // A second connection beside the open store. It sets up the trigger and later shows
        // whether the store still holds a lock.
        RawDatabase other(m_databases.location(url), QStringLiteral("other"));
        // SQLite can raise the error in the trigger itself; PostgreSQL needs a function that the
        // trigger calls. Both refuse the barcode bad with the same words, so the checks below
        // serve both.
        if (backend == StoreBackend::Sqlite) {
            QVERIFY(other.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON records WHEN NEW.barcode = 'bad'"
                                              " BEGIN SELECT RAISE(ABORT, 'refused by the test'); END")));
        } else {
            QVERIFY(other.exec(QStringLiteral(
                "CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN IF NEW.barcode = 'bad' THEN RAISE EXCEPTION"
                " 'refused by the test'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql")));
            QVERIFY(other.exec(QStringLiteral(
                "CREATE TRIGGER refuse BEFORE INSERT ON records FOR EACH ROW EXECUTE FUNCTION refuse()")));
        }
        IncomingUpload bad = incoming({"X", "a1", true, 1});
        // The good record stands before the bad one, so by the time of the refusal there is
        // something of this upload to take back.
        bad.stream = testStream("X", {{"a", 1}, {"bad", 2}});
        bad.verdict = judgeUpload(bad.stream);
        const Result<IngestResult> refused = store->ingest(bad);
        QVERIFY(!refused.ok());
        QVERIFY2(refused.failure().text.contains(QStringLiteral("refused by the test")),
                 qPrintable(refused.failure().text));
        // Not even the upload's own row may remain, though it belongs to a different table than
        // the refused record.
        QVERIFY(store->uploads({}).value().empty());
        // Changes nothing, but has to write. If the store had left its transaction open, this
        // statement would meet its lock.
        QVERIFY(other.exec(QStringLiteral("UPDATE store_schema SET version = version")));
        // Goes through the same store object, whose connection has to be usable again after the
        // failure.
        QVERIFY_OK(store->ingest(incoming({"X", "a1 b2", true, 2})));
        QCOMPARE(barcodesOf(*store, {}), (QStringList{"a", "b"}));
    }

    void batch_data()
    {
        QTest::addColumn<StoreBackend>("backend");
        QTest::addColumn<int>("recordsATransaction");
        onEachBackend([](StoreBackend backend, const char *name) {
            // The five files together have far fewer than 1000 records, so they share one
            // transaction. With 1 the batch is full after each file, and both rows have to end
            // with the same contents.
            QTest::newRow(qPrintable(QStringLiteral("%1/one transaction").arg(name))) << backend << 1000;
            QTest::newRow(qPrintable(QStringLiteral("%1/a commit after each").arg(name))) << backend << 1;
        });
    }

    // Many files to a transaction, each its own upload: one that repeats an earlier one of the
    // batch, a try of one of the batch, and one that fails, which alone is taken back.
    void batch()
    {
        QFETCH(StoreBackend, backend);
        QFETCH(int, recordsATransaction);
        const QString url = m_databases.freshUrl(backend);
        std::unique_ptr<RecordStore> store = openUrl(url);
        QVERIFY(store);
        {
            // Closed at the end of this block, before the batch starts, so no other connection is
            // around while it runs.
            RawDatabase other(m_databases.location(url), QStringLiteral("trigger"));
            if (backend == StoreBackend::Sqlite) {
                QVERIFY(other.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON records WHEN NEW.barcode ="
                                                  " 'bad' BEGIN SELECT RAISE(ABORT, 'refused by the test'); END")));
            } else {
                QVERIFY(other.exec(QStringLiteral(
                    "CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN IF NEW.barcode = 'bad' THEN RAISE"
                    " EXCEPTION 'refused by the test'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql")));
                QVERIFY(other.exec(QStringLiteral(
                    "CREATE TRIGGER refuse BEFORE INSERT ON records FOR EACH ROW EXECUTE FUNCTION refuse()")));
            }
        }
        // The scanner and its first record are also those of the last file. If the q of this
        // refused file were kept, q would count twice in the end.
        IncomingUpload refused = incoming({"Y", "a1", true, 3});
        refused.stream = testStream("Y", {{"q", 1}, {"bad", 2}});
        refused.verdict = judgeUpload(refused.stream);
        // In order: a new upload, one that repeats 2 of it, the first one again, the refused one,
        // and a good one after it. The indexes used on results below follow this list.
        const QList<IncomingUpload> files{incoming({"X", "a1 b2", true, 1}), incoming({"X", "a1 b2 c3", true, 2}),
                                          incoming({"X", "a1 b2", true, 1}), refused, incoming({"Y", "q1", true, 4})};
        UploadBatch batch(*store, recordsATransaction);
        std::vector<Result<IngestResult>> results;
        // Moves the results of the batch behind those already collected. They come one for each
        // file and in the order of adding, which is what lets results be compared with files by
        // index.
        const auto commit = [&] {
            for (Result<IngestResult> &result : batch.commit())
                results.push_back(std::move(result));
        };
        for (const IncomingUpload &file : files) {
            Result<PreparedUpload> prepared = store->prepare(file);
            QVERIFY_OK(prepared);
            batch.add(std::move(prepared).value());
            // The batch only tells that it is full; committing is left to the caller, which can
            // then hand out the results.
            if (batch.full())
                commit();
        }
        // Takes what the last round left over. If each file was committed at once, the batch is
        // empty here and adds no result.
        commit();
        QCOMPARE(results.size(), size_t(files.size()));
        QCOMPARE(results[1].value().repeats, 2);
        QVERIFY(results[2].value().anotherTry);
        QCOMPARE(results[2].value().uploadId, results[0].value().uploadId);
        // The failure stays with its own file: the ones before it are kept, and the last one,
        // added after it to the same transaction, goes in as well.
        QVERIFY(!results[3].ok());
        QVERIFY2(results[3].failure().text.contains(QStringLiteral("refused by the test")),
                 qPrintable(results[3].failure().text));
        QVERIFY_OK(results[4]);
        QCOMPARE(countsText(store->count({}, CountBy::Barcode).value()), QStringLiteral("a=1 b=1 c=1 q=1"));
        const std::vector<StoredUpload> uploads = store->uploads({}).value();
        // Five files give three uploads: one is another try of the first, which therefore has 2
        // tries, and one was refused.
        QCOMPARE(uploads.size(), size_t(3));
        QCOMPARE(uploads[0].tries, 2);
        // The ids told are those kept, also after a pass afresh without the failed file.
        QCOMPARE((QList<qint64>{uploads[0].id, uploads[1].id, uploads[2].id}),
                 (QList<qint64>{results[0].value().uploadId, results[1].value().uploadId, results[4].value().uploadId}));
        // What another connection sees: all of it committed.
        std::unique_ptr<RecordStore> again = openUrl(url);
        // Counts a, b, c and q, without the two repeats of the second upload.
        QCOMPARE(again->tally({}).value().records, qint64(4));
    }

    void abandoned_data()
    {
        QTest::addColumn<StoreBackend>("backend");
        onEachBackend([](StoreBackend backend, const char *name) { QTest::newRow(name) << backend; });
    }

    // Uploads left arriving by a recorder that went away are kept as incomplete with what came; a
    // dropped try's rows go; an upload whose recorder is there stays as it is.
    void abandoned()
    {
        QFETCH(StoreBackend, backend);
        const QString url = m_databases.freshUrl(backend);
        std::unique_ptr<RecordStore> store = openUrl(url);
        QVERIFY(store);
        QVERIFY_OK(store->ingest(incoming({"X", "a1 b2", true, 1})));
        const StoreSql &sql = store->sql();
        // Makes an upload as a recorder leaves it in the middle of its work: the row of the upload
        // in the given state and three records under it. Gives the id, or -1 after logging the
        // reason, as a QVERIFY in a lambda that returns a value cannot end the test.
        const auto arriving = [&](const QString &recorder, int hour, uploadfacts::State state) -> qint64 {
            UploadFacts facts;
            facts.machineId = QStringLiteral("X");
            facts.pcTime = testPcTime(hour).toSecsSinceEpoch();
            // Judged from a header alone that announces 9 records, so the three that are written
            // below leave the upload incomplete.
            facts.verdict = judgeUpload("\x02X       00009");
            facts.streamSha256 = QStringLiteral("arriving:%1").arg(hour).toLatin1();
            const Result<qint64> id = uploadfacts::insert(sql, facts, state, recorder);
            if (!id.ok()) {
                qWarning("%s", qPrintable(id.failure().message()));
                return -1;
            }
            std::vector<RecordRow> rows;
            const QByteArray stream = testStream("X", testRecords("a1 b2 c3"));
            // Uses the size of the list as the record's position, so the rows are numbered from 0
            // without gaps.
            forEachStreamRecord(stream, 0, [&](const StreamRecordView &record) {
                rows.push_back(recordRowOf(record, int(rows.size()), 0));
            });
            const Outcome written = recordwriter::write(sql, id.value(), rows);
            if (!written.ok())
                qWarning("%s", qPrintable(written.failure().message()));
            return written.ok() ? id.value() : -1;
        };
        // Gone: a process of this host and boot that is not running.
        const QStringList self = recorderidentity::ofThisProcess().split(QLatin1Char('/'));
        const QString gone =
            QStringList{self[0], self[1], QStringLiteral("2147483646"), QStringLiteral("1")}.join(QLatin1Char('/'));
        const qint64 left = arriving(gone, 2, uploadfacts::State::Arriving);
        const qint64 live = arriving(recorderidentity::ofThisProcess(), 3, uploadfacts::State::Arriving);
        const qint64 dropped = arriving(gone, 4, uploadfacts::State::Dropped);
        // A failed insert gives -1 and is caught here, before the ids are used to look things up.
        QVERIFY(left > 0 && live > 0 && dropped > 0);
        // PostgreSQL knows a recorder by the lock its connection holds.
        RawDatabase holder(m_databases.location(url), QStringLiteral("holder"));
        // The holder stands in for the live recorder's connection. Without this lock the live
        // upload would be taken for an abandoned one. SQLite goes by the process in the identity,
        // which is this test itself.
        if (backend == StoreBackend::PostgreSQL)
            QVERIFY(holder.exec(QStringLiteral("SELECT pg_advisory_lock(%1)").arg(recorderidentity::lockKey(live))));
        // Arriving rows never count.
        RecordFilter all;
        all.withIncomplete = true;
        all.withRepeats = true;
        // Just a and b of the complete upload, even though the filter asks for incomplete uploads
        // and repeats as well.
        QCOMPARE(barcodesOf(*store, all).size(), 2);

        QVERIFY_OK(store->settleAbandoned());
        const std::vector<StoredUpload> uploads = store->uploads({}).value();
        // The complete one and the one that was left. The live upload is not listed while it is
        // arriving, and the dropped one is gone.
        QCOMPARE(uploads.size(), size_t(2));
        QCOMPARE(uploads[1].id, left);
        QVERIFY(!uploads[1].complete);
        // All three records that had come are kept. Settling also works out the repeats, which an
        // arriving upload does not have yet.
        QCOMPARE(uploads[1].records, 3);
        // It begins with the complete upload before it.
        QCOMPARE(uploads[1].repeats, 2);
        // The 2 from before and the 3 of the settled upload; the live one's three are still not
        // among them.
        QCOMPARE(barcodesOf(*store, all).size(), 5);
        // Asked from the table directly, since the listing does not show arriving uploads.
        QCOMPARE(sql.value(QStringLiteral("SELECT state FROM uploads WHERE id = ?"), {live}).value().toInt(),
                 int(uploadfacts::State::Arriving));
        QVERIFY(sql.value(QStringLiteral("SELECT id FROM uploads WHERE id = ?"), {dropped}).value().isNull());
        // The records have to go together with the upload's row, or they would stay behind without
        // an upload.
        QCOMPARE(
            sql.value(QStringLiteral("SELECT COUNT(*) FROM records WHERE upload_id = ?"), {dropped}).value().toInt(),
            0);
    }

    // Two programs collecting at once into one database: nothing lost, nothing twice.
    void concurrentIngest_data()
    {
        QTest::addColumn<StoreBackend>("backend");
        onEachBackend([](StoreBackend backend, const char *name) { QTest::newRow(name) << backend; });
    }

    void concurrentIngest()
    {
        QFETCH(StoreBackend, backend);
        const QString url = m_databases.freshUrl(backend);
        // Opened and closed once before the threads start, so that the schema is in place and they
        // compete only over the uploads.
        QVERIFY(openUrl(url));
        constexpr int kUploads = 40;
        // Both send every scanner's uploads; each stream is kept once, the other arrival a try.
        const auto collect = [&](int first, QStringList *errors) {
            // Opened inside the thread, as a Qt database connection may only be used by the thread
            // that made it.
            Result<std::unique_ptr<RecordStore>> store = m_databases.open(url);
            if (!store.ok()) {
                // Failures are collected as texts for the main thread to compare. QVERIFY is not
                // used here, as it would only return from this lambda while the other work went
                // on.
                errors->append(store.failure().message());
                return;
            }
            for (int i = 0; i < kUploads; ++i) {
                const int n = (first + i) % kUploads;
                const Step step{QByteArray("S") + QByteArray::number(n % 4),
                                QStringLiteral("a%1 b%2").arg(n).arg(n + 1), true, n};
                const Result<IngestResult> result = store.value()->ingest(incoming(step));
                if (!result.ok())
                    errors->append(result.failure().message());
            }
        };
        QStringList errorsA;
        QStringList errorsB;
        std::unique_ptr<QThread> a(QThread::create(collect, 0, &errorsA));
        std::unique_ptr<QThread> b(QThread::create(collect, kUploads / 2, &errorsB));
        a->start();
        b->start();
        // The lists of errors belong to the threads until these waits are over, and only then may
        // they be read.
        QVERIFY(a->wait(60000));
        QVERIFY(b->wait(60000));
        QCOMPARE(errorsA, QStringList());
        QCOMPARE(errorsB, QStringList());
        std::unique_ptr<RecordStore> store = openUrl(url);
        const std::vector<StoredUpload> kept = store->uploads({}).value();
        QCOMPARE(int(kept.size()), kUploads);
        int tries = 0;
        int records = 0;
        for (const StoredUpload &upload : kept) {
            tries += upload.tries;
            records += upload.records;
        }
        // Each of the 40 streams arrived twice. One arrival made the upload and the other was
        // added as a try, whichever thread came first, which makes 80.
        QCOMPARE(tries, 2 * kUploads);
        // Two records for each of the 40 uploads. That this is also 80 has nothing to do with the
        // tries: doubled records would give 160.
        QCOMPARE(records, 2 * kUploads);
        RecordFilter all;
        all.withRepeats = true;
        // Counts the rows themselves, repeats included, beside the numbers the uploads give for
        // their records.
        QCOMPARE(barcodesOf(*store, all).size(), 2 * kUploads);
    }

    void awkwardRecords_data()
    {
        QTest::addColumn<StoreBackend>("backend");
        onEachBackend([](StoreBackend backend, const char *name) { QTest::newRow(name) << backend; });
    }

    // More records than one batch takes, with barcodes that quoting, COPY's escapes or NUL could
    // spoil, and records without a valid time: each kept as it came, in its place, read back byte
    // for byte, and a repeat of them all found again.
    void awkwardRecords()
    {
        QFETCH(StoreBackend, backend);
        // Fifteen texts that mean something to SQL, to COPY or to an array literal, with one plain
        // barcode at the end. One has a comma and one a CR, but none the two in a row, which would
        // end the record early.
        const QList<QByteArray> barcodes{
            "a\"b",      "a\\b", "a,b",   "{c}",  "NULL", "\\N",  "it's",         QByteArray("x\0y", 3),
            "\xe9t\xe9", " d ",  "\\x00", "a\tb", "a\nb", "a\rb", "4006381333931"};
        constexpr int kRecords = 12001;
        QByteArray stream = "\x02W       " + QByteArray::number(kRecords).rightJustified(5, '0');
        QList<QByteArray> raws;
        // Made with its length, as a plain literal would end at the NUL.
        const QByteArray withNul("x\0y", 3);
        qint64 withNulCount = 0;
        for (int i = 0; i < kRecords; ++i) {
            // Counted along while the stream is made: the list goes round 800 times in 12001
            // records, and one record is left over that is not this barcode, so 800 are expected.
            withNulCount += barcodes[i % barcodes.size()] == withNul ? 1 : 0;
            // Every seventh carries a clock that was never set.
            const QByteArray time = i % 7 == 3 ? stamp(0, 0, 0, 0, 0, 0) : stamp(24, 5, 17, 8, i / 60 % 60, i % 60);
            // The lead character goes through A, B and C, so that it is seen to be kept as well
            // and not taken to be B.
            raws << time + char('A' + i % 3) + barcodes[i % barcodes.size()];
            stream += raws.last() + kEnd;
        }
        IncomingUpload upload;
        upload.port = QStringLiteral("COM1");
        upload.stream = stream;
        upload.verdict = judgeUpload(stream);
        upload.pcTime = testPcTime(1);
        // If the header and the records did not agree, the upload would count as incomplete and
        // the checks on counts below would fail for the wrong reason.
        QVERIFY(upload.verdict.complete());
        std::unique_ptr<RecordStore> store = fresh(backend);
        QVERIFY(store);
        const Result<IngestResult> first = store->ingest(upload);
        QVERIFY_OK(first);
        QCOMPARE(first.value().records, kRecords);

        QSqlQuery query(store->database());
        // Reads the rows in the order of their position, so each can be compared with the record
        // of the same index in raws.
        QVERIFY(query.prepare(QStringLiteral("SELECT position, time, lead, barcode, raw FROM records"
                                             " WHERE upload_id = ? ORDER BY position")));
        query.addBindValue(first.value().uploadId);
        QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
        int row = 0;
        while (query.next()) {
            // The positions start at 0 and have no gap, also where one batch of rows ends and the
            // next begins.
            QCOMPARE(query.value(0).toInt(), row);
            QCOMPARE(rawOfRow(query.value(1).toLongLong(), query.value(2).toInt(), query.value(3).toString().toUtf8(),
                              query.value(4).toByteArray()),
                     raws[row]);
            QCOMPARE(query.value(3).toString(), textOfBytes(barcodes[row % barcodes.size()]));
            ++row;
        }
        QCOMPARE(row, kRecords);

        RecordFilter filter;
        // The barcode has to be given in the form in which it is stored, with U+FFFD for the NUL.
        filter.barcode = textOfBytes(withNul);
        const Result<std::vector<Quantity>> quantities = store->count(filter, CountBy::Barcode);
        QVERIFY_OK(quantities);
        // All the records with the NUL fall under one key, however they were split over the
        // batches.
        QCOMPARE(quantities.value().size(), size_t(1));
        QCOMPARE(quantities.value()[0].quantity, withNulCount);

        IncomingUpload next = upload;
        // The header is 14 bytes: one start byte, eight for the scanner and five for the count. It
        // is replaced by one that announces 12002, and the old records follow unchanged with a new
        // one behind them.
        next.stream = "\x02W       " + QByteArray::number(kRecords + 1).rightJustified(5, '0') + stream.mid(14)
                      + stamp(24, 5, 17, 9, 0, 0) + "Bnew" + kEnd;
        next.verdict = judgeUpload(next.stream);
        next.pcTime = testPcTime(2);
        const Result<IngestResult> second = store->ingest(next);
        QVERIFY_OK(second);
        // All 12001 have to be recognised. A single record changed on its way into the database or
        // back could make the beginning differ and bring this to 0.
        QCOMPARE(second.value().repeats, kRecords);
        const std::vector<Quantity> byScanner = store->count({}, CountBy::Scanner).value();
        QCOMPARE(byScanner.size(), size_t(1));
        // The repeats do not count again, so the scanner has its 12001 records and the new one.
        QCOMPARE(byScanner[0].quantity, qint64(kRecords + 1));
    }

    void recordsOfStream()
    {
        // The header announces 4, as the marker is counted there, but the marker is no record and
        // 3 are expected. The third item has month 13, so it keeps its bytes and has no scan time.
        const QByteArray stream = "\x02"
                                  "ID000001"
                                  "00004"
                                  + stamp(24, 5, 17, 8, 1, 2) + "B4006381333931" + kEnd + stamp(24, 5, 17, 8, 1, 3)
                                  + kMarker + kEnd + stamp(24, 13, 1, 0, 0, 0) + QByteArray("Ba\0b", 4)
                                  + kEnd
                                  // A CR alone is the record's; only "," CR ends it.
                                  + stamp(24, 5, 17, 8, 1, 4) + "Bc\rd" + kEnd;
        const StreamRecords parsed = streamRecords(stream);
        QCOMPARE(parsed.machineId, QByteArray("ID000001"));
        QCOMPARE(parsed.records.size(), size_t(3));
        QCOMPARE(parsed.records[0].raw, stamp(24, 5, 17, 8, 1, 2) + "B4006381333931");
        QCOMPARE(parsed.records[0].barcode, QStringLiteral("4006381333931"));
        QCOMPARE(parsed.records[0].scanTime, QStringLiteral("2024-05-17T08:01:02"));
        QCOMPARE(parsed.records[1].raw, stamp(24, 13, 1, 0, 0, 0) + QByteArray("Ba\0b", 4));
        QVERIFY(parsed.records[1].scanTime.isNull());
        // The NUL appears as U+FFFD in the text, while raw above still has it as it came.
        QCOMPARE(parsed.records[1].barcode, QStringLiteral("a\uFFFDb"));
        QCOMPARE(parsed.records[2].barcode, QStringLiteral("c\rd"));
        // The records of the stream's first bytes are the first records of the whole.
        for (qsizetype cut = 0; cut <= stream.size(); ++cut) {
            QList<QByteArray> early;
            // Cuts the stream after each possible number of bytes, as it would look while it is
            // still arriving. A record may only be given once its end has come; a half one would
            // differ from the finished record and fail the comparison.
            forEachStreamRecord(stream.first(cut), 0,
                                [&](const StreamRecordView &record) { early << record.raw.toByteArray(); });
            // Also guards the index into the parsed records below.
            QVERIFY(early.size() <= 3);
            for (qsizetype i = 0; i < early.size(); ++i)
                QCOMPARE(early[i], parsed.records[size_t(i)].raw);
        }
    }

    void recordTimes_data()
    {
        // The year character counts from 2000, so 0 is 2000 and 99 is 2099, and 100 is out of
        // range. The leap day is accepted for 2024 and refused for 2023.
        QTest::addColumn<QByteArray>("chars"); // six time characters
        QTest::addColumn<QString>("text");     // empty: no valid time
        QTest::newRow("a time") << stamp(24, 5, 17, 8, 1, 2) << "2024-05-17T08:01:02";
        QTest::newRow("the first second") << stamp(0, 1, 1, 0, 0, 0) << "2000-01-01T00:00:00";
        QTest::newRow("the last second") << stamp(99, 12, 31, 23, 59, 59) << "2099-12-31T23:59:59";
        QTest::newRow("a leap day") << stamp(24, 2, 29, 12, 0, 0) << "2024-02-29T12:00:00";
        QTest::newRow("no leap day") << stamp(23, 2, 29, 12, 0, 0) << "";
        QTest::newRow("a clock never set") << stamp(0, 0, 0, 0, 0, 0) << "";
        QTest::newRow("hour 24") << stamp(24, 5, 17, 24, 0, 0) << "";
        QTest::newRow("minute 60") << stamp(24, 5, 17, 8, 60, 0) << "";
        QTest::newRow("day 31 of a short month") << stamp(24, 4, 31, 8, 0, 0) << "";
        QTest::newRow("a year past the century") << stamp(100, 1, 1, 0, 0, 0) << "";
    }

    void recordTimes()
    {
        QFETCH(QByteArray, chars);
        QFETCH(QString, text);
        // A stamp that is no real time gives no value, instead of being moved to a nearby time,
        // such as hour 24 to the next day.
        const std::optional<qint64> time = recordtime::ofStamp(chars);
        QCOMPARE(time.has_value(), !text.isEmpty());
        if (!time)
            return;
        // Goes from the number to the text and to the six characters and back, so the conversions
        // have to be exact inverses for a valid time. The record's bytes are rebuilt from its
        // time, so a loss here would change them.
        QCOMPARE(recordtime::text(*time), text);
        QCOMPARE(recordtime::ofText(text), time);
        QCOMPARE(recordtime::stampOf(*time), chars);
        const QDateTime wall = QDateTime::fromString(text, Qt::ISODate);
        QCOMPARE(recordtime::ofLocal(wall), *time);
    }

    void pcTimes_data()
    {
        // One moment, 09:00 UTC, is shown with different offsets in seconds. With -36000, ten
        // hours west, it is 23:00 on the day before, so the date has to move along with the hour.
        QTest::addColumn<qint64>("unix");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("shown");
        QTest::newRow("UTC") << qint64(1715936400) << 0 << "2024-05-17T09:00:00Z";
        QTest::newRow("east") << qint64(1715936400) << 7200 << "2024-05-17T11:00:00+02:00";
        QTest::newRow("west, the day before") << qint64(1715936400) << -36000 << "2024-05-16T23:00:00-10:00";
        QTest::newRow("half an hour") << qint64(1715936400) << 19800 << "2024-05-17T14:30:00+05:30";
        QTest::newRow("before 2000") << qint64(0) << 0 << "1970-01-01T00:00:00Z";
    }

    void pcTimes()
    {
        QFETCH(qint64, unix);
        QFETCH(int, offset);
        QFETCH(QString, shown);
        QCOMPARE(recordtime::isoWithOffset(unix, offset), shown);
        // Compared with Qt's own text for the same moment and offset, so the two ways of writing a
        // time cannot drift apart.
        QCOMPARE(recordtime::isoWithOffset(unix, offset),
                 QDateTime::fromSecsSinceEpoch(unix, QTimeZone::utc()).toOffsetFromUtc(offset).toString(Qt::ISODate));
    }

    void locations_data()
    {
        QTest::addColumn<QString>("url");
        // The form in which a location is shown is a normal one: three slashes become one after
        // sqlite: and the short scheme becomes postgresql. A port and a socket folder are kept.
        QTest::addColumn<QString>("display"); // empty: refused
        // For a server the name from the URL, for a socket the folder given as host. It is empty
        // for SQLite and for refused URLs, which are not compared.
        QTest::addColumn<QString>("host");
        QTest::newRow("sqlite") << "sqlite:/srv/r.sqlite"
                                << "sqlite:/srv/r.sqlite"
                                << "";
        QTest::newRow("sqlite, three slashes") << "sqlite:///srv/r.sqlite"
                                               << "sqlite:/srv/r.sqlite"
                                               << "";
        QTest::newRow("sqlite without a file") << "sqlite:"
                                               << ""
                                               << "";
        QTest::newRow("server") << "postgresql://scan@db.example:5433/stock"
                                << "postgresql://scan@db.example:5433/stock"
                                << "db.example";
        QTest::newRow("postgres scheme") << "postgres://scan@db/stock"
                                         << "postgresql://scan@db/stock"
                                         << "db";
        QTest::newRow("socket") << "postgresql://scan@/stock?host=/run/postgresql"
                                << "postgresql://scan@/stock?host=/run/postgresql"
                                << "/run/postgresql";
        QTest::newRow("a password") << "postgresql://scan:secret@db/stock"
                                    << ""
                                    << "";
        QTest::newRow("no server") << "postgresql://scan@/stock"
                                   << ""
                                   << "";
        QTest::newRow("another scheme") << "mysql://scan@db/stock"
                                        << ""
                                        << "";
        QTest::newRow("a relative socket") << "postgresql://scan@/stock?host=run"
                                           << ""
                                           << "";
    }

    void locations()
    {
        QFETCH(QString, url);
        QFETCH(QString, display);
        QFETCH(QString, host);
        QString error;
        const std::optional<StoreLocation> location = parseStoreLocation(url, &error);
        // A URL is either understood or refused with a reason. Refused are a missing file or
        // server, an unknown scheme, a socket folder that is not absolute, and any password.
        QCOMPARE(location.has_value(), !display.isEmpty());
        if (!location) {
            QVERIFY(!error.isEmpty());
            // Never shown back, even in the error.
            QVERIFY(!error.contains(QStringLiteral("secret")));
            return;
        }
        QCOMPARE(location->display(), display);
        QCOMPARE(location->host, host);
    }

    // The order of choice: a URL given directly comes first, then the one in the settings, then
    // the default file. The steps build on each other, as the settings keep their value from one
    // to the next.
    void choice()
    {
        FakeUserStore settings;
        QString error;
        QCOMPARE(chooseStoreLocation(QString(), settings, &error)->path, defaultStorePath());
        QVERIFY(defaultStorePath().endsWith(QStringLiteral("/Orvix850/records.sqlite")));
        settings.setValue(kDatabaseSection, kDatabaseKey, QStringLiteral("postgresql://scan@db/stock"));
        QCOMPARE(chooseStoreLocation(QString(), settings, &error)->display(),
                 QStringLiteral("postgresql://scan@db/stock"));
        // The settings still name the server here, so this shows that the given URL wins over
        // them.
        QCOMPARE(chooseStoreLocation(QStringLiteral("sqlite:/x.sqlite"), settings, &error)->path,
                 QStringLiteral("/x.sqlite"));
        settings.setValue(kDatabaseSection, kDatabaseKey, QStringLiteral("nonsense"));
        // A bad URL in the settings is refused and does not fall back to the default; otherwise
        // records would quietly go to another database than the one chosen. The message names the
        // setting, so the user knows where to correct it.
        QVERIFY(!chooseStoreLocation(QString(), settings, &error));
        QVERIFY2(error.startsWith(QStringLiteral("the database URL in [Data] Database: not a database URL")),
                 qPrintable(error));
    }

    void times_data()
    {
        QTest::addColumn<QString>("text");
        // Matters for whole days: as until leaves its own second out, a day given as until becomes
        // the start of the next day. "today" is 2024-05-17T00:00:00 as since and
        // 2024-05-18T00:00:00 as until, so the day itself is included.
        QTest::addColumn<int>("bound");
        QTest::addColumn<QString>("expected"); // empty: refused
        const int since = int(TimeBound::Since);
        const int until = int(TimeBound::Until);
        QTest::newRow("today") << "today" << since << "2024-05-17T00:00:00";
        QTest::newRow("until today") << "today" << until << "2024-05-18T00:00:00";
        QTest::newRow("yesterday") << "yesterday" << since << "2024-05-16T00:00:00";
        // A span goes back from the present time of day and not from midnight: 7 days before 15:30
        // on the 17th is 15:30 on the 10th, and 12 hours before it is 03:30.
        QTest::newRow("7d") << "7d" << since << "2024-05-10T15:30:00";
        QTest::newRow("12h") << "12h" << since << "2024-05-17T03:30:00";
        QTest::newRow("a date") << "2024-05-01" << since << "2024-05-01T00:00:00";
        QTest::newRow("a date, until") << "2024-05-01" << until << "2024-05-02T00:00:00";
        QTest::newRow("local time") << "2024-05-01T08:15" << since << "2024-05-01T08:15:00";
        QTest::newRow("nonsense") << "soon" << since << "";
        QTest::newRow("no such day") << "2024-02-30" << since << "";
    }

    void times()
    {
        QFETCH(QString, text);
        QFETCH(int, bound);
        QFETCH(QString, expected);
        // The present is passed in, so the expected times do not depend on the day the test runs.
        const QDateTime now(QDate(2024, 5, 17), QTime(15, 30), Qt::LocalTime);
        const std::optional<QString> time = storeTimeOf(text, TimeBound(bound), now);
        // A refused text has no value and is compared as an empty string, which is how the table
        // writes it.
        QCOMPARE(time.value_or(QString()), expected);
    }

    // A time with an offset is the local time it names: run in a zone east and one west of UTC.
    void utcTimeIsLocal()
    {
        const QDateTime now(QDate(2024, 5, 17), QTime(15, 30), Qt::LocalTime);
        const QDateTime utc(QDate(2024, 5, 1), QTime(8, 15), QTimeZone::utc());
        // The text form without an offset, in local time, in which the records' own times are also
        // compared.
        const QString local = storeTime(utc);
        QCOMPARE(storeTimeOf(QStringLiteral("2024-05-01T08:15:00Z"), TimeBound::Since, now).value_or(QString()), local);
        // The number behind that text has to be the same as the one taken from the UTC time
        // directly, so both ways into the store's time agree.
        QCOMPARE(recordtime::ofText(local), recordtime::ofLocal(utc));
        QCOMPARE(local, utc.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    }
};

// The tests need an event loop and no windows, so they run without a display. The include after it
// brings in the meta-object code of the class, which is needed here because the class is declared
// in a source file and not in a header.
QTEST_GUILESS_MAIN(tst_store)
#include "tst_store.moc"
