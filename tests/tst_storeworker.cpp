// The store worker under an event loop: uploads recorded as their bytes arrive (the rows equal a
// whole-stream ingest, nothing counted before the settle, a cut or dropped try kept incomplete),
// the answers on the asker's thread, and the Records page's searches on a connection of their own.
#include "recordrow.h"
#include "recordssearchmodel.h"
#include "storesearch.h"
#include "storeworker.h"
#include "teststores.h"
#include "timefilter.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

namespace {

// Runs StoreWorker, StoreSearch and RecordsSearchModel against real stores, most tests once for
// each database backend. The usual path is to feed a byte stream to a LiveUpload in pieces, settle
// it or let it go, end the worker by closing its scope, and then open the same URL on a connection
// of the test's own to see what was kept. Where the exact rows matter, a second store takes the
// same stream in one ingest and the two are compared as text. Replies are waited for in place,
// except where delivery through the event loop is itself the subject.
constexpr int kLongWait = 60000;

// What a store keeps of its one upload and its rows, to hold two stores side by side.
QStringList keptOf(const RecordStore &store)
{
    // Ids order the rows but are not part of the text, so two stores may number their uploads
    // differently and still compare equal.
    QStringList kept;
    QSqlQuery uploads(store.database());
    // The loop below reads exactly these eleven columns by index; a column added here needs its
    // bound raised as well, or it goes uncompared.
    uploads.exec(QStringLiteral("SELECT machine_id, complete, state, header_count, arrived, record_count,"
                                " records_sha256, stream_sha256, repeats, tries, pc_time FROM uploads ORDER BY id"));
    while (uploads.next()) {
        QStringList row;
        for (int column = 0; column < 11; ++column)
            row << uploads.value(column).toString();
        kept << row.join(QLatin1Char('|'));
    }
    QSqlQuery records(store.database());
    // The raw bytes are rebuilt from the four stored parts by rawOfRow() and written as hex, so
    // that NUL, carriage return and bytes that are not text show up in a comparison.
    records.exec(QStringLiteral("SELECT position, time, lead, barcode, raw FROM records ORDER BY upload_id, position"));
    while (records.next())
        kept << QStringLiteral("%1 %2 %3")
                    .arg(records.value(0).toInt())
                    .arg(records.value(1).toLongLong())
                    .arg(QString::fromLatin1(rawOfRow(records.value(1).toLongLong(), records.value(2).toInt(),
                                                      records.value(3).toString().toUtf8(),
                                                      records.value(4).toByteArray())
                                                 .toHex()));
    return kept;
}

// Counts the table itself, past the filters of tally(), so rows of an upload not yet settled are
// seen too. A failed query gives -1, which no expected count equals.
int rowsOf(const RecordStore &store)
{
    QSqlQuery query(store.database());
    query.exec(QStringLiteral("SELECT COUNT(*) FROM records"));
    return query.next() ? query.value(0).toInt() : -1;
}

// Port, session s1 and host are the values the whole-stream ingests below set by hand. Keep them
// the same in both places, since those tests expect equal stores.
ArrivalStart startAt(const QDateTime &pcTime, const QString &session = QStringLiteral("s1"), int tryNumber = 1)
{
    return {QStringLiteral("COM1"), session, tryNumber, pcTime, QStringLiteral("cradle-pc")};
}

// The verdict is judged from the very stream passed in, so a cut stream is settled with the
// verdict of a cut stream.
ArrivalEnd endOf(const QByteArray &stream, int triesMade = 1)
{
    return {stream, judgeUpload(stream), QString(), triesMade};
}

// Hands the stream over in pieces of size bytes, as a line brings it.
void feed(LiveUpload &upload, const QByteArray &stream, int size)
{
    // The last piece is whatever remains: 23 bytes in pieces of 10 go over as 10, 10 and 3. The
    // size must be above zero, or the loop would not advance.
    for (qsizetype at = 0; at < stream.size(); at += size)
        upload.arrived(QByteArrayView(stream).sliced(at, std::min<qsizetype>(size, stream.size() - at)));
}

} // namespace

// Lets the data tables carry the backend through addColumn() and QFETCH. The macro has to stand at
// global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(StoreBackend)

class tst_storeworker : public QObject
{
    Q_OBJECT

    PrivateHome m_home;
    // Declared after m_home, so it is built after it and destroyed before it.
    TestDatabases m_databases;

    // Hands the caller a store of its own, or null after a warning. Since init() makes warnings
    // fail the running test, a store that cannot be opened is reported even where the caller does
    // not check the pointer.
    std::unique_ptr<RecordStore> openUrl(const QString &url)
    {
        Result<std::unique_ptr<RecordStore>> store = m_databases.open(url);
        if (!store.ok()) {
            qWarning("%s", qPrintable(store.failure().message()));
            return nullptr;
        }
        return std::move(store.value());
    }

