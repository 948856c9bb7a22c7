// orvixctl records import, list, count, uploads and export: the records database, filled and asked.
#include "cliio.h"
#include "commandline.h"
#include "commandtable.h"
#include "rawfileinput.h"
#include "recordqueries.h"
#include "recordsoutput.h"
#include "recordstore.h"
#include "safewrite.h"
#include "timefilter.h"
#include "uploadbatch.h"
#include "userstore.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSysInfo>

#include <deque>
#include <future>

#include <unistd.h>

namespace {

// Fills the records database from raw data files and answers questions about it as text, JSON or
// CSV. An import reads a few files ahead on threads of their own, while the calling thread alone
// hands them to the batch in the order given and tells of each file after a commit. The query
// commands share one path: the options are checked into a filter, a form and a limit, then the
// store is opened without creating it, and the rows go through a writer to standard output or, for
// an export, into a file. An import ends with the worst status of its files.
const QString kDbHelp = QStringLiteral(
    "  --db URL              the records database: sqlite:/path/file.sqlite, postgresql://USER@HOST[:PORT]/DB\n"
    "                        or postgresql://USER@/DB?host=/socket/folder (default: [Data] Database in\n"
    "                        the per-user store, else ~/.local/share/Orvix850/records.sqlite); the\n"
    "                        password comes from ~/.pgpass, PGPASSFILE or PGPASSWORD\n");
const QString kFormHelp = QStringLiteral("  --json                JSON rather than text\n"
                                         "  --csv                 CSV, as the upload CSV writes it\n");
const QString kUploadFilterHelp =
    QStringLiteral("  --upload ID           the records of one upload (its id in 'records uploads')\n"
                   "  --port PORT           the records of uploads taken on PORT (COM3 or 3, a device path, or\n"
                   "                        import for files)\n");
const QString kFilterHelp =
    QStringLiteral(
        "  --scanner ID          the records of one scanner (its machine ID)\n"
        "  --since T             the records scanned at T or later: ISO 8601 (2024-05-17, 2024-05-17T08:00,\n"
        "                        2024-05-17T08:00:00+02:00), today, yesterday, 7d or 12h (back from now)\n"
        "  --until T             the records scanned before T (a date: to the end of that day)\n"
        "  --barcode TEXT        the records of this barcode\n"
        "  --like PATTERN        the records whose barcode matches PATTERN: % any run of characters, _ one\n"
        "                        character, \\ takes the next character as it is (\\% a percent sign, \\\\ a\n"
        "                        backslash); case counts\n"
        "  --with-repeats        also the records an upload repeated from the scanner's previous one\n"
        "  --with-incomplete     also the records of incomplete uploads that no complete upload holds\n")
    + kUploadFilterHelp;
const QString kLimitHelp = QStringLiteral("  --limit N             the first N rows only\n");
const QString kTimesNote =
    QStringLiteral("A record's time is its scan time, or its upload's PC time when the scanner's clock gave none.\n");

const QString kImportHelp =
    QStringLiteral("Usage: orvixctl records import [--db URL] [--json] [--quiet] RAWFILE...\n"
                   "Keeps raw data files (the upload archive's, or any saved with the utility) in the "
                   "records\n"
                   "database: the scanner from the stream, the PC's time from an archive name\n"
                   "(20240517-123459-ID.raw), else the file's time. A file kept before is a further try "
                   "of its\n"
                   "upload; its records are not added again. Many files go in together, each its own upload;\n"
                   "a file that holds fewer records than its header counts is kept as incomplete and makes\n"
                   "the exit status 5. A raw data file holds an upload of %1 at most; a larger one is refused.\n"
                   "\n")
        .arg(rawDataFileLimitText())
    + kDbHelp
    + QStringLiteral("  --json                one JSON object a file on standard output: file, status (kept, try\n"
                     "                        or failed), exitStatus, upload, scanner, complete, records, repeats,\n"
                     "                        headerCount, arrived, reason\n"
                     "  --quiet               no line for a file that was kept; failures are still said\n");
const QString kListHelp =
    QStringLiteral("Usage: orvixctl records list [--db URL] [--json|--csv] [--limit N] [filters]\n"
                   "One row per record: scan time (or none), scanner, barcode, upload time, "
                   "upload id.\n")
    + kTimesNote + QStringLiteral("\n") + kDbHelp + kFormHelp + kLimitHelp + kFilterHelp;
const QString kCountHelp = QStringLiteral("Usage: orvixctl records count [--db URL] [--by barcode|scanner|day|hour] "
                                          "[--json|--csv] [filters]\n"
                                          "How many records of each barcode (scanner, day, hour): the stock count. "
                                          "Repeats and incomplete\n"
                                          "uploads are left out unless asked.\n"
                                          "\n"
                                          "  --by WHAT             barcode (default), scanner, day or hour\n")
                           + kDbHelp + kFormHelp + kFilterHelp;
const QString kUploadsHelp =
    QStringLiteral("Usage: orvixctl records uploads [--db URL] [--json|--csv] [--limit N] [filters]\n"
                   "One row per upload: its verdict, counts, repeats and tries; --since and --until are its PC time.\n"
                   "\n")
    + kDbHelp + kFormHelp + kLimitHelp
    + QStringLiteral("  --scanner ID          the uploads of one scanner\n"
                     "  --since T             the uploads at T or later\n"
                     "  --until T             the uploads before T\n"
                     "  --upload ID           that upload alone\n"
                     "  --port PORT           the uploads taken on PORT (COM3 or 3, a device path, or import)\n");
const QString kExportHelp =
    QStringLiteral("Usage: orvixctl records export [--db URL] [--json|--csv] -o FILE [filters]\n"
                   "The rows of 'records list' into FILE (- is standard output): CSV unless its name ends in\n"
                   ".json or --json is given. A file already there is replaced whole or not at all.\n"
                   "\n"
                   "  -o FILE               the file to write\n")
    + kDbHelp
    + QStringLiteral("  --json                JSON rather than CSV (also without it, for a FILE ending in .json)\n"
                     "  --csv                 CSV, as the upload CSV writes it: the default\n")
    + kFilterHelp;

// The archive's names: the PC's local date and time first.
const QRegularExpression kArchiveName(QStringLiteral("^(\\d{8}-\\d{6})(-[A-Za-z0-9_-]+)?\\.raw$"));
// Up to three digits are taken for a COM number: filterOf turns 3 into COM3, while COM3,
// /dev/ttyUSB0 and import do not match and stay as written.
const QRegularExpression kComNumber(QStringLiteral("^\\d{1,3}$"));

// Files read ahead of the one being written, each on a thread of its own: a few, so that reading
// them costs the import no time of its own, and no more, so that they take little memory.
constexpr qsizetype kFilesReadAhead = 4;

// Rows gathered until this much is there, then written at once; a terminal gets each line as it comes.
constexpr qsizetype kOutputBuffer = 64 * 1024;

// Each command builds one of these, adds to its CommandLine only the options it takes, and later
// looks their values up with the same objects. A new option therefore needs a member here and an
// add in each command that is to accept it.
struct Options
{
    QCommandLineOption db{QStringLiteral("db"), QString(), QStringLiteral("URL")};
    QCommandLineOption json{QStringLiteral("json")};
    QCommandLineOption csv{QStringLiteral("csv")};
    QCommandLineOption quiet{QStringLiteral("quiet")};
    QCommandLineOption scanner{QStringLiteral("scanner"), QString(), QStringLiteral("ID")};
    QCommandLineOption since{QStringLiteral("since"), QString(), QStringLiteral("T")};
    QCommandLineOption until{QStringLiteral("until"), QString(), QStringLiteral("T")};
    QCommandLineOption barcode{QStringLiteral("barcode"), QString(), QStringLiteral("TEXT")};
    QCommandLineOption like{QStringLiteral("like"), QString(), QStringLiteral("PATTERN")};
    QCommandLineOption withRepeats{QStringLiteral("with-repeats")};
    QCommandLineOption withIncomplete{QStringLiteral("with-incomplete")};
    QCommandLineOption upload{QStringLiteral("upload"), QString(), QStringLiteral("ID")};
    QCommandLineOption port{QStringLiteral("port"), QString(), QStringLiteral("PORT")};
    QCommandLineOption limit{QStringLiteral("limit"), QString(), QStringLiteral("N")};
    QCommandLineOption by{QStringLiteral("by"), QString(), QStringLiteral("WHAT")};
    QCommandLineOption output{QStringLiteral("o"), QString(), QStringLiteral("FILE")};

