/*
 * Takes one upload from the login to the last event: run() logs in when the job asks, runTries()
 * drives the tries, takeChosen() copies the best one into the result, writeOutputs() writes its
 * files, and finish() erases and reports. Each block goes through the meter to a TryRecording.
 * Each ended try goes through endTry(), which archives it, settles its record and appends one
 * TryKept to m_tries, where takeChosen() finds it by number. What was kept, written and synced
 * gathers in m_grounds for mayErase(), so the erase has to come after all of it. Ports sharing one
 * UploadJob take turns through its writing mutex.
 */
#include "uploadsession.h"

#include "clock.h"
#include "collectionstop.h"
#include "disksync.h"
#include "frames.h"
#include "freshfiles.h"
#include "heldline.h"
#include "portlogin.h"
#include "quietline.h"
#include "serialport.h"
#include "standardoutput.h"
#include "uploadarchive.h"
#include "uploadmeter.h"
#include "uploadtries.h"
#include "verifiederase.h"

#include <QDir>
#include <QUuid>

#include <cstring>

namespace {

// The bytes TryRecording holds back before it judges whether they begin an upload. A stream of
// exactly this length whose header counts 0 may still grow, so at the cradle it waits for one more
// block.
constexpr qsizetype kHeaderLength = 14;

// Why the line was lost, also when the serial layer has no words for it.
QString lineLostReason(const SerialPort &line)
{
    const QString why = line.errorString();
    return why.isEmpty() ? QStringLiteral("the port closed") : why;
}

// A fragment with neither port nor full stop, so that it fits after "was " in a retry note and
// after the port's name in a message. Callers pass the size of the stream they hold.
QString beyondLimit(qsizetype bytes)
{
    return QStringLiteral("not an upload: more than %1 bytes").arg(bytes);
}

// Why a try is asked for again, for the note between two tries.
QString whatWentWrong(const UploadResult &result)
{
    // Each text continues "try 1 ", as in "try 1 was incomplete (40 of 52 records); trying again".
    // Outcomes without words of their own fall through to the counts.
    switch (result.outcome) {
    case UploadOutcome::NoFirstByte:
        return QStringLiteral("got no answer to the data request");
    case UploadOutcome::LineLost:
        return QStringLiteral("lost the line");
    case UploadOutcome::TooLong:
        return QStringLiteral("was ") + beyondLimit(result.stream.size());
    default:
        break;
    }
    return QStringLiteral("was incomplete (%1 of %2 records)")
        .arg(result.verdict.terminators)
        .arg(result.verdict.headerCount);
}

// With a port part of COM1, the id 0042 and a time of 5 March 2024, 14:07:09, this gives
// COM1-0042-20240305-140709. Without an id the part is dropped, which leaves no double dash.
QString dirFileBase(const PortTarget &port, const QByteArray &stream, const QDateTime &now)
{
    QStringList parts{portFileName(port)};
    const QString id = machineIdForFileName(stream);
    if (!id.isEmpty())
        parts << id;
    parts << now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    return parts.join(QLatin1Char('-'));
}

// The ".raw" here is also what writeOutputs() searches the written paths for when it says where an
// incomplete upload is, so the two must change together.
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
    return QStringLiteral(".csv");
}

DiskSync &diskSyncOf(const UploadJob &job)
{
    return job.diskSync ? *job.diskSync : SystemDiskSync::instance();
}

// The window's sentence as a message line: "COM1: the data does not start ... (byte 14)".
QString asLine(const QString &port, QString sentence)
{
    if (sentence.endsWith(QLatin1Char('.')))
        sentence.chop(1);
    // A text that was empty, or just a full stop, is empty by now and has no first character to
    // lower.
    if (!sentence.isEmpty())
        sentence[0] = sentence.at(0).toLower();
    return QStringLiteral("%1: %2").arg(port, sentence);
}

// The forms of one stream, each made once; the count of records shown from the first conversion.
class FormMaker
{
public:
    // Both arguments are kept as references, so the stream and the options must outlive the maker.
    FormMaker(const QByteArray &stream, const UploadTextOptions &options)
        : m_stream(stream)
        , m_options(options)
    {
    }

