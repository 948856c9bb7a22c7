// orvixctl records import, list, count, uploads and export: the records database, filled and asked.
#include "cliio.h"
#include "commandline.h"
#include "commandtable.h"
#include "rawfileinput.h"
#include "recordsoutput.h"
#include "recordstore.h"
#include "safewrite.h"
#include "timefilter.h"
#include "userstore.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>

namespace {

const QString kDbHelp = QStringLiteral(
    "  --db URL              the records database: sqlite:/path/file.sqlite, postgresql://USER@HOST[:PORT]/DB\n"
    "                        or postgresql://USER@/DB?host=/socket/folder (default: [Data] Database in\n"
    "                        the per-user store, else ~/.local/share/Orvix850/records.sqlite); the\n"
    "                        password comes from ~/.pgpass, PGPASSFILE or PGPASSWORD\n");
const QString kFormHelp = QStringLiteral("  --json                JSON rather than text\n"
                                         "  --csv                 CSV, as the upload CSV writes it\n");
const QString kFilterHelp = QStringLiteral(
    "  --scanner ID          the records of one scanner (its machine ID)\n"
    "  --since T             the records scanned at T or later: ISO 8601 (2024-05-17, 2024-05-17T08:00,\n"
    "                        2024-05-17T08:00:00+02:00), today, yesterday, 7d or 12h (back from now)\n"
    "  --until T             the records scanned before T (a date: to the end of that day)\n"
    "  --barcode TEXT        the records of this barcode\n"
    "  --like PATTERN        the records whose barcode matches PATTERN (% any run, _ one character)\n"
    "  --with-repeats        also the records an upload repeated from the scanner's previous one\n"
    "  --with-incomplete     also the records of incomplete uploads\n");
const QString kTimesNote =
    QStringLiteral("A record's time is its scan time, or its upload's PC time when the scanner's clock gave none.\n");

const QString kImportHelp =
    QStringLiteral("Usage: orvixctl records import [--db URL] RAWFILE...\n"
                   "Keeps raw data files (the upload archive's, or any saved with the utility) in the "
                   "records\n"
                   "database: the scanner from the stream, the PC's time from an archive name\n"
                   "(20240517-123459-ID.raw), else the file's time. A file kept before is a further try "
                   "of its\n"
                   "upload; its records are not added again. A raw data file holds an upload of %1 at most;\n"
                   "a larger one is refused.\n"
                   "\n")
        .arg(rawDataFileLimitText())
    + kDbHelp;
const QString kListHelp = QStringLiteral("Usage: orvixctl records list [--db URL] [--json|--csv] [filters]\n"
                                         "One row per record: scan time (or none), scanner, barcode, upload time, "
                                         "upload id.\n")
                          + kTimesNote + QStringLiteral("\n") + kDbHelp + kFormHelp + kFilterHelp;
const QString kCountHelp = QStringLiteral("Usage: orvixctl records count [--db URL] [--by barcode|scanner|day|hour] "
                                          "[--json|--csv] [filters]\n"
                                          "How many records of each barcode (scanner, day, hour): the stock count. "
                                          "Repeats and incomplete\n"
                                          "uploads are left out unless asked.\n"
                                          "\n"
                                          "  --by WHAT             barcode (default), scanner, day or hour\n")
                           + kDbHelp + kFormHelp + kFilterHelp;
const QString kUploadsHelp =
    QStringLiteral("Usage: orvixctl records uploads [--db URL] [--json|--csv] [--scanner ID] [--since T] [--until T]\n"
                   "One row per upload: its verdict, counts, repeats and tries; --since and --until are its PC time.\n"
                   "\n")
    + kDbHelp + kFormHelp
    + QStringLiteral("  --scanner ID          the uploads of one scanner\n"
                     "  --since T             the uploads at T or later\n"
                     "  --until T             the uploads before T\n");
const QString kExportHelp =
    QStringLiteral("Usage: orvixctl records export [--db URL] [--json|--csv] -o FILE [filters]\n"
                   "The rows of 'records list' into FILE (- is standard output): JSON when "
                   "its name ends in .json\n"
                   "or with --json, else CSV. A file already there is replaced whole or not at "
                   "all.\n"
                   "\n"
                   "  -o FILE               the file to write\n")
    + kDbHelp
    + QStringLiteral("  --json                JSON rather than CSV (also without it, for a FILE ending in .json)\n"
                     "  --csv                 CSV, as the upload CSV writes it: the default\n")
    + kFilterHelp;

// The archive's names: the PC's local date and time first.
const QRegularExpression kArchiveName(QStringLiteral("^(\\d{8}-\\d{6})(-[A-Za-z0-9_-]+)?\\.raw$"));

struct Options
{
    QCommandLineOption db{QStringLiteral("db"), QString(), QStringLiteral("URL")};
    QCommandLineOption json{QStringLiteral("json")};
    QCommandLineOption csv{QStringLiteral("csv")};
    QCommandLineOption scanner{QStringLiteral("scanner"), QString(), QStringLiteral("ID")};
    QCommandLineOption since{QStringLiteral("since"), QString(), QStringLiteral("T")};
    QCommandLineOption until{QStringLiteral("until"), QString(), QStringLiteral("T")};
    QCommandLineOption barcode{QStringLiteral("barcode"), QString(), QStringLiteral("TEXT")};
    QCommandLineOption like{QStringLiteral("like"), QString(), QStringLiteral("PATTERN")};
    QCommandLineOption withRepeats{QStringLiteral("with-repeats")};
    QCommandLineOption withIncomplete{QStringLiteral("with-incomplete")};
    QCommandLineOption by{QStringLiteral("by"), QString(), QStringLiteral("WHAT")};
    QCommandLineOption output{QStringLiteral("o"), QString(), QStringLiteral("FILE")};