    void addForms(CommandLine &line) const
    {
        line.add(json);
        line.add(csv);
    }
    // These five make sense for an upload as well as for a record; addFilters puts the ones for
    // records alone on top of them.
    void addUploadFilters(CommandLine &line) const
    {
        for (const QCommandLineOption *option : {&scanner, &since, &until, &upload, &port})
            line.add(*option);
    }
    void addFilters(CommandLine &line) const
    {
        addUploadFilters(line);
        for (const QCommandLineOption *option : {&barcode, &like, &withRepeats, &withIncomplete})
            line.add(*option);
    }
};

// Prints the reason itself and returns null, so callers only have to choose the status. The
// opening decides what happens to a database that is not there yet: import passes Create, the
// queries pass Existing.
std::unique_ptr<RecordStore> openStore(const CommandLine &line, const Options &options, const UserStore &settings,
                                       RecordStore::Opening opening)
{
    QString error;
    const std::optional<StoreLocation> location = chooseStoreLocation(line.value(options.db), settings, &error);
    if (!location) {
        cliio::error(error);
        return nullptr;
    }
    Result<std::unique_ptr<RecordStore>> store = RecordStore::open(*location, opening);
    if (!store.ok()) {
        cliio::error(storeFailureText(store.failure()));
        return nullptr;
    }
    // The pointer has one owner and cannot be copied, so it is moved out of the Result, which is
    // done with here.
    return std::move(store.value());
}

// A whole number from 1 of an option; nothing, with the usage error, when it is none.
std::optional<qint64> countOf(const CommandLine &line, const QCommandLineOption &option, const char *what,
                              ExitStatus *status)
{
    bool number = false;
    // Text that is no number, or one too large for qint64, leaves number false, and the comparison
    // catches zero and negatives. So 5 passes, while 0, -5 and 5x each end in the usage error.
    const qint64 value = line.value(option).toLongLong(&number);
    if (number && value > 0)
        return value;
    *status = line.usageError(
        QStringLiteral("--%1 takes %2, not '%3'").arg(option.names().first(), QLatin1String(what), line.value(option)));
    return std::nullopt;
}

// The scanner, times, upload and port; the barcode, repeats and incomplete too when the command
// has them. Every value is checked here, before anything is written.
std::optional<RecordFilter> filterOf(const CommandLine &line, const Options &options, ExitStatus *status,
                                     bool ofRecords = true)
{
    RecordFilter filter;
    filter.scanner = line.value(options.scanner);
    // uploads passes false because it does not offer these four options. The fields then keep
    // their defaults, and the checks of barcode and pattern below have nothing to refuse.
    if (ofRecords) {
        filter.barcode = line.value(options.barcode);
        filter.like = line.value(options.like);
        filter.withRepeats = line.isSet(options.withRepeats);
        filter.withIncomplete = line.isSet(options.withIncomplete);
    }
    if (!filter.barcode.isEmpty() && !filter.like.isEmpty()) {
        *status = line.usageError(QStringLiteral("--barcode or --like, not both"));
        return std::nullopt;
    }
    // An empty text means the pattern will do, which also holds when --like was not given.
    // Otherwise the text is the reason and goes into the usage error.
    if (const QString problem = recordqueries::likeProblem(filter.like); !problem.isEmpty()) {
        *status = line.usageError(QStringLiteral("--like: %1").arg(problem));
        return std::nullopt;
    }
    // Asked with isSet and not by the value, so that --upload with an empty value is refused
    // rather than taken as no filter.
    if (line.isSet(options.upload)) {
        const std::optional<qint64> upload = countOf(line, options.upload, "an upload's id", status);
        if (!upload)
            return std::nullopt;
        filter.uploadId = *upload;
    }
    if (line.isSet(options.port)) {
        // A COM number as the upload commands take it, and as the store names the port.
        const QString port = line.value(options.port);
        filter.port = kComNumber.match(port).hasMatch() ? QStringLiteral("COM") + port : port;
    }
    // Taken once, so that both bounds count back from the same moment: --since 7d --until 12h
    // spans exactly from seven days to twelve hours before it.
    const QDateTime now = QDateTime::currentDateTime();
    // An option that is not given counts as good and leaves its bound as it is; false means the
    // text could not be read as a time and *status is set. The bound goes along because a bare
    // date means the start of the day for --since but runs to the end of the day for --until.
    const auto time = [&](const QCommandLineOption &option, TimeBound bound, QString *into) {
        if (!line.isSet(option))
            return true;
        const std::optional<QString> parsed = storeTimeOf(line.value(option), bound, now);
        if (!parsed) {
            *status =
                line.usageError(QStringLiteral("'%1' is no time: say 2024-05-17, 2024-05-17T08:00, today, 7d or 12h")
                                    .arg(line.value(option)));
            return false;
        }
        *into = *parsed;
        return true;
    };
    // The test stops at the first time that will not do, so only one message is printed when both
    // are wrong.
    if (!time(options.since, TimeBound::Since, &filter.since) || !time(options.until, TimeBound::Until, &filter.until))
        return std::nullopt;
    return filter;
}

// The fallback counts only when neither option is given: text for list, count and uploads, and for
// an export the form its file name suggests.
std::optional<RowsForm> formOf(const CommandLine &line, const Options &options, ExitStatus *status, RowsForm fallback)
{
    if (line.isSet(options.json) && line.isSet(options.csv)) {
        *status = line.usageError(QStringLiteral("--json or --csv, not both"));
        return std::nullopt;
    }
    if (line.isSet(options.json))
        return RowsForm::Json;
    if (line.isSet(options.csv))
        return RowsForm::Csv;
    return fallback;
}

// What a query command runs on: its filter, its form, how many rows, and the open store.
struct Query
{
    RecordFilter filter;
    RowsForm form = RowsForm::Text;
    qint64 limit = 0; // 0: every row
    // Owned by the query, so the store stays open for as long as the command reads rows through
    // it.
    std::unique_ptr<RecordStore> store;
};

// The query of line; nothing, with the message printed and *status set, when an option will not do
// or the store cannot be opened. ofRecords as filterOf has it.
std::optional<Query> queryOf(const CommandLine &line, const Options &options, const UserStore &settings,
                             RowsForm fallback, ExitStatus *status, bool ofRecords = true)
{
    // The options are all checked before the store is opened, so a mistyped one is told without
    // touching the database.
    const std::optional<RecordFilter> filter = filterOf(line, options, status, ofRecords);
    // A refused filter has printed its error already. Skipping formOf then keeps it at one
    // message, and the single test below covers both cases.
    const std::optional<RowsForm> form = filter ? formOf(line, options, status, fallback) : std::nullopt;
    if (!form)
        return std::nullopt;
    qint64 limit = 0;
    if (line.isSet(options.limit)) {
        const std::optional<qint64> rows = countOf(line, options.limit, "a number of rows", status);
        if (!rows)
            return std::nullopt;
        limit = *rows;
    }
    // Asking creates nothing: a SQLite file that is not there is said.
    std::unique_ptr<RecordStore> store = openStore(line, options, settings, RecordStore::Opening::Existing);
    if (!store) {
        *status = ExitStatus::Usage;
        return std::nullopt;
    }
    return Query{*filter, *form, limit, std::move(store)};
}

// Standard output a buffer at a time, the rest at the end; line by line to a terminal, whose
// reader waits for each.
class BufferedOutput
{
public:
    BufferedOutput()
        : m_terminal(::isatty(STDOUT_FILENO) == 1)
    {
    }
    // Writes the rest for commands that do not flush themselves, as count and uploads do not.
    ~BufferedOutput() { flush(); }
    // The function from sink keeps this object's address, so a copy would leave it filling the
    // buffer of the first one.
    BufferedOutput(const BufferedOutput &) = delete;
    BufferedOutput &operator=(const BufferedOutput &) = delete;

