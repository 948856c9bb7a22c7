/*
 * Runs one upload on a port, from the login to the files on disk, and gathers in the result what
 * was written, synced and recorded. After the login, UploadTries drives the exchange, while
 * callbacks report progress and archive each try that brought an upload as soon as it ends. The
 * chosen try then goes to the target files, to the recorder if there is one, and into a closing
 * Kept event. That order matters, because the recording refers to the archive copy. Archive and
 * target writes hold the job's mutex, and messages go out through UploadJob::tell.
 */
#include "portupload.h"

#include "clock.h"
#include "collectionstop.h"
#include "disksync.h"
#include "frames.h"
#include "heldline.h"
#include "portlogin.h"
#include "quietline.h"
#include "serialport.h"
#include "uploadarchive.h"
#include "uploadexchange.h"
#include "uploadmeter.h"
#include "uploadrecorder.h"
#include "uploadtries.h"

#include <QDir>

namespace {

// Port, device and time stay open here; UploadJob::tell fills them in.
CollectEvent problem(const QString &text)
{
    CollectEvent event;
    event.kind = CollectEvent::Kind::Problem;
    event.reason = text;
    return event;
}

// Why the line was lost, also when the serial layer has no words for it.
QString lineLostReason(const SerialPort &line)
{
    const QString why = line.errorString();
    return why.isEmpty() ? QStringLiteral("the port closed") : why;
}

// Says what became of an upload that brought no upload stream; Done when it did bring one.
ExitStatus uploadFailure(const UploadResult &result, const PortTarget &port, SerialPort &line, const UploadJob &job)
{
    const QString name = describe(port);
    switch (result.outcome) {
    case UploadOutcome::PortError:
        job.tell(problem(cannotOpenMessage(port, line)), port);
        return ExitStatus::PortError;
    case UploadOutcome::NoLink:
        job.tell(problem(name + QStringLiteral(": no answer to the link check")), port);
        return ExitStatus::NoAnswer;
    case UploadOutcome::NoFirstByte:
        job.tell(problem(name + QStringLiteral(": no data came within 5 s of the data request")), port);
        return ExitStatus::NoAnswer;
    case UploadOutcome::LineLost:
        if (job.stopped())
            job.tell(problem(name + QStringLiteral(": the upload was cut short by the stop")), port);
        else
            job.tell(
                problem(name + QStringLiteral(": the line was lost during the upload (%1)").arg(lineLostReason(line))),
                port);
        // Done only means that there is a stream to write; writeTargets() then adds Incomplete
        // when records are missing.
        return result.verdict.isUpload() ? ExitStatus::Done : ExitStatus::NoAnswer;
    case UploadOutcome::Received:
        break;
    }
    if (result.verdict.isUpload())
        return ExitStatus::Done;
    // Only a stream that is exactly the NAK frame counts as a refusal in words; anything else is
    // told by its size.
    if (result.stream == frames::nakFrame())
        job.tell(problem(name + QStringLiteral(": the scanner answered the data request with a NAK frame")), port);
    else
        job.tell(problem(name
                         + QStringLiteral(": the scanner answered the data request with %1 bytes that are no upload")
                               .arg(result.stream.size())),
                 port);
    return ExitStatus::Refused;
}

// Why a try is asked for again, for the note between two tries.
QString whatWentWrong(const UploadResult &result)
{
    // Each phrase has to continue "try 1 ...", as in "COM3 (/dev/ttyS2): try 1 lost the line;
    // trying again". It also serves alone as the reason of a TryEnded event.
    switch (result.outcome) {
    case UploadOutcome::NoFirstByte:
        return QStringLiteral("got no answer to the data request");
    case UploadOutcome::LineLost:
        return QStringLiteral("lost the line");
    default:
        break;
    }
    return QStringLiteral("was incomplete (%1 of %2 records)")
        .arg(result.verdict.terminators)
        .arg(result.verdict.headerCount);
}

// Gives "COM3-<id>-<date>-<time>"; a stream without a machine id loses that part together with its
// dash.
QString dirFileBase(const PortTarget &port, const QByteArray &stream, const QDateTime &now)
{
    QStringList parts{portFileName(port)};
    const QString id = machineIdForFileName(stream);
    if (!id.isEmpty())
        parts << id;
    parts << now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    return parts.join(QLatin1Char('-'));
}

QString extension(UploadForm form)
{
    switch (form) {
    case UploadForm::Raw:
        return QStringLiteral(".raw");
    case UploadForm::Text:
        return QStringLiteral(".txt");
    case UploadForm::Csv:
        break;
    }
    // A form added to the enum needs its own case above, or its files end in .csv.
    return QStringLiteral(".csv");
}

// Handed on as a reference, so a DiskSync that the job brings has to live as long as the upload.
DiskSync &diskSyncOf(const UploadJob &job)
{
    return job.diskSync ? *job.diskSync : SystemDiskSync::instance();
}

// A default copy, with an empty path, stands for a try of which nothing was kept.
struct ArchiveCopy
{
    QString path; // empty when none could be written
    // Stays false also when the job asks for no sync.
    bool synced = false;
};

// Keeps one try's stream in the archive, synced (file and folder) when the job syncs its writes.
ArchiveCopy keepInArchive(const UploadResult &result, UploadJob &job, const PortTarget &port, const QDateTime &now)
{
    // Held from the write through the sync, so others using this job wait until the copy is done.
    // writeTargets() takes the same mutex, which is not recursive, so neither function may call
    // the other.
    const std::lock_guard<std::mutex> lock(job.writing);
    UploadArchive archive(job.archiveFolder.isEmpty() ? UploadArchive::defaultFolder() : job.archiveFolder);
    QString why;
    if (!archive.keep(result.stream, result.verdict, now, &why)) {
        job.tell(
            problem(QStringLiteral("the upload could not be kept in the archive %1: %2").arg(archive.folder(), why)),
            port);
        // A failed archive is told but does not end the upload: the empty copy leaves
        // archiveWritten false, and the target files are still written.
        return {};
    }
    ArchiveCopy copy{archive.lastKept(), false};
    if (job.syncWrites) {
        // A copy that cannot be synced still counts as written, because its path is returned
        // either way.
        copy.synced = diskSyncOf(job).syncWithFolder(copy.path, &why);
        if (!copy.synced)
            job.tell(problem(QStringLiteral("%1 could not be synced to the disk: %2").arg(copy.path, why)), port);
    }
    return copy;
}

// The forms of one stream, each made once; the count of records shown from the first conversion.
class FormMaker
{
public:
    FormMaker(const QByteArray &stream, const UploadTextOptions &options)
        : m_stream(stream)
        , m_options(options)
    {
    }