    std::optional<QByteArray> make(UploadForm form, QString *error)
    {
        Conversion conversion;
        std::optional<QByteArray> bytes = uploadForm(form, m_stream, m_options, error, {}, &conversion);
        // The raw form is the stream itself, so its count is not taken for the records shown. The
        // count is taken even when the conversion failed, which spares records() a second pass
        // over the same bad stream.
        if (form != UploadForm::Raw && !m_counted) {
            m_records = conversion.lineCount;
            m_counted = true;
        }
        return bytes;
    }

    int records()
    {
        // Reached when neither text nor CSV was made, as for a folder that gets the raw file
        // alone.
        if (!m_counted) {
            // Counted without making the text, which may be as large as the stream.
            m_records = convertUploadRecords(m_stream, m_options, [](const UploadRecord &) {}).lineCount;
            m_counted = true;
        }
        return m_records;
    }

private:
    const QByteArray &m_stream;
    const UploadTextOptions &m_options;
    int m_records = 0;
    bool m_counted = false;
};

// For a failed outcome alone: failure() is read unchecked, so callers test ok() first.
QString storeProblem(const Outcome &stored)
{
    return QStringLiteral("the upload could not be kept in the records database: ") + stored.failure().message();
}

// The worse status with its reason; a reason for what went wrong on the way while all is well.
void worsen(SessionResult &out, ExitStatus status, const QString &why)
{
    // The reason follows the status. From Done with no reason, worsen(Done, "a") sets "a", a
    // following worsen(Done, "b") leaves "a", and worsen(OutputError, "c") replaces it because the
    // status changed. A lesser status that comes later changes neither.
    const ExitStatus was = out.status;
    out.status = worse(out.status, status);
    if (out.status != was || out.reason.isEmpty())
        out.reason = why;
}

} // namespace

// One try's record in the store: begun once its bytes are known to be an upload worth keeping
// (at the cradle a header that counts nothing waits for more), handed every block after.
class UploadSession::TryRecording
{
public:
    TryRecording(UploadRecorder *recorder, RecordingStart start, bool leaveEmptyAlone)
        : m_recorder(recorder)
        , m_start(std::move(start))
        , m_leaveEmptyAlone(leaveEmptyAlone)
    {
    }

    // soFar must already count these bytes, since the header is judged by it as soon as enough has
    // come; the caller adds the block to its meter first.
    void arrived(QByteArrayView bytes, const UploadVerdict &soFar)
    {
        if (m_recording) {
            m_recording->arrived(bytes);
            return;
        }
        if (!m_recorder || m_never)
            return;
        m_pending += bytes;
        // Blocks of 6, 6 and 5 bytes wait at 6 and at 12; at 17 they are judged, and all 17 are
        // handed over in one piece.
        if (m_pending.size() < kHeaderLength)
            return;
        if (!soFar.isUpload()) {
            // Remembered for the rest of the try, so that later blocks are neither collected nor
            // judged again.
            m_never = true;
            m_pending.clear();
            return;
        }
        // The size test ends the wait: once a byte follows a header that counts 0, there is
        // something to keep and the recording begins.
        if (m_leaveEmptyAlone && soFar.headerCount == 0 && m_pending.size() == kHeaderLength)
            return;
        begin(m_pending);
        m_pending.clear();
    }

    // Nothing when the try is not recorded: no store, no upload, or an empty scanner left alone.
    std::optional<Outcome> settle(const RecordingEnd &end, const SettleWait &wait)
    {
        if (!m_recorder)
            return std::nullopt;
        // The recording may not have begun while the bytes came, for instance when the stream
        // ended before the header was whole or stopped at a header counting 0. If the final
        // verdict still calls for a record, it begins here with the whole stream, so the store
        // gets the same bytes either way.
        if (!m_recording) {
            if (!end.verdict.isUpload() || (m_leaveEmptyAlone && end.verdict.empty()))
                return std::nullopt;
            begin(end.stream);
        }
        UploadRecording &recording = *m_recording;
        // Holds references to the recording and to end, so a wait that makes the call on another
        // thread must not return before the call has finished.
        const auto settleIt = [&recording, &end] { return recording.settle(end); };
        return wait ? wait(settleIt) : settleIt();
    }

private:
    // Needs a recorder, which both callers check. The bytes may be a view of m_pending, which is
    // cleared right afterwards, so arrived() must not hold on to the view.
    void begin(QByteArrayView bytes)
    {
        m_recording = m_recorder->begin(m_start);
        m_recording->arrived(bytes);
    }