    // The function must not be called once this object is gone. Commands therefore declare the
    // output before the writer that holds the function, so that the writer is destroyed first.
    RowsWriter::Sink sink()
    {
        return [this](const QByteArray &bytes) {
            m_buffer += bytes;
            // Tested after the bytes are added, so a piece is never split: with 65,000 bytes held,
            // a piece of 1,000 makes 66,000, which is over 65,536, and all of it goes out
            // together.
            if (m_terminal || m_buffer.size() >= kOutputBuffer)
                flush();
        };
    }
    void flush()
    {
        // Nothing held means no write at all, so the flush in the destructor does no harm after an
        // explicit one.
        if (m_buffer.isEmpty())
            return;
        cliio::out(m_buffer);
        m_buffer.clear();
    }

private:
    const bool m_terminal;
    QByteArray m_buffer;
};

// The time in the name goes first, since a file's own time can change when it is copied.
// 20240517-123459-ID.raw gives 17 May 2024, 12:34:59 local time. A name of the right shape with an
// impossible date, such as month 13, is not valid and falls through to the time the file was last
// modified.
QDateTime pcTimeOfFile(const QString &path)
{
    const QFileInfo info(path);
    const QRegularExpressionMatch archived = kArchiveName.match(info.fileName());
    if (archived.hasMatch()) {
        const QDateTime named = QDateTime::fromString(archived.captured(1), QStringLiteral("yyyyMMdd-HHmmss"));
        if (named.isValid())
            return named;
    }
    return info.lastModified();
}

// What became of one file of an import, told once its batch is committed.
struct Imported
{
    QString path;
    // Judged from the stream alone, apart from what the database made of it: a file can be kept
    // and still be incomplete.
    UploadVerdict verdict;
    QString scanner;
    // Filled in after the commit from the batch's result; until then it is empty for good files
    // too, so status must not be asked before that.
    std::optional<IngestResult> kept; // nothing when it failed
    QString reason;                   // why it failed
    bool said = false;                // the failure said already
    bool batched = false;             // given to the batch, which tells what became of it