    std::optional<QByteArray> make(UploadForm form, QString *error)
    {
        Conversion conversion;
        std::optional<QByteArray> bytes = uploadForm(form, m_stream, m_options, error, {}, &conversion);
        // The count comes from the first text or CSV conversion. A raw form leaves it open, so for
        // raw files alone records() has to convert the stream itself.
        if (form != UploadForm::Raw && !m_counted) {
            m_records = conversion.lineCount;
            m_counted = true;
        }
        return bytes;
    }

    int records()
    {
        // Asks the flag and not the number, since 0 is a valid count and would otherwise bring
        // another conversion.
        if (!m_counted) {
            m_records = convertUpload(m_stream, m_options).lineCount;
            m_counted = true;
        }
        return m_records;
    }

private:
    // Both are references, so the stream and the options must outlive the maker; in writeTargets()
    // they belong to the chosen try and the job, which do.
    const QByteArray &m_stream;
    const UploadTextOptions &m_options;
    int m_records = 0;
    bool m_counted = false;
};

// Writes the files asked for, and syncs them when the job asks so.
ExitStatus writeTargets(PortUploadResult &out, const UploadRequest &request, const UploadTry &chosen, UploadJob &job,
                        const QDateTime &now)
{
    const std::lock_guard<std::mutex> lock(job.writing);
    const QByteArray &stream = chosen.result.stream;
    const UploadVerdict &verdict = chosen.result.verdict;
    // A copy, so that the folder's files can be added without changing the request.
    QList<UploadTarget> all = request.targets;
    if (!job.folderOutputs.folder.isEmpty()) {
        QString base = QDir(job.folderOutputs.folder).filePath(dirFileBase(request.port, stream, now));
        // Only the names made here show that the upload is partial; paths given in the request are
        // used as they stand.
        if (!verdict.complete())
            base += QStringLiteral("-partial");
        for (UploadForm form : job.folderOutputs.forms)
            all.append({form, base + extension(form)});
    }
    DiskSync &sync = diskSyncOf(job);
    FormMaker maker(stream, job.options);
    bool written = true;
    // Starts false when no sync is asked for, so that targetsSynced does not claim one.
    bool synced = job.syncWrites;
    for (const UploadTarget &target : all) {
        const bool toStandardOutput = target.path == QLatin1String("-");
        QString why;
        const std::optional<QByteArray> bytes = maker.make(target.form, &why);
        FormWrite one;
        if (!bytes) {
            // The window's sentence as a message line: "COM1: the data does not start ... (byte 14)".
            if (why.endsWith(QLatin1Char('.')))
                why.chop(1);
            // Taking off the full stop can leave nothing, and why[0] needs a character to change.
            if (!why.isEmpty())
                why[0] = why.at(0).toLower();
            one.problem = QStringLiteral("%1: %2").arg(portLabel(request.port), why);
        } else {
            one = writeFormBytes(*bytes, target.path);
        }
        if (!one.problem.isEmpty())
            job.tell(problem(one.problem), request.port);
        // One failed target does not end the loop: the others are still written, while written
        // stays false for all of them together.
        if (!one.written) {
            written = false;
            continue;
        }
        if (job.syncWrites) {
            // Standard output has no path whose folder could be synced, hence its own call.
            const bool ok = toStandardOutput ? sync.syncStandardOutput(&why) : sync.syncWithFolder(target.path, &why);
            if (!ok) {
                job.tell(problem(QStringLiteral("%1 could not be synced to the disk: %2")
                                     .arg(toStandardOutput ? QStringLiteral("standard output") : target.path, why)),
                         request.port);
                // The file is still listed as written below; only the claim of a sync is lost.
                synced = false;
            }
        }
        if (toStandardOutput)
            out.standardOutputWritten = true;
        else
            out.written << target.path;
    }
    // These speak for all targets at once: two files written and a third failed give false for
    // both. With no targets at all, written stays true.
    out.grounds.targetsWritten = written;
    out.grounds.targetsSynced = written && synced;
    out.records = maker.records();
    // A missing sync spoils the status only when the job asked for one, as synced is false without
    // the request too.
    ExitStatus status = written && (synced || !job.syncWrites) ? ExitStatus::Done : ExitStatus::Usage;
    if (verdict.complete())
        return status;
    // Picks where to point the user for the partial data: a raw file that was written, else the
    // first file written, else the archive copy. Standard output is not in out.written, so it is
    // never named.
    QString where = out.archive;
    for (int i = 0; i < all.size(); ++i) {
        if (all.at(i).form == UploadForm::Raw && out.written.contains(all.at(i).path)) {
            where = all.at(i).path;
            break;
        }
    }
    if (where == out.archive && !out.written.isEmpty())
        where = out.written.first();
    QString message = QStringLiteral("%1: incomplete: %2 of %3 records")
                          .arg(portLabel(request.port))
                          .arg(verdict.terminators)
                          .arg(verdict.headerCount);
    if (!where.isEmpty())
        message += QStringLiteral("; what came is in ") + where;
    job.tell(problem(message), request.port);
    // The higher exit status wins: a failed write (2) on an incomplete upload (5) ends as
    // Incomplete.
    return worse(status, ExitStatus::Incomplete);
}

} // namespace