    // Not owned; null when the job has no records store, and then arrived() and settle() do
    // nothing.
    UploadRecorder *m_recorder;
    RecordingStart m_start;
    bool m_leaveEmptyAlone;
    std::unique_ptr<UploadRecording> m_recording;
    QByteArray m_pending; // before the header tells what the bytes are
    bool m_never = false;
};

FolderOutputs FolderOutputs::of(const QString &folder, bool text, bool csv)
{
    // The raw form is put in whatever is asked, and first. An empty folder still gets its forms;
    // writeOutputs() tests the folder's name before it uses them.
    FolderOutputs outputs{folder, {UploadForm::Raw}};
    if (text)
        outputs.forms.append(UploadForm::Text);
    if (csv)
        outputs.forms.append(UploadForm::Csv);
    return outputs;
}

// Overwrites the retries, so an option that changes them has to be applied after this call. Watch,
// for example, gets the login, the early end and 2 retries, which makes up to 3 tries;
// UploadCommand gets the same login and early end with a single try.
void UploadJob::setUpFor(FrontEnd frontEnd, bool eraseAfter)
{
    const bool atTheCradle = frontEnd == FrontEnd::Watch || frontEnd == FrontEnd::CollectionPage;
    const bool page = frontEnd == FrontEnd::UploadPage;
    // The utility logged in at its start, and its page keeps the whole silence and the one try.
    logIn = !page;
    endEarlyWhenComplete = !page;
    retries = atTheCradle ? kCradleRetries : 0;
    leaveEmptyAlone = atTheCradle;
    // eraseAfter has no say for the page. ErasedByHand makes syncsWrites() true though this
    // session erases nothing, because the user's erase may follow.
    if (page)
        after = AfterUpload::ErasedByHand;
    else
        after = eraseAfter ? AfterUpload::EraseWhenSafe : AfterUpload::Kept;
}

void UploadJob::tell(CollectEvent event, const PortTarget &port) const
{
    if (!listener)
        return;
    event.port = portLabel(port);
    event.device = port.device;
    // A time set by the caller stays, as finish() needs for its event; other events get the
    // system's time at the moment they are told.
    if (!event.time.isValid())
        event.time = QDateTime::currentDateTime();
    listener->collectEvent(event);
}

bool UploadJob::stopped() const
{
    return stop && stop->requested();
}

void describeUpload(CollectEvent &event, const SessionResult &result)
{
    event.tryNumber = result.tryNumber;
    // The records counted in the stream as it came; recordsShown is what the conversion counted,
    // so the two may differ.
    event.records = int(result.verdict.terminators);
    event.recordsShown = result.records;
    event.headerCount = result.verdict.headerCount;
    event.complete = result.verdict.complete();
    event.files = result.written;
    event.archive = result.archive;
    event.machineId = result.machineId;
    event.bytes = result.bytes;
}