    template <class T>
    static T answerOf(const StoreReply<T> &reply)
    {
        return reply.wait();
    }

private slots:
    // Runs once before the tests; if it fails, QtTest runs none of them, so they may count on the
    // databases being there.
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_databases.start(&error), qPrintable(error));
    }

    // A warning here is a fault: a connection used on another thread, a result read twice.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".+"))); }

    // A worker ended right after bytes came, its writes still waiting: what came is kept, and
    // the store is closed on its own thread after every write.
    void endsWithWritesWaiting()
    {
        // A single backend is enough: what is tested is the worker's ending, not the database.
        const QString url = m_databases.freshUrl(StoreBackend::Sqlite);
        const QByteArray stream = testStream("LATE0001", testRecords("a1 b2 c3"), 1);
        {
            // The minute given here is far longer than the test takes, so rows found afterwards
            // were written because the worker ended, not because the wait ran out. The inner scope
            // ends it before the store is opened again.
            StoreWorker worker(m_databases.location(url), std::chrono::milliseconds(60000));
            std::unique_ptr<LiveUpload> upload = worker.startUpload(startAt(testPcTime(1)));
            feed(*upload, stream, 10);
            // Let go without a settle and before the worker ends, hence an upload that is kept but
            // not complete.
            upload.reset();
        }
        std::unique_ptr<RecordStore> store = openUrl(url);
        const std::vector<StoredUpload> uploads = store->uploads({}).value();
        QCOMPARE(uploads.size(), size_t(1));
        QVERIFY(!uploads[0].complete);
        QCOMPARE(uploads[0].records, 3);
    }

    void recordedAsItArrives_data()
    {
        QTest::addColumn<StoreBackend>("backend");
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<int>("piece"); // bytes handed over at a time
        const QByteArray plain = testStream("ARRIVE01", testRecords("a1 b2 c3 d4 e5 f6 g7"));
        // The literal is split after \x02 because a hex escape takes in every hex digit that
        // follows, and the A of ARRIVE02 is one. The count of 8 matches the eight records appended
        // below.
        QByteArray awkward = "\x02"
                             "ARRIVE02"
                             "00008";
        // Month 13 does not exist, and three blanks stand before the B. The length of 21 covers
        // the text without its terminating zero.
        awkward += stamp(24, 13, 1, 0, 0, 0) + QByteArray("   Bfirst,with blanks", 21) + kEnd; // a stamp out of range
        awkward += stamp(24, 5, 17, 8, 0, 1) + kMarker + kEnd;
        // The length is given because a NUL sits inside the text; taken as a plain C string it
        // would end after Bx.
        awkward += stamp(24, 5, 17, 8, 0, 2) + QByteArray("Bx\0y", 4) + kEnd;
        // A lone carriage return within the barcode shows whether reading in pieces finds the same
        // record ends as reading the whole.
        awkward += stamp(24, 5, 17, 8, 0, 3) + "Bbare\rCR" + kEnd;
        awkward += stamp(24, 5, 17, 8, 0, 4) + kEnd; // nothing in it
        awkward += stamp(0, 0, 0, 0, 0, 0) + "Bno clock" + kEnd;
        // UTF-8 bytes in a barcode. The literal is broken before the e, which would otherwise be
        // read as part of the escape \x9f.
        awkward += stamp(24, 5, 17, 8, 0, 5)
                   + "BGr\xc3\xbc\xc3\x9f"
                     "e"
                   + kEnd;
        // A single 0xfc byte is not valid UTF-8, so this record tests that bytes which are no text
        // survive storage. The line break after the last record belongs to no record.
        awkward += stamp(24, 5, 17, 8, 0, 6) + "B\xfc" + kEnd + "\r\n";
        // Ends 12 bytes early, so the two ways of storing must also agree on a stream that is not
        // whole.
        const QByteArray cut = plain.first(plain.size() - 12);
        onEachBackend([&](StoreBackend backend, const char *name) {
            // A lambda's deduced return type drops the reference newRow() gives, so the row is
            // passed back by address and dereferenced where it is filled.
            const auto row = [&](const char *what) {
                return &QTest::newRow(qPrintable(QStringLiteral("%1/%2").arg(name, what)));
            };
            *row("a byte at a time") << backend << plain << 1;
            *row("awkward records, 5 bytes at a time") << backend << awkward << 5;
            *row("awkward records at once") << backend << awkward << int(awkward.size());
            *row("cut short") << backend << cut << 9;
        });
    }

    // The rows written as the stream came are those a whole-stream ingest of it keeps; until the
    // settle nothing of it is counted or listed.
    void recordedAsItArrives()
    {
        QFETCH(StoreBackend, backend);
        QFETCH(QByteArray, stream);
        QFETCH(int, piece);
        // Two stores of the same backend: one filled piece by piece through the worker, one by a
        // single ingest.
        const QString recorded = m_databases.freshUrl(backend);
        const QString whole = m_databases.freshUrl(backend);
        const QDateTime pcTime = testPcTime(30);
        {
            // With no time to wait between writes, rows can be looked for while the upload is
            // still running.
            StoreWorker worker(m_databases.location(recorded), std::chrono::milliseconds(0));
            QVERIFY_OK(worker.opened().wait());
            std::unique_ptr<LiveUpload> upload = worker.startUpload(startAt(pcTime));
            feed(*upload, stream.first(stream.size() / 2), piece);
            // Asked after the bytes: the worker has written what came of them.
            const Result<RecordTally> meanwhile = worker.tally({}).wait();
            QVERIFY_OK(meanwhile);
            QCOMPARE(meanwhile.value().records, qint64(0));
            QCOMPARE(meanwhile.value().uploads, qint64(0));
            // A second connection sees what is really in the database, not what the worker says of
            // it.
            std::unique_ptr<RecordStore> look = openUrl(recorded);
            QVERIFY(look);
            // The header takes 14 bytes: the start byte, eight of id and five of count. Rows are
            // asked for only when the first half is over 40 bytes, which leaves room for a record
            // behind it.
            if (stream.size() / 2 > 40)
                QVERIFY(rowsOf(*look) > 0);
            // Even a filter that lets in incomplete uploads and repeats must find nothing, so an
            // upload still arriving is kept apart from one that ended incomplete.
            RecordFilter everything;
            everything.withIncomplete = true;
            everything.withRepeats = true;
            QCOMPARE(look->tally(everything).value().records, qint64(0));
            QVERIFY(look->uploads({}).value().empty());
            feed(*upload, stream.mid(stream.size() / 2), piece);
            const Result<IngestResult> settled = upload->settle(endOf(stream)).wait();
            QVERIFY_OK(settled);
        }
        std::unique_ptr<RecordStore> store = openUrl(whole);
        QVERIFY(store);
        // Has to match what startAt() and endOf() told the worker, so that any difference found
        // below comes from the way of writing.
        IncomingUpload incoming;
        incoming.port = QStringLiteral("COM1");
        incoming.stream = stream;
        incoming.verdict = judgeUpload(stream);
        incoming.pcTime = pcTime;
        incoming.host = QStringLiteral("cradle-pc");
        incoming.session = QStringLiteral("s1");
        QVERIFY_OK(store->ingest(incoming));
        std::unique_ptr<RecordStore> arrived = openUrl(recorded);
        QVERIFY(arrived);
        // Covers counts, both checksums, repeats, tries and the PC's time as well as the records.
        QCOMPARE(keptOf(*arrived), keptOf(*store));
    }

    void settledWithMoreThanCame_data()
    {
        QTest::addColumn<StoreBackend>("backend");
        onEachBackend([](StoreBackend backend, const char *name) { QTest::newRow(name) << backend; });
    }

    // The stream told at the settle is the truth: when what was handed over is less (or other),
    // the rows written so far are written afresh from it.
    void settledWithMoreThanCame()
    {
        QFETCH(StoreBackend, backend);
        const QString recorded = m_databases.freshUrl(backend);
        const QString whole = m_databases.freshUrl(backend);
        const QByteArray stream = testStream("REPAIR01", testRecords("a1 b2 c3 d4 e5 f6"));
        // Half of the final stream with one byte changed, so the worker is given both too little
        // and something wrong.
        QByteArray other = stream.first(stream.size() / 2);
        // Index 20 lies behind the 14 bytes of header and so falls into the first record.
        other[20] = 'Z'; // a record that the final stream does not hold
        {
            StoreWorker worker(m_databases.location(recorded), std::chrono::milliseconds(0));
            std::unique_ptr<LiveUpload> upload = worker.startUpload(startAt(testPcTime(5)));
            feed(*upload, other, 7);
            // Waiting for an answer makes sure that the wrong rows are written before the settle;
            // otherwise there might be nothing to replace.
            worker.tally({}).wait();
            const Result<IngestResult> settled = upload->settle(endOf(stream)).wait();
            QVERIFY_OK(settled);
            // Six is the count of the stream told at the settle; the changed record is not added
            // to it.
            QCOMPARE(settled.value().records, 6);
        }
        std::unique_ptr<RecordStore> store = openUrl(whole);
        IncomingUpload incoming;
        incoming.port = QStringLiteral("COM1");
        incoming.stream = stream;
        incoming.verdict = judgeUpload(stream);
        incoming.pcTime = testPcTime(5);
        incoming.host = QStringLiteral("cradle-pc");
        incoming.session = QStringLiteral("s1");
        QVERIFY_OK(store->ingest(incoming));
        QCOMPARE(keptOf(*openUrl(recorded)), keptOf(*store));
    }

    void keptIncomplete_data()
    {
        QTest::addColumn<StoreBackend>("backend");
        onEachBackend([](StoreBackend backend, const char *name) { QTest::newRow(name) << backend; });
    }

    // A try cut short, and one let go without a settle, stay as incomplete uploads that never
    // count; one let go before any record came leaves nothing.
    void keptIncomplete()
    {
        QFETCH(StoreBackend, backend);
        const QString url = m_databases.freshUrl(backend);
        // The 2 raises the header's count above the three records to 5, as the check of
        // headerCount below shows. The upload is therefore incomplete although its bytes all
        // arrive.
        const QByteArray stream = testStream("CUT00001", testRecords("a1 b2 c3"), 2);
        {
            StoreWorker worker(m_databases.location(url), std::chrono::milliseconds(0));
            // The three uploads have sessions of their own, a, b and c, so none is a further try
            // of another.
            std::unique_ptr<LiveUpload> cut = worker.startUpload(startAt(testPcTime(1), QStringLiteral("a")));
            feed(*cut, stream, 10);
            QVERIFY_OK(cut->settle(endOf(stream)).wait());
            std::unique_ptr<LiveUpload> dropped = worker.startUpload(startAt(testPcTime(2), QStringLiteral("b")));
            QByteArray other = testStream("CUT00002", testRecords("x1 y2"));
            feed(*dropped, other, 7);
            dropped.reset();
            std::unique_ptr<LiveUpload> empty = worker.startUpload(startAt(testPcTime(3), QStringLiteral("c")));
            // The first 14 bytes are the header alone, so this upload names its scanner but has no
            // record.
            empty->arrived(other.first(14));
            empty.reset();
            // Asked after both were let go.
            QCOMPARE(worker.tally({}).wait().value().records, qint64(0));
        }
        std::unique_ptr<RecordStore> store = openUrl(url);
        const std::vector<StoredUpload> uploads = store->uploads({}).value();
        // Two, not three: the upload that brought just a header left no entry.
        QCOMPARE(uploads.size(), size_t(2));
        QVERIFY(!uploads[0].complete);
        QCOMPARE(uploads[0].records, 3);
        QCOMPARE(uploads[0].headerCount, 5);
        QVERIFY(!uploads[1].complete);
        QCOMPARE(uploads[1].scanner, QStringLiteral("CUT00002"));
        QCOMPARE(uploads[1].records, 2);
        QCOMPARE(store->tally({}).value().records, qint64(0));
        RecordFilter withIncomplete;
        withIncomplete.withIncomplete = true;
        // Three records of the short upload and two of the dropped one, which the plain tally
        // above leaves out.
        QCOMPARE(store->tally(withIncomplete).value().records, qint64(5));
    }

    void triesOfASession_data()
    {
        QTest::addColumn<StoreBackend>("backend");
        onEachBackend([](StoreBackend backend, const char *name) { QTest::newRow(name) << backend; });
    }

    // The page tries twice: the cut first try stays incomplete and counts no record twice, the
    // second is the upload with both tries; the same stream once more is a try of it, its rows gone.
    void triesOfASession()
    {
        QFETCH(StoreBackend, backend);
        const QString url = m_databases.freshUrl(backend);
        const QByteArray stream = testStream("TRY00001", testRecords("a1 b2 c3 d4"));
        {
            StoreWorker worker(m_databases.location(url), std::chrono::milliseconds(0));
            std::unique_ptr<LiveUpload> first = worker.startUpload(startAt(testPcTime(1), QStringLiteral("s"), 1));
            // Losing the last 15 bytes makes the first try incomplete while its early records stay
            // the same as those of the full stream.
            const QByteArray cut = stream.first(stream.size() - 15);
            feed(*first, cut, 8);
            QVERIFY_OK(first->settle(endOf(cut, 1)).wait());
            // The same session with try number 2, and below it a settle that tells two tries made.
            // This is an upload of its own, not another try of a stored one, because the first try
            // was not complete.
            std::unique_ptr<LiveUpload> second = worker.startUpload(startAt(testPcTime(2), QStringLiteral("s"), 2));
            feed(*second, stream, 8);
            const Result<IngestResult> kept = second->settle(endOf(stream, 2)).wait();
            QVERIFY_OK(kept);
            QVERIFY(!kept.value().anotherTry);
            // The session is new but the stream is the same byte for byte, so it is recognised by
            // its content. The answer then carries the id of the upload already kept.
            std::unique_ptr<LiveUpload> again = worker.startUpload(startAt(testPcTime(3), QStringLiteral("t"), 1));
            feed(*again, stream, 64);
            const Result<IngestResult> repeated = again->settle(endOf(stream, 1)).wait();
            QVERIFY_OK(repeated);
            QVERIFY(repeated.value().anotherTry);
            QCOMPARE(repeated.value().uploadId, kept.value().uploadId);
            worker.tally({}).wait();
        }
        std::unique_ptr<RecordStore> store = openUrl(url);
        const std::vector<StoredUpload> uploads = store->uploads({}).value();
        QCOMPARE(uploads.size(), size_t(2));
        QVERIFY(!uploads[0].complete);
        QCOMPARE(uploads[0].tries, 1);
        QVERIFY(uploads[1].complete);
        // Two tries told when the second was settled, and one more for the stream that came again.
        QCOMPARE(uploads[1].tries, 3);
        // The cut try's records are the complete one's first: counted once with it.
        QCOMPARE(uploads[0].repeats, uploads[0].records);
        RecordFilter withIncomplete;
        withIncomplete.withIncomplete = true;
        // Four and not more, even with incomplete uploads let in, because the records of the cut
        // try are marked as repeats.
        QCOMPARE(store->tally(withIncomplete).value().records, qint64(4));
        // The repeated try's rows went.
        QCOMPARE(rowsOf(*store), uploads[0].records + 4);
    }

    // A store that cannot be written: the bytes are taken all the same, the settle says why.
    void storeThatCannotBeWritten()
    {
        // A plain file stands where the path below needs a folder, so the store cannot be made
        // there whatever rights the user has.
        QFile file(m_databases.filePath(QStringLiteral("a-file")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const QString url = QStringLiteral("sqlite:") + m_databases.filePath(QStringLiteral("a-file/records.sqlite"));
        StoreWorker worker(m_databases.location(url), std::chrono::milliseconds(0));
        const QByteArray stream = testStream("NOWHERE1", testRecords("a1 b2"));
        std::unique_ptr<LiveUpload> upload = worker.startUpload(startAt(testPcTime(1)));
        // Handing over bytes gives no error back; the failure is told by the settle's answer.
        feed(*upload, stream, 3);
        const Result<IngestResult> settled = upload->settle(endOf(stream)).wait();
        QVERIFY(!settled.ok());
        QCOMPARE(settled.failure().kind, Failure::Kind::Unavailable);
        QVERIFY2(settled.failure().message().contains(QStringLiteral("could not be made")),
                 qPrintable(settled.failure().message()));
        // Questions to the same worker fail as well, rather than answer with a count of zero.
        QVERIFY(!worker.countToday({QStringLiteral("NOWHERE1")}).wait().ok());
    }

    // Answers come on the asker's thread through its event loop, never to an asker that is gone.
    void answersOnTheAskersThread()
    {
        const QString url = m_databases.freshUrl(StoreBackend::Sqlite);
        StoreWorker worker(m_databases.location(url));
        QThread *answeredOn = nullptr;
        // Starts with a value the store would not give, so that the empty list expected below can
        // only come from the answer.
        Result<QStringList> scanners = QStringList{QStringLiteral("none yet")};
        QObject context;
        worker.scanners().then(&context, [&](const Result<QStringList> &answer) {
            answeredOn = QThread::currentThread();
            scanners = answer;
        });
        bool late = false;
        // This asker is destroyed before the event loop runs again, so its callback must be
        // dropped even though the question is still answered.
        auto gone = std::make_unique<QObject>();
        const StoreReply<Result<QStringList>> reply = worker.scanners();
        reply.then(gone.get(), [&](const Result<QStringList> &) { late = true; });
        gone.reset();
        // Makes sure that the answer exists. Without it, the callback might be missing just
        // because the worker had not got that far.
        reply.wait();
        // The wait runs this thread's event loop, which is what delivers the callback; a blocking
        // wait would not.
        QTRY_VERIFY_WITH_TIMEOUT(answeredOn != nullptr, kLongWait);
        QCOMPARE(answeredOn, QThread::currentThread());
        QVERIFY_OK(scanners);
        QCOMPARE(scanners.value(), QStringList());
        // One more turn of the loop gives a callback for the destroyed asker its chance to show
        // up.
        QCoreApplication::processEvents();
        QVERIFY(!late);
    }

    void countToday_data()
    {
        QTest::addColumn<StoreBackend>("backend");
        onEachBackend([](StoreBackend backend, const char *name) { QTest::newRow(name) << backend; });
    }

    // A tile's "Today": what counts of its scanners' records since midnight, and their uploads.
    void countToday()
    {
        QFETCH(StoreBackend, backend);
        const QString url = m_databases.freshUrl(backend);
        const QDate today = QDate::currentDate();
        // Builds an upload with the id padded to eight characters and the header count to five
        // digits. Record i is stamped i seconds after midnight with barcode i, so a longer stream
        // of the same scanner begins with the records of a shorter one. A header above the count
        // makes the upload incomplete.
        const auto streamOf = [&](const QByteArray &id, int count, int header) {
            QByteArray stream = "\x02" + id.leftJustified(8, ' ') + QByteArray::number(header).rightJustified(5, '0');
            for (int i = 0; i < count; ++i)
                stream += stamp(today.year() - 2000, today.month(), today.day(), 0, i / 60, i % 60) + 'B'
                          + QByteArray::number(i) + kEnd;
            return stream;
        };
        {
            std::unique_ptr<RecordStore> store = openUrl(url);
            int hour = 0;
            // Scanner, records sent and the header's count. The third entry sends 20 but announces
            // 25, and OTHER is there to be left out.
            for (const auto &[id, count, header] : std::vector<std::tuple<QByteArray, int, int>>{
                     {"TILE1", 10, 10}, {"TILE1", 15, 15}, {"TILE1", 20, 25}, {"TILE2", 7, 7}, {"OTHER", 5, 5}}) {
                IncomingUpload upload;
                upload.stream = streamOf(id, count, header);
                upload.verdict = judgeUpload(upload.stream);
                // The uploads are placed a minute apart, from 00:01 to 00:05, so they all belong
                // to today.
                upload.pcTime = QDateTime(today, QTime(0, 0)).addSecs(60 * ++hour);
                QVERIFY_OK(upload.verdict.isUpload() ? store->ingest(upload) : Result<IngestResult>(IngestResult{}));
            }
        }
        StoreWorker worker(m_databases.location(url));
        const Result<RecordTally> tiles = worker.countToday({QStringLiteral("TILE1"), QStringLiteral("TILE2")}).wait();
        QVERIFY_OK(tiles);
        // 15 of TILE1 (its second upload repeats the first ten; the third is incomplete), 7 of TILE2.
        QCOMPARE(tiles.value().records, qint64(22));
        // Three uploads of TILE1, the incomplete one among them, and one of TILE2.
        QCOMPARE(tiles.value().uploads, qint64(4));
        QCOMPARE(tiles.value().incompleteUploads, qint64(1));
        std::unique_ptr<RecordStore> store = openUrl(url);
        // The same figure by another road: the store's own count per scanner since midnight,
        // without OTHER, must also come to 15 + 7 = 22.
        RecordFilter since;
        since.since = *storeTimeOf(QStringLiteral("today"), TimeBound::Since, QDateTime::currentDateTime());
        qint64 counted = 0;
        for (const Quantity &q : store->count(since, CountBy::Scanner).value())
            counted += q.key == QLatin1String("OTHER") ? 0 : q.quantity;
        QCOMPARE(tiles.value().records, counted);
        // An empty list of scanners means none, not a question about every scanner.
        QCOMPARE(worker.countToday({}).wait().value().records, qint64(0));
    }

    void searchPages_data()
    {
        QTest::addColumn<StoreBackend>("backend");
        onEachBackend([](StoreBackend backend, const char *name) { QTest::newRow(name) << backend; });
    }

    // A search's rows page by page are the rows of the whole question, in its order; a newer
    // search starts afresh.
    void searchPages()
    {
        QFETCH(StoreBackend, backend);
        const QString url = m_databases.freshUrl(backend);
        std::unique_ptr<RecordStore> store = openUrl(url);
        QByteArray stream = "\x02PAGES001"
                            "00030";
        // Four records share a second and five barcodes take turns. With pages of 7, the first
        // page ends at record 6, and record 7 has the same second, so the next page must go on
        // within it.
        for (int i = 0; i < 30; ++i)
            // Several records to a second, so that a page may end inside one.
            stream += stamp(24, 5, 17, 8, 0, i / 4) + 'B' + QByteArray::number(i % 5) + kEnd;
        IncomingUpload upload;
        upload.stream = stream;
        upload.verdict = judgeUpload(stream);
        QVERIFY_OK(store->ingest(upload));
        QStringList whole;
        // The callback appends a row and, through the comma operator, returns true to go on to the
        // next.
        QVERIFY_OK(store->forEachRecord({}, [&](const StoredRecord &r) {
            return whole << QStringLiteral("%1 %2 %3").arg(r.scanTime, r.barcode).arg(r.position), true;
        }));

        StoreSearch search(m_databases.location(url));
        // The first page and the number of matches come as separate replies; later pages are asked
        // for with more().
        const StoreSearch::Replies started = search.start({}, 7);
        Result<SearchPage> page = started.rows.wait();
        QStringList paged;
        // Thirty rows in sevens make four full pages and one of two. A page that is not the last
        // must be full, so a short page without atEnd fails the test.
        for (;;) {
            QVERIFY_OK(page);
            for (const StoredRecord &r : page.value().records)
                paged << QStringLiteral("%1 %2 %3").arg(r.scanTime, r.barcode).arg(r.position);
            if (page.value().atEnd)
                break;
            QCOMPARE(page.value().records.size(), size_t(7));
            page = search.more(7).wait();
        }
        QCOMPARE(paged, whole);
        QCOMPARE(started.matching.wait().value(), qint64(30));

        // Now one row for each barcode instead of one for each record: 5 rows, of which the first
        // page takes 2 and the next 3, although it asks for 10. The search before it has been read
        // to its end.
        SearchRequest counts;
        counts.counts = true;
        const StoreSearch::Replies counted = search.start(counts, 2);
        const Result<SearchPage> first = counted.rows.wait();
        QVERIFY_OK(first);
        QCOMPARE(first.value().counts.size(), size_t(2));
        QCOMPARE(counted.matching.wait().value(), qint64(5));
        const Result<SearchPage> rest = search.more(10).wait();
        QCOMPARE(rest.value().counts.size(), size_t(3));
        QVERIFY(rest.value().atEnd);
    }

    void newerSearchSupersedes_data()
    {
        QTest::addColumn<StoreBackend>("backend");
        onEachBackend([](StoreBackend backend, const char *name) { QTest::newRow(name) << backend; });
    }

    // A search held up (here by another program's lock: on SQLite before its connection could
    // read anything) gives way to a newer one: what is left of it ends as cancelled, at once on
    // PostgreSQL, and the newer one answers once the lock goes.
    void newerSearchSupersedes()
    {
        QFETCH(StoreBackend, backend);
        const QString url = m_databases.freshUrl(backend);
        {
            // The scope closes this store before the lock is taken, so it does not stand in the
            // way of the lock.
            std::unique_ptr<RecordStore> store = openUrl(url);
            IncomingUpload upload;
            upload.stream = testStream("SEARCH01", testRecords("a1 b2 c3"));
            upload.verdict = judgeUpload(upload.stream);
            QVERIFY_OK(store->ingest(upload));
        }
        const StoreLocation location = m_databases.location(url);
        const QString holder = QStringLiteral("holder");
        {
            // The connection and its query live in this inner scope because removeDatabase() warns
            // while either still exists, and a warning fails the test.
            QSqlDatabase db = QSqlDatabase::addDatabase(
                backend == StoreBackend::Sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), holder);
            if (backend == StoreBackend::Sqlite) {
                db.setDatabaseName(location.path);
            } else {
                db.setHostName(location.host);
                db.setUserName(location.user);
                db.setDatabaseName(location.database);
            }
            QVERIFY(db.open());
            QSqlQuery hold(db);
            if (backend == StoreBackend::Sqlite) {
                // In SQLite's WAL mode, BEGIN EXCLUSIVE alone still lets readers in; the exclusive
                // locking mode keeps them out too.
                QVERIFY(hold.exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE")));
                QVERIFY(hold.exec(QStringLiteral("BEGIN EXCLUSIVE")));
                // Changes no value but makes the transaction a writing one.
                QVERIFY(hold.exec(QStringLiteral("UPDATE store_schema SET version = version")));
            } else {
                QVERIFY(hold.exec(QStringLiteral("BEGIN")));
                // The one lock mode of PostgreSQL that holds up a plain SELECT as well.
                QVERIFY(hold.exec(QStringLiteral("LOCK TABLE records IN ACCESS EXCLUSIVE MODE")));
            }
            StoreSearch search(location);
            RecordFilter older;
            older.barcode = QStringLiteral("a");
            // The two searches ask for different barcodes, so an answer that belongs to the older
            // one cannot pass for the newer one's.
            const StoreSearch::Replies first = search.start({older}, 5);
            RecordFilter newer;
            newer.barcode = QStringLiteral("b");
            const StoreSearch::Replies second = search.start({newer}, 5);
            // Checked before the COMMIT, while the lock is still held, so the cancelling cannot
            // owe anything to the lock's release. On SQLite this is not asked for, and both
            // replies are looked at further down.
            if (backend == StoreBackend::PostgreSQL) {
                // Its statement was stopped at once, before the lock went.
                const Result<SearchPage> stopped = first.rows.wait();
                QVERIFY(!stopped.ok());
                QCOMPARE(stopped.failure().kind, Failure::Kind::Cancelled);
            }
            QVERIFY(hold.exec(QStringLiteral("COMMIT")));
            hold.finish();
            // In exclusive locking mode SQLite keeps its lock past the COMMIT until the connection
            // closes, so it is this call that lets the search go on. The query is finished first
            // so that no statement is left open.
            db.close();
            // Both replies of the older search must end as cancelled; one left unanswered would
            // block its asker.
            for (const Outcome &left : {first.rows.wait().outcome(), first.matching.wait().outcome()}) {
                QVERIFY(!left.ok());
                QCOMPARE(left.failure().kind, Failure::Kind::Cancelled);
            }
            const Result<SearchPage> found = second.rows.wait();
            QVERIFY_OK(found);
            QCOMPARE(found.value().records.size(), size_t(1));
            QCOMPARE(found.value().records[0].barcode, QStringLiteral("b"));
            QCOMPARE(second.matching.wait().value(), qint64(1));
        }
        // Done once the connection and query objects are gone.
        QSqlDatabase::removeDatabase(holder);
    }

    // The table model fetches a page at a time as a view asks, and starts afresh with a new search.
    void searchModel()
    {
        const QString url = m_databases.freshUrl(StoreBackend::Sqlite);
        {
            std::unique_ptr<RecordStore> store = openUrl(url);
            QByteArray stream = "\x02MODEL001"
                                "00025";
            // One record a second with barcodes 0 to 24, so a row's number is also its barcode.
            for (int i = 0; i < 25; ++i)
                stream += stamp(24, 5, 17, 8, 0, i) + 'B' + QByteArray::number(i) + kEnd;
            IncomingUpload upload;
            upload.stream = stream;
            upload.verdict = judgeUpload(stream);
            QVERIFY_OK(store->ingest(upload));
        }
        RecordsSearchModel model(m_databases.location(url), 10);
        // The spies are set up before the search so that no signal is missed.
        QSignalSpy searched(&model, &RecordsSearchModel::searched);
        QSignalSpy matching(&model, &RecordsSearchModel::matchingKnown);
        model.search({});
        // search() returns before the answer is there: the model says that it is searching and has
        // no rows yet.
        QVERIFY(model.searching());
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(searched.wait(kLongWait));
        QCOMPARE(model.rowCount(), 10);
        QCOMPARE(model.data(model.index(0, 2)).toString(), QStringLiteral("0"));
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("2024-05-17T08:00:00"));
        // The number of matches is a reply of its own and may come after the first page, so it is
        // waited for separately.
        QTRY_COMPARE_WITH_TIMEOUT(model.matching(), qint64(25), kLongWait);
        QCOMPARE(matching.count(), 1);
        // With pages of 10 the rows go from 10 to 20 to 25.
        while (model.rowCount() < 25) {
            QVERIFY(model.canFetchMore());
            const int before = model.rowCount();
            model.fetchMore();
            // While a page is on its way the model offers no more, so a view that keeps asking
            // does not fetch the same page twice.
            QVERIFY(!model.canFetchMore());
            QTRY_VERIFY_WITH_TIMEOUT(model.rowCount() > before, kLongWait);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!model.canFetchMore(), kLongWait);
        QCOMPARE(model.data(model.index(24, 2)).toString(), QStringLiteral("24"));

        SearchRequest counts;
        counts.counts = true;
        // The pattern fits 1 and 10 to 19, which makes the 11 barcodes expected below.
        counts.filter.like = QStringLiteral("1%");
        model.search(counts);
        // The rows of the former search go as soon as the new one starts, not when its answer
        // comes.
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(searched.wait(kLongWait));
        QCOMPARE(model.columnCount(), 2);
        // The first page again: 10 of the 11 barcodes.
        QCOMPARE(model.rowCount(), 10);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Barcode"));
        QTRY_COMPARE_WITH_TIMEOUT(model.matching(), qint64(11), kLongWait);
    }
};

// The core application made here gives the main thread the event loop on which the answers and the
// model's signals depend.
QTEST_GUILESS_MAIN(tst_storeworker)
#include "tst_storeworker.moc"