// The raw form is in the list whatever the flags say, and comes first.
FolderOutputs FolderOutputs::of(const QString &folder, bool text, bool csv)
{
    FolderOutputs outputs{folder, {UploadForm::Raw}};
    if (text)
        outputs.forms.append(UploadForm::Text);
    if (csv)
        outputs.forms.append(UploadForm::Csv);
    return outputs;
}

// Takes the event by value, to stamp port and device on its own copy. A time that the caller set
// is kept, and without a listener nothing happens.
void UploadJob::tell(CollectEvent event, const PortTarget &port) const
{
    if (!listener)
        return;
    event.port = portLabel(port);
    event.device = port.device;
    if (!event.time.isValid())
        event.time = QDateTime::currentDateTime();
    // Runs on the caller's thread, at times with the job's writing mutex held by keepInArchive()
    // or writeTargets(), so a listener must not wait for that mutex.
    listener->collectEvent(event);
}

// A job without a stop object counts as never stopped.
bool UploadJob::stopped() const
{
    return stop && stop->requested();
}

// The caller sets the kind. records counts the terminators received, to compare with headerCount;
// recordsShown is the line count of the conversion, which writeTargets() fills in.
void describeUpload(CollectEvent &event, const PortUploadResult &result)
{
    event.tryNumber = result.tryNumber;
    event.records = int(result.verdict.terminators);
    event.recordsShown = result.records;
    event.headerCount = result.verdict.headerCount;
    event.complete = result.verdict.complete();
    event.files = result.written;
    event.archive = result.archive;
    event.machineId = result.machineId;
    event.bytes = result.bytes;
}