    void addForms(CommandLine &line) const
    {
        line.add(json);
        line.add(csv);
    }
    void addFilters(CommandLine &line) const
    {
        for (const QCommandLineOption *option :
             {&scanner, &since, &until, &barcode, &like, &withRepeats, &withIncomplete})
            line.add(*option);
    }
};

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
    return std::move(store.value());
}

// The scanner and times; the barcode, repeats and incomplete too when the command has them.
std::optional<RecordFilter> filterOf(const CommandLine &line, const Options &options, ExitStatus *status,
                                     bool ofRecords = true)
{
    RecordFilter filter;
    filter.scanner = line.value(options.scanner);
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
    const QDateTime now = QDateTime::currentDateTime();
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
    if (!time(options.since, TimeBound::Since, &filter.since) || !time(options.until, TimeBound::Until, &filter.until))
        return std::nullopt;
    return filter;
}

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

// What a query command runs on: its filter, its form and the open store.
struct Query
{
    RecordFilter filter;
    RowsForm form = RowsForm::Text;
    std::unique_ptr<RecordStore> store;
};

// The query of line; nothing, with the message printed and *status set, when an option will not do
// or the store cannot be opened. ofRecords as filterOf has it.
std::optional<Query> queryOf(const CommandLine &line, const Options &options, const UserStore &settings,
                             RowsForm fallback, ExitStatus *status, bool ofRecords = true)
{
    const std::optional<RecordFilter> filter = filterOf(line, options, status, ofRecords);
    const std::optional<RowsForm> form = filter ? formOf(line, options, status, fallback) : std::nullopt;
    if (!form)
        return std::nullopt;
    // Asking creates nothing: a SQLite file that is not there is said.
    std::unique_ptr<RecordStore> store = openStore(line, options, settings, RecordStore::Opening::Existing);
    if (!store) {
        *status = ExitStatus::Usage;
        return std::nullopt;
    }
    return Query{*filter, *form, std::move(store)};
}

// The records of the filter into sink; false, with the message printed, when the store could not be read.
bool writeRecords(const RecordStore &store, const RecordFilter &filter, RowsForm form, const RowsWriter::Sink &sink)
{
    const Outcome written = writeRecordRows(store, filter, form, sink);
    if (written.ok())
        return true;
    cliio::error(storeFailureText(written.failure()));
    return false;
}

const RowsWriter::Sink kStandardOutput = [](const QByteArray &bytes) { cliio::out(bytes); };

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