// The session id is made once for the object, so every try recorded through it carries the same
// one.
UploadSession::UploadSession(HeldLine &line, Clock &clock, UploadRequest request, UploadJob &job)
    : m_line(line)
    , m_clock(clock)
    , m_request(std::move(request))
    , m_job(job)
    , m_session(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

void UploadSession::problem(const QString &text) const
{
    CollectEvent event;
    event.kind = CollectEvent::Kind::Problem;
    event.reason = text;
    m_job.tell(event, m_request.port);
}

SessionResult UploadSession::run()
{
    // m_tries is indexed by try number, so entries left from an earlier run would be taken for
    // this one's. Old grounds would likewise let mayErase() answer for an upload that is no longer
    // the last.
    m_tries.clear();
    m_grounds = {};
    SessionResult out;
    if (m_job.logIn) {
        const PortLogin login =
            logInOn(m_line, m_clock, m_request.port, m_job.password, [this](const QString &note) { problem(note); });
        // finish() runs on this path too, so the listener gets its Finished event even though
        // nothing was uploaded.
        if (login.status != ExitStatus::Done) {
            problem(login.problem);
            worsen(out, login.status, login.problem);
            finish(out);
            return out;
        }
    }
    const UploadTry chosen = runTries();
    takeChosen(chosen, out);
    if (chosen.result.verdict.isUpload() && !out.empty) {
        writeOutputs(out, chosen.result);
        CollectEvent told;
        told.kind = CollectEvent::Kind::Kept;
        describeUpload(told, out);
        // The "-" goes into the event alone; out.written keeps to real files, which writeOutputs()
        // has already searched for a place to name.
        if (out.standardOutputWritten)
            told.files << QStringLiteral("-");
        m_job.tell(told, m_request.port);
    }
    finish(out);
    return out;
}

UploadTry UploadSession::runTries()
{
    const PortTarget &target = m_request.port;
    // The callbacks below capture these locals by reference, which holds because the exchange and
    // the tries live and end inside this function.
    UploadMeter meter;
    int tryNumber = 1;
    std::optional<TryRecording> recording;
    auto beginTry = [&](int number) {
        recording.emplace(m_job.recorder, RecordingStart{portLabel(target), m_session, number, m_clock.now()},
                          m_job.leaveEmptyAlone);
    };
    UploadExchange exchange(m_line, m_clock);
    exchange.quietAfterCompleteMs = m_job.endEarlyWhenComplete ? kQuietAfterCompleteMs : 0;
    exchange.byteLimit = m_job.byteLimit;
    exchange.progress = progress;
    // Has to come before the try's first onBlock, which uses the recording without checking that
    // there is one.
    exchange.onReceiving = [&] {
        beginTry(tryNumber);
        CollectEvent started;
        started.kind = CollectEvent::Kind::UploadStarted;
        started.tryNumber = tryNumber;
        m_job.tell(started, target);
        if (onReceiving)
            onReceiving();
    };
    exchange.onBlock = [&](QByteArrayView bytes) {
        // Counted before the verdict is read, so that the recording judges a header by the block
        // that completes it.
        meter.add(bytes);
        const UploadVerdict so = meter.verdict();
        recording->arrived(bytes, so);
        CollectEvent told;
        told.kind = CollectEvent::Kind::UploadProgress;
        told.tryNumber = tryNumber;
        told.records = int(so.terminators);
        told.headerCount = so.headerCount;
        told.bytes = meter.bytes();
        told.percent = meter.percent();
        m_job.tell(told, target);
    };
    UploadTries tries(exchange, m_clock);
    tries.stopped = [this] { return m_job.stopped(); };
    tries.onTry = [&](const UploadTry &done) {
        // The next try must count from zero. Nothing is lost, since done carries its own verdict
        // and stream.
        meter = UploadMeter();
        // A try that brought nothing has no recording yet; it is settled as nothing.
        if (!recording)
            beginTry(done.number);
        endTry(done, *recording);
        recording.reset();
        tryNumber = done.number + 1;
    };
    // Bytes still coming from the failed try could otherwise be read as the start of the next one.
    tries.beforeRetry = [this] {
        quietline::waitForQuietLine(m_line, m_clock, [this](const QString &note) { problem(note); });
    };
    return tries.run(m_job.password, m_job.retries);
}

void UploadSession::takeChosen(const UploadTry &chosen, SessionResult &out)
{
    const UploadResult &result = chosen.result;
    out.outcome = result.outcome;
    out.verdict = result.verdict;
    out.bytes = result.stream.size();
    out.stream = result.stream;
    m_grounds.verdict = result.verdict;
    // Set for this outcome alone; otherwise the grounds keep the value they were reset to.
    if (result.outcome == UploadOutcome::TooLong)
        m_grounds.beyondLimit = result.stream.size();
    // Comes before the return below, so that a try that brought no upload is still told and given
    // its status.
    chosenFailure(result, out);
    if (!result.verdict.isUpload())
        return;
    out.tryNumber = chosen.number;
    out.machineId = machineIdOf(result.stream);
    // Try 2 is entry 1. The return above keeps a result without an upload, which may have no entry
    // at all, from getting here.
    const TryKept &kept = m_tries.at(chosen.number - 1);
    out.archive = kept.archive;
    out.archiveFailure = kept.archiveFailure;
    m_grounds.archiveWritten = !kept.archive.isEmpty();
    m_grounds.archiveSynced = kept.archiveSynced;
    // An empty text stands for committed. A try the store returned nothing for gets a text as
    // well, so it is not mistaken for a commit. Without a recorder the grounds are left as they
    // were reset.
    if (m_job.recorder) {
        if (kept.stored)
            m_grounds.recordsNotCommitted = kept.stored->ok() ? QString() : kept.stored->failure().message();
        else
            m_grounds.recordsNotCommitted = QStringLiteral("nothing was recorded");
    }
    if (kept.stored)
        out.stored = kept.stored->ok();
    // Not kept in the archive or the store: said as what went wrong on the way.
    if (!kept.archiveProblem.isEmpty())
        worsen(out, ExitStatus::Done, kept.archiveProblem);
    // When both failed, the archive's text stays as the reason, because a further Done does not
    // replace one already set.
    if (kept.stored && !kept.stored->ok())
        worsen(out, ExitStatus::Done, storeProblem(*kept.stored));
    out.empty = m_job.leaveEmptyAlone && result.verdict.empty();
}

void UploadSession::endTry(const UploadTry &done, TryRecording &recording)
{
    const UploadResult &result = done.result;
    const PortTarget &target = m_request.port;
    TryKept kept;
    // The same test as in TryRecording::settle(), so that the archive and the store take the same
    // tries.
    const bool keep = result.verdict.isUpload() && !(m_job.leaveEmptyAlone && result.verdict.empty());
    const QDateTime now = m_clock.now();
    // The lock lasts for this block alone. settle() below runs without it, so a slow store on one
    // port does not hold up the files of the others.
    if (keep) {
        // Kept before the record, which names it; the writes of all ports one at a time.
        const std::lock_guard<std::mutex> lock(m_job.writing);
        UploadArchive archive(m_job.archiveFolder.isEmpty() ? UploadArchive::defaultFolder() : m_job.archiveFolder);
        QString why;
        if (archive.keep(result.stream, result.verdict, now, &why)) {
            kept.archive = archive.lastKept();
            if (m_job.syncsWrites()) {
                // A failed sync leaves the copy in place and still named in the record; what
                // changes is archiveSynced, which goes into the erase's grounds.
                kept.archiveSynced = diskSyncOf(m_job).syncWithFolder(kept.archive, &why);
                if (!kept.archiveSynced)
                    problem(QStringLiteral("%1 could not be synced to the disk: %2").arg(kept.archive, why));
            }
        } else {
            kept.archiveFailure = why;
            kept.archiveProblem =
                QStringLiteral("the upload could not be kept in the archive %1: %2").arg(archive.folder(), why);
            problem(kept.archiveProblem);
        }
    }
    kept.stored = recording.settle({result.stream, result.verdict, kept.archive, done.number, now}, m_job.settleWait);
    if (kept.stored && !kept.stored->ok())
        problem(storeProblem(*kept.stored));
    // Appended for every try, also one that brought nothing; skipping one would shift the entries
    // that takeChosen() looks up by number.
    m_tries.append(kept);

    CollectEvent ended;
    ended.kind = CollectEvent::Kind::TryEnded;
    ended.tryNumber = done.number;
    ended.records = int(result.verdict.terminators);
    ended.headerCount = result.verdict.headerCount;
    ended.complete = result.verdict.complete();
    if (!ended.complete)
        ended.reason = whatWentWrong(result);
    m_job.tell(ended, target);
    // Just tells of the retry; the loop itself is in UploadTries, so the conditions must agree.
    // With 2 retries it speaks after tries 1 and 2, and not after 3.
    if (done.number <= m_job.retries && worthRetrying(result) && !m_job.stopped()) {
        CollectEvent retrying;
        retrying.kind = CollectEvent::Kind::Retrying;
        retrying.tryNumber = done.number + 1;
        retrying.reason = QStringLiteral("%1: try %2 %3; trying again")
                              .arg(describe(target))
                              .arg(done.number)
                              .arg(whatWentWrong(result));
        m_job.tell(retrying, target);
    }
}

// Says what became of a chosen try that brought no upload stream, or was cut on the way.
void UploadSession::chosenFailure(const UploadResult &result, SessionResult &out)
{
    const QString name = describe(m_request.port);
    QString why;
    ExitStatus status = ExitStatus::Done;
    switch (result.outcome) {
    case UploadOutcome::PortError:
        why = cannotOpenMessage(m_request.port, m_line.port());
        status = ExitStatus::PortError;
        break;
    case UploadOutcome::NoLink:
        why = name + QStringLiteral(": no answer to the link check");
        status = ExitStatus::NoAnswer;
        break;
    case UploadOutcome::NoFirstByte:
        why = name + QStringLiteral(": no data came within 5 s of the data request");
        status = ExitStatus::NoAnswer;
        break;
    case UploadOutcome::LineLost:
        // A stop during the transfer also arrives as a lost line; the job's flag tells the two
        // apart.
        if (m_job.stopped())
            why = name + QStringLiteral(": the upload was cut short by the stop");
        else
            why =
                name + QStringLiteral(": the line was lost during the upload (%1)").arg(lineLostReason(m_line.port()));
        status = result.verdict.isUpload() ? ExitStatus::Done : ExitStatus::NoAnswer;
        break;
    case UploadOutcome::TooLong:
        // Said with where it is kept, as an incomplete upload is.
        if (result.verdict.isUpload())
            return;
        why = name + QStringLiteral(": ") + beyondLimit(result.stream.size());
        status = ExitStatus::Refused;
        break;
    case UploadOutcome::Received:
        // An upload that was received but lacks records is told by writeOutputs(), which knows
        // where its files went.
        if (result.verdict.isUpload())
            return;
        if (result.stream == frames::nakFrame())
            why = name + QStringLiteral(": the scanner answered the data request with a NAK frame");
        else
            why = name
                  + QStringLiteral(": the scanner answered the data request with %1 bytes that are no upload")
                        .arg(result.stream.size());
        status = ExitStatus::Refused;
        break;
    }
    problem(why);
    // A line lost after an upload stream began leaves Done here: what came is said as incomplete.
    worsen(out, status, why);
}

void UploadSession::writeOutputs(SessionResult &out, const UploadResult &chosen)
{
    // Held to the end of the function, through the syncs and the problems told. The mutex is not
    // recursive, so neither a listener nor anything else called from here on this thread may take
    // it.
    const std::lock_guard<std::mutex> lock(m_job.writing);
    const QByteArray &stream = chosen.stream;
    const UploadVerdict &verdict = chosen.verdict;
    const QString port = portLabel(m_request.port);
    const QDateTime now = m_clock.now();
    DiskSync &sync = diskSyncOf(m_job);
    FormMaker maker(stream, m_job.options);
    bool made = true;
    bool written = true;
    bool synced = true;
    QStringList paths;
    // Told, and the status it leaves.
    auto fail = [&](ExitStatus status, const QString &message) {
        problem(message);
        worsen(out, status, message);
    };
    // A file that could not be synced is still listed as written; the failure shows in the status
    // and in the grounds.
    auto syncPath = [&](const QString &path) {
        if (!m_job.syncsWrites())
            return;
        QString why;
        const bool toStandardOutput = path == QLatin1String("-");
        if (toStandardOutput ? sync.syncStandardOutput(&why) : sync.syncWithFolder(path, &why))
            return;
        synced = false;
        fail(ExitStatus::OutputError, QStringLiteral("%1 could not be synced to the disk: %2")
                                          .arg(toStandardOutput ? QStringLiteral("standard output") : path, why));
    };
    // The files named by the user, as the safe writer writes them.
    for (const UploadTarget &target : m_request.targets) {
        QString why;
        const std::optional<QByteArray> bytes = maker.make(target.form, &why);
        if (!bytes) {
            made = false;
            fail(ExitStatus::Usage, asLine(port, why));
            // One target's failure does not stop the others: each is tried, and made or written
            // remembers that one failed.
            continue;
        }
        const FormWrite one = writeFormBytes(*bytes, target.path);
        if (!one.written) {
            written = false;
            // Standard output's own failure is said once, when the program ends.
            if (!one.problem.isEmpty())
                problem(one.problem);
            // The reason is filled in even where nothing was told above, so that the result can
            // say why its status is OutputError.
            worsen(out, ExitStatus::OutputError,
                   one.problem.isEmpty() ? QStringLiteral("standard output: ")
                                               + QString::fromLocal8Bit(std::strerror(standardoutput::failure()))
                                         : one.problem);
            continue;
        }
        syncPath(target.path);
        if (target.path == QLatin1String("-"))
            out.standardOutputWritten = true;
        else
            paths << target.path;
    }
    // The folder's files, under names of the program's making.
    const FolderOutputs &folder = m_job.folderOutputs;
    if (!folder.folder.isEmpty()) {
        const QString base = dirFileBase(m_request.port, stream, now);
        // Goes between the base and the extension: COM1-0042-20240305-140709-partial.raw.
        const QString partial = verdict.complete() ? QString() : QStringLiteral("-partial");
        QList<FreshFile> files;
        for (UploadForm form : folder.forms) {
            QString why;
            std::optional<QByteArray> bytes = maker.make(form, &why);
            if (!bytes) {
                made = false;
                fail(ExitStatus::Usage, asLine(port, why));
                continue;
            }
            files.append({partial + extension(form), std::move(*bytes)});
        }
        // The files go in one call with one base, so the forms of an upload can share a name. A
        // form that could not be made is missing from the list, and the rest are still written.
        const Result<QStringList> placed = writeFreshFiles(folder.folder, base, files);
        if (placed.ok()) {
            for (const QString &path : placed.value()) {
                syncPath(path);
                paths << path;
            }
        } else {
            written = false;
            out.folderFailure =
                QStringLiteral("%1: cannot be written: %2").arg(placed.failure().where, placed.failure().text);
            fail(ExitStatus::OutputError, out.folderFailure);
        }
    }
    out.written = paths;
    // A single failed form makes this false, however many others were written. With no targets and
    // no folder it stays true, since nothing asked for is missing.
    m_grounds.targetsWritten = made && written;
    m_grounds.targetsSynced = made && written && (synced || !m_job.syncsWrites());
    out.records = maker.records();
    // A stream cut at the byte limit goes on to the message below even if its records add up.
    if (verdict.complete() && chosen.outcome != UploadOutcome::TooLong)
        return;
    // Where what came can be found: the raw file first, else any file, else the archive copy.
    QString where = out.archive;
    // The filter keeps the order of writing, so a raw file named by the user comes before the
    // folder's.
    const QStringList raws = out.written.filter(QStringLiteral(".raw"));
    if (!raws.isEmpty())
        where = raws.first();
    else if (!out.written.isEmpty())
        where = out.written.first();
    QString message = chosen.outcome == UploadOutcome::TooLong
                          ? QStringLiteral("%1: %2").arg(port, beyondLimit(stream.size()))
                          : QStringLiteral("%1: incomplete: %2 of %3 records")
                                .arg(port)
                                .arg(verdict.terminators)
                                .arg(verdict.headerCount);
    // There may be no place to name, as when the stream went to standard output alone and the
    // archive copy failed.
    if (!where.isEmpty())
        message += QStringLiteral("; what came is in ") + where;
    problem(message);
    worsen(out, ExitStatus::Incomplete, message);
}

EraseDecision UploadSession::mayErase() const
{
    EraseGrounds grounds = m_grounds;
    // Asked afresh at each call, so a stop requested after run() still counts. The change is made
    // on a copy, and m_grounds stays as the run left it.
    grounds.stopped = grounds.stopped || m_job.stopped();
    return decideErase(grounds);
}

void UploadSession::erase(SessionResult &out)
{
    // Called even when mayErase() says no; the decision goes along, and the reason for not erasing
    // comes back in whyNot.
    const EraseAfterUpload done = eraseAfterUpload(m_line, m_clock, m_request.port, mayErase(), m_job);
    out.erased = done.erased;
    out.notErased = done.whyNot;
    if (done.status != ExitStatus::Done)
        worsen(out, done.status, done.problem);
}

void UploadSession::finish(SessionResult &out)
{
    // Copied before the erase, so the result shows what the decision rested on; the stop alone is
    // read again below, as it may come during the erase.
    out.grounds = m_grounds;
    if (m_job.after == AfterUpload::EraseWhenSafe)
        erase(out);
    // A reason already there is passed back in, because the change to Stopped would otherwise
    // replace it with the bare "stopped".
    if (m_job.stopped())
        worsen(out, ExitStatus::Stopped,
               out.reason.isEmpty() ? portLabel(m_request.port) + QStringLiteral(": stopped") : out.reason);
    out.grounds.stopped = m_job.stopped();
    CollectEvent finished;
    finished.kind = CollectEvent::Kind::Finished;
    finished.time = m_clock.now();
    describeUpload(finished, out);
    finished.uploaded = out.verdict.isUpload();
    finished.eraseAsked = m_job.after == AfterUpload::EraseWhenSafe;
    // The event has no third state: eraseAsked tells an erase nobody asked for from one that was
    // not done.
    finished.erased = out.erased.value_or(false);
    finished.reason = out.notErased;
    finished.status = out.status;
    finished.statusReason = out.reason;
    finished.empty = out.empty;
    finished.stored = out.stored;
    m_job.tell(finished, m_request.port);
}