// Returns early after a failed login and when the chosen try is no upload; in both cases no target
// is written, nothing is recorded and no Kept event goes out.
PortUploadResult uploadOn(HeldLine &line, Clock &clock, const UploadRequest &request, UploadJob &job)
{
    SerialPort &port = line.port();
    PortUploadResult out;
    const PortTarget &target = request.port;
    const PortLogin login =
        logInOn(line, clock, target, job.password, [&](const QString &note) { job.tell(problem(note), target); });
    if (login.status != ExitStatus::Done) {
        job.tell(problem(login.problem), target);
        out.status = login.status;
        return out;
    }
    UploadMeter meter;
    // The callbacks below hold this and the meter by reference, which works because exchange and
    // tries live no longer than this call. onTry moves it on, so the events of the next try carry
    // the next number.
    int tryNumber = 1;
    UploadExchange exchange(line, clock);
    exchange.quietAfterCompleteMs = kQuietAfterCompleteMs;
    exchange.onReceiving = [&] {
        CollectEvent started;
        started.kind = CollectEvent::Kind::UploadStarted;
        started.tryNumber = tryNumber;
        job.tell(started, target);
    };
    exchange.onBlock = [&](QByteArrayView bytes) {
        meter.add(bytes);
        // Taken over all blocks of this try so far, so the event carries running totals and not
        // the counts of one block.
        const UploadVerdict so = meter.verdict();
        CollectEvent progress;
        progress.kind = CollectEvent::Kind::UploadProgress;
        progress.tryNumber = tryNumber;
        progress.records = int(so.terminators);
        progress.headerCount = so.headerCount;
        progress.bytes = meter.bytes();
        progress.percent = meter.percent();
        job.tell(progress, target);
    };
    UploadTries tries(exchange, clock);
    tries.stopped = [&] { return job.stopped(); };
    // Gets one entry per finished try, an empty one for a try without an upload, so that try n
    // stands at index n - 1.
    QList<ArchiveCopy> archivedByTry;
    tries.onTry = [&](const UploadTry &done) {
        // Starts the next try's counts afresh; otherwise the records of two tries would add up.
        meter = UploadMeter();
        // Archived before any further try, so what came in this one is kept whichever try is
        // chosen in the end.
        archivedByTry.append(done.result.verdict.isUpload() ? keepInArchive(done.result, job, target, clock.now())
                                                            : ArchiveCopy{});
        CollectEvent ended;
        ended.kind = CollectEvent::Kind::TryEnded;
        ended.tryNumber = done.number;
        ended.records = int(done.result.verdict.terminators);
        ended.headerCount = done.result.verdict.headerCount;
        ended.complete = done.result.verdict.complete();
        if (!ended.complete)
            ended.reason = whatWentWrong(done.result);
        job.tell(ended, target);
        // This only announces the retry that tries.run() makes. With 2 retries, tries 1 and 2 can
        // be followed by another, but not the third, as 3 <= 2 is false.
        if (done.number <= job.retries && worthRetrying(done.result) && !job.stopped()) {
            CollectEvent retrying;
            retrying.kind = CollectEvent::Kind::Retrying;
            retrying.tryNumber = done.number + 1;
            retrying.reason = QStringLiteral("%1: try %2 %3; trying again")
                                  .arg(describe(target))
                                  .arg(done.number)
                                  .arg(whatWentWrong(done.result));
            job.tell(retrying, target);
        }
        tryNumber = done.number + 1;
    };
    // Data of the broken try may still be coming in, and without this wait it could mix with the
    // next answer.
    tries.beforeRetry = [&] {
        quietline::waitForQuietLine(line, clock, [&](const QString &note) { job.tell(problem(note), target); });
    };
    // All callbacks must be set by now, as they are called from within run().
    const UploadTry chosen = tries.run(job.password, job.retries);
    out.status = uploadFailure(chosen.result, target, port, job);
    // Filled before the early return, so the caller also sees the verdict, try number and size of
    // an answer that is no upload.
    out.verdict = chosen.result.verdict;
    out.grounds.verdict = chosen.result.verdict;
    out.tryNumber = chosen.number;
    out.bytes = chosen.result.stream.size();
    if (!chosen.result.verdict.isUpload())
        return out;
    out.machineId = machineIdForFileName(chosen.result.stream);
    // With value(), an index outside the list gives an empty copy, which then counts as not
    // archived.
    const ArchiveCopy archived = archivedByTry.value(chosen.number - 1);
    out.archive = archived.path;
    out.grounds.archiveWritten = !archived.path.isEmpty();
    out.grounds.archiveSynced = archived.synced;
    // One reading serves the file names and the recording, so that they agree; the archive copy
    // bears the time at which its own try ended.
    const QDateTime now = clock.now();
    out.status = worse(out.status, writeTargets(out, request, chosen, job, now));
    if (job.recorder) {
        // The recording is settled with the path of the archive copy, so without one it is not
        // begun, and the grounds say why.
        if (out.grounds.archiveWritten) {
            const std::unique_ptr<UploadRecording> recording =
                job.recorder->begin({portLabel(target), QString(), chosen.number, now});
            recording->arrived(chosen.result.stream);
            const Outcome recorded =
                recording->settle({chosen.result.stream, out.verdict, out.archive, chosen.number, now});
            // Holds the reason when the records were not committed, and an empty text when they
            // were. A failure is told and kept in the grounds but leaves out.status as it is;
            // without a recorder the field is not touched.
            out.grounds.recordsNotCommitted = recorded.ok() ? QString() : recorded.failure().message();
            if (!recorded.ok())
                job.tell(problem(QStringLiteral("the upload could not be kept in the records database: ")
                                 + *out.grounds.recordsNotCommitted),
                         target);
        } else {
            out.grounds.recordsNotCommitted = QStringLiteral("there is no archive copy to record");
        }
    }
    // Sent after the writing and the recording, when the list of files is final; it goes out even
    // if no target could be written.
    CollectEvent kept;
    kept.kind = CollectEvent::Kind::Kept;
    describeUpload(kept, out);
    // Standard output is no file and is missing from out.written, so only the event names it, as
    // "-".
    if (out.standardOutputWritten)
        kept.files << QStringLiteral("-");
    job.tell(kept, target);
    return out;
}