    // Not being kept outranks the verdict: a complete upload that the database would not take
    // still gives Usage. A further try of an incomplete upload gives Incomplete, just as the first
    // one did.
    ExitStatus status() const
    {
        if (!kept)
            return ExitStatus::Usage;
        return verdict.complete() ? ExitStatus::Done : ExitStatus::Incomplete;
    }
};

// A further try is told by its upload id alone, since no records were added for it. Otherwise the
// line grows by what is out of the ordinary: a header that counts 10 with 8 records arrived ends
// the line in "incomplete: 8 of 10 records".
QString textLineOf(const Imported &file)
{
    const IngestResult &result = *file.kept;
    if (result.anotherTry)
        return QStringLiteral("%1: kept before as upload %2; another try").arg(file.path).arg(result.uploadId);
    QString line = QStringLiteral("%1: upload %2, %3 records").arg(file.path).arg(result.uploadId).arg(result.records);
    if (result.repeats > 0)
        line += QStringLiteral(", %1 repeated from the scanner's previous upload").arg(result.repeats);
    if (!file.verdict.complete())
        line += QStringLiteral(", incomplete: %1 of %2 records")
                    .arg(file.verdict.terminators)
                    .arg(file.verdict.headerCount);
    return line;
}

// Each file gives the same keys whatever became of it; a value that does not apply is null rather
// than left out, so a script can read every line alike.
QByteArray jsonLineOf(const Imported &file)
{
    // The value is worked out before the call, whether it is known or not. That is why the calls
    // below choose 0 themselves when nothing was kept, instead of reading through an empty
    // optional.
    const auto orNull = [](bool known, const QJsonValue &value) { return known ? value : QJsonValue(); };
    const bool kept = file.kept.has_value();
    const bool upload = file.verdict.isUpload();
    QJsonObject object;
    object.insert(QStringLiteral("file"), file.path);
    object.insert(QStringLiteral("status"), !kept                   ? QStringLiteral("failed")
                                            : file.kept->anotherTry ? QStringLiteral("try")
                                                                    : QStringLiteral("kept"));
    object.insert(QStringLiteral("exitStatus"), exitCode(file.status()));
    // Passed as a double, which holds whole numbers exactly up to 2 to the power of 53.
    object.insert(QStringLiteral("upload"), orNull(kept, kept ? double(file.kept->uploadId) : 0));
    object.insert(QStringLiteral("scanner"), orNull(upload, file.scanner));
    object.insert(QStringLiteral("complete"), orNull(upload, file.verdict.complete()));
    // Null for a further try, because 0 would read as an upload without records. The && also keeps
    // an empty result from being looked into.
    object.insert(QStringLiteral("records"), orNull(kept && !file.kept->anotherTry, kept ? file.kept->records : 0));
    object.insert(QStringLiteral("repeats"), orNull(kept && !file.kept->anotherTry, kept ? file.kept->repeats : 0));
    object.insert(QStringLiteral("headerCount"), orNull(upload, file.verdict.headerCount));
    object.insert(QStringLiteral("arrived"), orNull(upload, double(file.verdict.terminators)));
    object.insert(QStringLiteral("reason"), orNull(!kept, file.reason));
    // The compact form has no line breaks of its own and escapes those inside strings, so the one
    // added here makes each object exactly one line.
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

// A file of an import read and made ready to keep; nothing to keep when it will not do (why in file).
struct ReadImport
{
    Imported file;
    // The import loop moves this into the batch; after that only file is still of use, which is
    // why the verdict and the scanner are kept there as well.
    std::optional<PreparedUpload> prepared;
};

// Reads no database: it runs beside the writing of the file before.
ReadImport readImport(const RecordStore &store, const QString &path, const QString &host)
{
    // Several of these run at once and share the store, so nothing here may change it; the const
    // reference holds to that. Reasons are left in file rather than printed, so that the loop can
    // tell them in the order of the command line.
    ReadImport read;
    Imported &file = read.file;
    file.path = path;
    std::optional<QByteArray> stream = readRawDataFile(path);
    if (!stream) {
        // readRawDataFile has said why on standard error.
        file.reason = QStringLiteral("the file cannot be read");
        file.said = true;
        return read;
    }
    IncomingUpload upload;
    // Moved rather than copied, as a raw file may be large. The local stream is not to be read
    // after this, so the verdict is taken from upload.stream.
    upload.stream = std::move(*stream);
    upload.verdict = judgeUpload(upload.stream);
    upload.port = QStringLiteral("import");
    upload.pcTime = pcTimeOfFile(path);
    upload.host = host;
    // Stored as an absolute path, so that it still leads to the file from another folder. Standard
    // input has no file to point back to and leaves it empty, which uploads shows as no value.
    upload.archivePath = path == QLatin1String("-") ? QString() : QFileInfo(path).absoluteFilePath();
    // Set before the returns below, so that a file that cannot be kept still has its verdict to
    // tell.
    file.verdict = upload.verdict;
    if (!upload.verdict.isUpload()) {
        file.reason = QStringLiteral("not an upload (no header)");
        return read;
    }
    Result<PreparedUpload> prepared = store.prepare(upload);
    if (!prepared.ok()) {
        file.reason = storeFailureText(prepared.failure());
        return read;
    }
    // Read before the next line moves the prepared upload away.
    file.scanner = prepared.value().facts.machineId;
    read.prepared = std::move(prepared).value();
    return read;
}

// Reads, batches, commits and tells in one loop. Three things stay in the order of the command
// line: the reads waited for, the files in waiting and the uploads in the batch. The pairing of
// results with files in commit rests on that.
ExitStatus import(const QStringList &arguments, UserStore &settings)
{
    CommandLine line(QStringLiteral("records import"), kImportHelp);
    const Options options;
    line.add(options.db);
    line.add(options.json);
    line.add(options.quiet);
    if (const std::optional<ExitStatus> early = line.parse(arguments, 1, INT_MAX))
        return *early;
    // Opened before any file is read, so a database that cannot be used ends the command at once.
    // Unlike the queries, an import may create it.
    std::unique_ptr<RecordStore> store = openStore(line, options, settings, RecordStore::Opening::Create);
    if (!store)
        return ExitStatus::Usage;
    const bool json = line.isSet(options.json);
    const bool quiet = line.isSet(options.quiet);
    ExitStatus status = ExitStatus::Done;
    // The files read but not yet told, those that never reached the batch among them, so that a
    // failure is told in its place between its neighbours.
    std::vector<Imported> waiting;
    const auto tell = [&](const Imported &file) {
        // Only ever gets worse, so a good file at the end cannot hide a failure before it.
        status = worse(status, file.status());
        if (json)
            cliio::out(jsonLineOf(file));
        if (!file.kept && !file.said)
            cliio::error(QStringLiteral("%1: %2").arg(cliio::inputName(file.path), file.reason));
        else if (!json && !quiet)
            cliio::outLine(textLineOf(file));
    };
    UploadBatch batch(*store);
    // The files since the last commit are told once it holds (or why not), in their order.
    const auto commit = [&] {
        // There are results only for the files given to the batch, in the order they were added,
        // so next moves on for those alone. With A, B and C waiting and B not an upload, the first
        // result is A's and the second is C's, while B keeps the reason it came with.
        const std::vector<Result<IngestResult>> results = batch.commit();
        size_t next = 0;
        for (Imported &file : waiting) {
            if (file.batched && next < results.size()) {
                const Result<IngestResult> &result = results[next++];
                if (result.ok())
                    file.kept = result.value();
                else
                    file.reason = storeFailureText(result.failure());
            }
            tell(file);
        }
        // Emptied together with the batch, so that the next commit pairs its results with later
        // files only.
        waiting.clear();
    };
    // The reading threads hold references to this and to the store. Both are declared before the
    // deque of futures, which is therefore destroyed first and waits for reads still running, as
    // futures from std::async do.
    const QString host = QSysInfo::machineHostName();
    // The next files are read, each on a thread of its own, while the one before them is written.
    const QStringList paths = line.positional();
    const auto readAt = [&](qsizetype index) {
        // launch::async makes the read start at once on its own thread; the default policy could
        // put it off until get is called, and nothing would be read ahead. The path is copied into
        // the task, so it does not depend on index.
        return std::async(std::launch::async,
                          [&store, &host, path = paths[index]] { return readImport(*store, path, host); });
    };
    std::deque<std::future<ReadImport>> ahead;
    qsizetype asked = 0;
    for (qsizetype index = 0; index < paths.size(); ++index) {
        // Keeps up to four reads going, the one waited for next among them. With ten files, the
        // first pass starts files 0 to 3, the second starts file 4, and the seventh starts file 9;
        // after that nothing is left to start.
        while (asked < paths.size() && asked < index + kFilesReadAhead)
            ahead.push_back(readAt(asked++));
        // Waits for the oldest read and not for whichever is done first, which is what keeps the
        // order of the command line.
        ReadImport read = ahead.front().get();
        ahead.pop_front();
        if (read.prepared) {
            // Set only together with the add below: one without the other would shift every later
            // result in the batch onto the wrong file.
            read.file.batched = true;
            batch.add(std::move(*read.prepared));
        }
        // Added before the batch is asked whether it is full, so that the commit finds this file
        // among those waiting.
        waiting.push_back(read.file);
        if (batch.full())
            commit();
    }
    // Commits the last, partly filled batch and tells the failures that came after the commit
    // before it. When the loop has just committed, no file is waiting and nothing is told.
    commit();
    return status;
}

ExitStatus list(const QStringList &arguments, UserStore &settings)
{
    CommandLine line(QStringLiteral("records list"), kListHelp);
    const Options options;
    line.add(options.db);
    options.addForms(line);
    line.add(options.limit);
    options.addFilters(line);
    if (const std::optional<ExitStatus> early = line.parse(arguments, 0, 0))
        return *early;
    ExitStatus status = ExitStatus::Done;
    const std::optional<Query> query = queryOf(line, options, settings, RowsForm::Text, &status);
    if (!query)
        return status;
    BufferedOutput output;
    const Outcome written = writeRecordRows(*query->store, query->filter, query->form, output.sink(), query->limit);
    // Flushed before the error is printed, so that the rows got so far come out ahead of the
    // message about the failure.
    output.flush();
    if (!written.ok()) {
        cliio::error(storeFailureText(written.failure()));
        return ExitStatus::Usage;
    }
    return ExitStatus::Done;
}

ExitStatus count(const QStringList &arguments, UserStore &settings)
{
    CommandLine line(QStringLiteral("records count"), kCountHelp);
    const Options options;
    line.add(options.db);
    line.add(options.by);
    options.addForms(line);
    options.addFilters(line);
    if (const std::optional<ExitStatus> early = line.parse(arguments, 0, 0))
        return *early;
    const QString by = line.isSet(options.by) ? line.value(options.by) : QStringLiteral("barcode");
    // The names are compared as they are, case included, so Day is refused. The word given also
    // becomes the heading of the first column below, so a new grouping needs only its pair here,
    // beside its CountBy value and the help.
    const std::pair<const char *, CountBy> groups[] = {
        {"barcode", CountBy::Barcode}, {"scanner", CountBy::Scanner}, {"day", CountBy::Day}, {"hour", CountBy::Hour}};
    const auto group =
        std::find_if(std::begin(groups), std::end(groups), [&](const auto &g) { return by == QLatin1String(g.first); });
    if (group == std::end(groups))
        return line.usageError(QStringLiteral("--by barcode, scanner, day or hour, not '%1'").arg(by));
    ExitStatus status = ExitStatus::Done;
    const std::optional<Query> query = queryOf(line, options, settings, RowsForm::Text, &status);
    if (!query)
        return status;
    const Result<std::vector<Quantity>> counted = query->store->count(query->filter, group->second);
    if (!counted.ok()) {
        cliio::error(storeFailureText(counted.failure()));
        return ExitStatus::Usage;
    }
    // Barcode and scanner keys carry the same mark that uploads puts on its scanner column; day
    // and hour keys, which are times and not text from a scanner, go without it.
    const bool scannerKey = group->second == CountBy::Barcode || group->second == CountBy::Scanner;
    BufferedOutput output;
    RowsWriter writer(query->form, {by, QStringLiteral("quantity")}, output.sink());
    for (const Quantity &quantity : counted.value())
        writer.row({{quantity.key, scannerKey}, {quantity.quantity}});
    writer.finish();
    return ExitStatus::Done;
}

ExitStatus uploads(const QStringList &arguments, UserStore &settings)
{
    CommandLine line(QStringLiteral("records uploads"), kUploadsHelp);
    const Options options;
    line.add(options.db);
    options.addForms(line);
    line.add(options.limit);
    options.addUploadFilters(line);
    if (const std::optional<ExitStatus> early = line.parse(arguments, 0, 0))
        return *early;
    ExitStatus status = ExitStatus::Done;
    // The last argument is false because this command does not add the options for barcode,
    // pattern, repeats and incomplete uploads.
    const std::optional<Query> query = queryOf(line, options, settings, RowsForm::Text, &status, false);
    if (!query)
        return status;
    const Result<std::vector<StoredUpload>> listed = query->store->uploads(query->filter);
    if (!listed.ok()) {
        cliio::error(storeFailureText(listed.failure()));
        return ExitStatus::Usage;
    }
    BufferedOutput output;
    RowsWriter writer(query->form,
                      {QStringLiteral("upload_id"), QStringLiteral("pc_time"), QStringLiteral("scanner"),
                       QStringLiteral("port"), QStringLiteral("host"), QStringLiteral("verdict"),
                       QStringLiteral("header_count"), QStringLiteral("arrived"), QStringLiteral("records"),
                       QStringLiteral("repeats"), QStringLiteral("tries"), QStringLiteral("archive")},
                      output.sink());
    qint64 written = 0;
    for (const StoredUpload &upload : listed.value()) {
        // The store gives all matching uploads and the limit is applied here, unlike in list,
        // which passes it on with the query. With a limit of 2 the counter is 0 and 1 for the
        // first two rows and stops the third at 2; a limit of 0 never stops.
        if (query->limit > 0 && written++ >= query->limit)
            break;
        // Only their position ties the cells to the headings above, so both must be changed
        // together. An upload without an archive path gets an empty QVariant, so that the cell has
        // no value rather than an empty text.
        writer.row({{upload.id},
                    {upload.pcTime},
                    {upload.scanner, true},
                    {upload.port},
                    {upload.host},
                    {upload.complete ? QStringLiteral("complete") : QStringLiteral("incomplete")},
                    {upload.headerCount},
                    {upload.arrived},
                    {upload.records},
                    {upload.repeats},
                    {upload.tries},
                    {upload.archive.isEmpty() ? QVariant() : QVariant(upload.archive)}});
    }
    writer.finish();
    return ExitStatus::Done;
}

// Shares the filter and the rows with list but gathers them whole before writing. The name is
// longer than that of its neighbours because export is a reserved word in C++.
ExitStatus exportRecords(const QStringList &arguments, UserStore &settings)
{
    CommandLine line(QStringLiteral("records export"), kExportHelp);
    const Options options;
    line.add(options.db);
    line.add(options.output);
    options.addForms(line);
    options.addFilters(line);
    if (const std::optional<ExitStatus> early = line.parse(arguments, 0, 0))
        return *early;
    if (!line.isSet(options.output))
        return line.usageError(QStringLiteral("-o FILE is missing"));
    const QString path = line.value(options.output);
    // Only the fallback: --csv with a name ending in .json still gives CSV. The ending is compared
    // without regard to case, so ROWS.JSON counts as JSON, and any other name means CSV.
    const RowsForm byName = path.endsWith(QLatin1String(".json"), Qt::CaseInsensitive) ? RowsForm::Json : RowsForm::Csv;
    ExitStatus status = ExitStatus::Done;
    const std::optional<Query> query = queryOf(line, options, settings, byName, &status);
    if (!query)
        return status;
    // All rows are held in memory until the query has ended well, so a failure halfway returns
    // before the file is touched. A very large export takes memory to match.
    QByteArray bytes;
    const Outcome written =
        writeRecordRows(*query->store, query->filter, query->form, [&](const QByteArray &part) { bytes += part; });
    if (!written.ok()) {
        cliio::error(storeFailureText(written.failure()));
        return ExitStatus::Usage;
    }
    QString error;
    // The reason is printed with the path before it, and the status is the same Usage that a
    // failed query gives.
    if (!safeWrite(path, bytes, &error)) {
        cliio::error(QStringLiteral("%1: %2").arg(path, error));
        return ExitStatus::Usage;
    }
    return ExitStatus::Done;
}

} // namespace

// This and the four functions after it are the entry points outside the unnamed namespace; each
// hands its arguments on and returns the status unchanged, so any new behaviour belongs in the
// function it calls.
ExitStatus runRecordsImport(const QStringList &arguments, UserStore &settings)
{
    return import(arguments, settings);
}

ExitStatus runRecordsList(const QStringList &arguments, UserStore &settings)
{
    return list(arguments, settings);
}

ExitStatus runRecordsCount(const QStringList &arguments, UserStore &settings)
{
    return count(arguments, settings);
}

ExitStatus runRecordsUploads(const QStringList &arguments, UserStore &settings)
{
    return uploads(arguments, settings);
}

ExitStatus runRecordsExport(const QStringList &arguments, UserStore &settings)
{
    return exportRecords(arguments, settings);
}