ExitStatus import(const QStringList &arguments, UserStore &settings)
{
    CommandLine line(QStringLiteral("records import"), kImportHelp);
    const Options options;
    line.add(options.db);
    if (const std::optional<ExitStatus> early = line.parse(arguments, 1, INT_MAX))
        return *early;
    std::unique_ptr<RecordStore> store = openStore(line, options, settings, RecordStore::Opening::Create);
    if (!store)
        return ExitStatus::Usage;
    ExitStatus status = ExitStatus::Done;
    const QString host = QSysInfo::machineHostName();
    for (const QString &path : line.positional()) {
        std::optional<QByteArray> stream = readRawDataFile(path);
        if (!stream) {
            status = worse(status, ExitStatus::Usage);
            continue;
        }
        IncomingUpload upload;
        upload.stream = std::move(*stream);
        upload.verdict = judgeUpload(upload.stream);
        upload.port = QStringLiteral("import");
        upload.pcTime = pcTimeOfFile(path);
        upload.host = host;
        upload.archivePath = path == QLatin1String("-") ? QString() : QFileInfo(path).absoluteFilePath();
        if (!upload.verdict.isUpload()) {
            cliio::error(QStringLiteral("%1: not an upload (no header)").arg(cliio::inputName(path)));
            status = worse(status, ExitStatus::Usage);
            continue;
        }
        const Result<IngestResult> ingested = store->ingest(upload);
        if (!ingested.ok()) {
            cliio::error(QStringLiteral("%1: %2").arg(cliio::inputName(path), storeFailureText(ingested.failure())));
            status = worse(status, ExitStatus::Usage);
            continue;
        }
        const IngestResult &result = ingested.value();
        if (result.anotherTry) {
            cliio::outLine(QStringLiteral("%1: kept before as upload %2; another try").arg(path).arg(result.uploadId));
            continue;
        }
        QString line = QStringLiteral("%1: upload %2, %3 records").arg(path).arg(result.uploadId).arg(result.records);
        if (result.repeats > 0)
            line += QStringLiteral(", %1 repeated from the scanner's previous upload").arg(result.repeats);
        if (!upload.verdict.complete())
            line += QStringLiteral(", incomplete: %1 of %2 records")
                        .arg(upload.verdict.terminators)
                        .arg(upload.verdict.headerCount);
        cliio::outLine(line);
    }
    return status;
}

ExitStatus list(const QStringList &arguments, UserStore &settings)
{
    CommandLine line(QStringLiteral("records list"), kListHelp);
    const Options options;
    line.add(options.db);
    options.addForms(line);
    options.addFilters(line);
    if (const std::optional<ExitStatus> early = line.parse(arguments, 0, 0))
        return *early;
    ExitStatus status = ExitStatus::Done;
    const std::optional<Query> query = queryOf(line, options, settings, RowsForm::Text, &status);
    if (!query)
        return status;
    if (!writeRecords(*query->store, query->filter, query->form, kStandardOutput))
        return ExitStatus::Usage;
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
    const std::vector<Quantity> &quantities = counted.value();
    const bool scannerKey = group->second == CountBy::Barcode || group->second == CountBy::Scanner;
    RowsWriter writer(query->form, {by, QStringLiteral("quantity")}, kStandardOutput);
    for (const Quantity &quantity : quantities)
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
    for (const QCommandLineOption *option : {&options.scanner, &options.since, &options.until})
        line.add(*option);
    if (const std::optional<ExitStatus> early = line.parse(arguments, 0, 0))
        return *early;
    ExitStatus status = ExitStatus::Done;
    const std::optional<Query> query = queryOf(line, options, settings, RowsForm::Text, &status, false);
    if (!query)
        return status;
    const Result<std::vector<StoredUpload>> listed = query->store->uploads(query->filter);
    if (!listed.ok()) {
        cliio::error(storeFailureText(listed.failure()));
        return ExitStatus::Usage;
    }
    const std::vector<StoredUpload> &kept = listed.value();
    RowsWriter writer(query->form,
                      {QStringLiteral("upload_id"), QStringLiteral("pc_time"), QStringLiteral("scanner"),
                       QStringLiteral("port"), QStringLiteral("host"), QStringLiteral("verdict"),
                       QStringLiteral("header_count"), QStringLiteral("arrived"), QStringLiteral("records"),
                       QStringLiteral("repeats"), QStringLiteral("tries"), QStringLiteral("archive")},
                      kStandardOutput);
    for (const StoredUpload &upload : kept) {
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
    const RowsForm byName = path.endsWith(QLatin1String(".json"), Qt::CaseInsensitive) ? RowsForm::Json : RowsForm::Csv;
    ExitStatus status = ExitStatus::Done;
    const std::optional<Query> query = queryOf(line, options, settings, byName, &status);
    if (!query)
        return status;
    QByteArray bytes;
    if (!writeRecords(*query->store, query->filter, query->form, [&](const QByteArray &part) { bytes += part; }))
        return ExitStatus::Usage;
    QString error;
    if (!safeWrite(path, bytes, &error)) {
        cliio::error(QStringLiteral("%1: %2").arg(path, error));
        return ExitStatus::Usage;
    }
    return ExitStatus::Done;
}

} // namespace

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
