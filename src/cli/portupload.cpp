/*
 * Runs one port's upload from login to written files and records the outcome in a PortUpload.
 * uploadOn drives it: each try that brings an upload stream goes to the archive as soon as it
 * ends, and only then does the chosen try go to writeTargets. Ports that share an UploadJob take
 * its mutex for the archive and for the files, but not while they talk on the line.
 * reasonNotToErase reads the flags left in the PortUpload, so it has a meaning only after uploadOn
 * has returned.
 */
#include "portupload.h"

#include "cliio.h"
#include "disksync.h"
#include "frames.h"
#include "heldline.h"
#include "quietline.h"
#include "scannerlogin.h"
#include "serialport.h"
#include "terminalprogress.h"
#include "uploadarchive.h"
#include "uploadexchange.h"
#include "uploadmeter.h"
#include "uploadtries.h"

#include <QDateTime>
#include <QDir>

namespace {

// Says what became of an upload that brought no upload stream; Done when it did bring one.
ExitStatus uploadFailure(const UploadResult &result, const PortTarget &port, SerialPort &line)
{
    const QString name = describe(port);
    switch (result.outcome) {
    case UploadOutcome::PortError:
        return portCannotOpen(port, line);
    case UploadOutcome::NoLink:
        cliio::error(name + QStringLiteral(": no answer to the link check"));
        return ExitStatus::NoAnswer;
    case UploadOutcome::NoFirstByte:
        cliio::error(name + QStringLiteral(": no data came within 5 s of the data request"));
        return ExitStatus::NoAnswer;
    case UploadOutcome::LineLost:
        cliio::error(name + QStringLiteral(": the line was lost during the upload (%1)").arg(line.errorString()));
        // A line lost midway can still leave a usable part of an upload. Done here only lets
        // uploadOn go on to write it; writeTargets then brings in Incomplete if records are
        // missing.
        return result.verdict.isUpload() ? ExitStatus::Done : ExitStatus::NoAnswer;
    case UploadOutcome::Received:
        break;
    }
    if (result.verdict.isUpload())
        return ExitStatus::Done;
    // The line worked but what came is no upload. A NAK frame is told apart because it is a proper
    // answer from the scanner; for other bytes only their number is said.
    if (result.stream == frames::nakFrame())
        cliio::error(name + QStringLiteral(": the scanner answered the data request with a NAK frame"));
    else
        cliio::error(name
                     + QStringLiteral(": the scanner answered the data request with %1 bytes that are no upload")
                           .arg(result.stream.size()));
    return ExitStatus::Refused;
}

// Why a try is asked for again, for the note between two tries.
QString whatWentWrong(const UploadResult &result)
{
    // The text continues the note in uploadOn, as in "try 1 was incomplete (480 of 500 records);
    // trying again", so it starts with a verb and has no full stop.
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

QString dirFileBase(const PortUpload &run, const QByteArray &stream, const QDateTime &now)
{
    // The parts are joined with hyphens, and a stream without a machine id leaves that part out:
    // port name COM1, id ORVIX001 and a time of 08:41:07 on 31 December 2026 give
    // "COM1-ORVIX001-20261231-084107".
    QStringList parts{portFileName(run.port)};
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
    return QStringLiteral(".csv");
}

// Keeps one try's stream in the archive; the file written, or nothing.
QString keepInArchive(const UploadResult &result, UploadJob &job)
{
    // A failure here prints its reason but does not change the exit status. The empty name
    // returned makes uploadOn leave archived false, and that is what keeps the scanner from being
    // erased.
    const std::lock_guard<std::mutex> lock(job.writing);
    UploadArchive archive;
    QString why;
    if (!archive.keep(result.stream, result.verdict, QDateTime::currentDateTime(), &why)) {
        cliio::error(QStringLiteral("the upload could not be kept in the archive %1: %2").arg(archive.folder(), why));
        return {};
    }
    return archive.lastKept();
}

// Writes the files asked for; the summary names them, and an incomplete upload says where it went.
ExitStatus writeTargets(PortUpload &run, const UploadTry &chosen, const QString &archived, UploadJob &job)
{
    // keepInArchive takes the same mutex, which is not recursive, so calling it while this lock is
    // held would deadlock.
    const std::lock_guard<std::mutex> lock(job.writing);
    const QByteArray &stream = chosen.result.stream;
    const UploadVerdict &verdict = chosen.result.verdict;
    // A copy, so the files added for the output folder do not end up in run.targets.
    QList<UploadTarget> targets = run.targets;
    if (!job.outDir.isEmpty()) {
        QString base = QDir(job.outDir).filePath(dirFileBase(run, stream, QDateTime::currentDateTime()));
        // Only names made up here get the mark, so a partial file in the folder can be told from a
        // whole one; paths the user gave are used as given.
        if (!verdict.complete())
            base += QStringLiteral("-partial");
        for (UploadForm form : job.dirForms)
            targets.append({form, base + extension(form)});
    }
    ExitStatus status = ExitStatus::Done;
    QStringList &written = run.written;
    QString rawWritten;
    for (const UploadTarget &target : targets) {
        // A target that fails does not end the loop: the others are still written, and the status
        // takes in the failure.
        ExitStatus one = writeUploadForm(target.form, stream, job.options, target.path, run.port.given);
        QString why;
        // Standard output has no path to sync. A file whose sync fails counts as not written: it
        // stays out of the summary and makes allWritten false, so no erase relies on it.
        if (one == ExitStatus::Done && job.syncWrites && target.path != QLatin1String("-")
            && !syncToDisk(target.path, &why)) {
            cliio::error(QStringLiteral("%1 could not be synced to the disk: %2").arg(target.path, why));
            one = ExitStatus::Usage;
        }
        status = worse(status, one);
        if (one != ExitStatus::Done || target.path == QLatin1String("-"))
            continue;
        written << target.path;
        if (target.form == UploadForm::Raw && rawWritten.isEmpty())
            rawWritten = target.path;
    }
    // Taken before Incomplete can be merged in, because it speaks of the files alone;
    // reasonNotToErase checks completeness separately. It is also true when there was no file to
    // write.
    run.allWritten = status == ExitStatus::Done;
    const Conversion conversion = convertUpload(stream, job.options);
    run.records = conversion.lineCount;
    run.summary =
        QStringLiteral("%1: %2 bytes, %3 records").arg(run.port.given).arg(stream.size()).arg(conversion.lineCount);
    if (!written.isEmpty())
        run.summary += QStringLiteral(" -> ") + written.join(QStringLiteral(", "));
    // The try number is said only when retries were allowed, even if the first try was the one
    // chosen.
    if (job.retries > 0)
        run.summary += QStringLiteral(" (on try %1)").arg(chosen.number);
    if (verdict.complete())
        return status;
    // Points the user to one place: the first raw file written, else the first file of another
    // form, else the archive copy. If none of them exists the message ends after the counts.
    const QString where = !rawWritten.isEmpty() ? rawWritten : !written.isEmpty() ? written.first() : archived;
    QString message = QStringLiteral("%1: incomplete: %2 of %3 records")
                          .arg(run.port.given)
                          .arg(verdict.terminators)
                          .arg(verdict.headerCount);
    if (!where.isEmpty())
        message += QStringLiteral("; what came is in ") + where;
    cliio::error(message);
    return worse(status, ExitStatus::Incomplete);
}

} // namespace

void uploadOn(HeldLine &line, Clock &clock, PortUpload &run, UploadJob &job, bool showBar)
{
    SerialPort &port = line.port();
    // On a failed login run.verdict keeps its default, which is not an upload, so the erase is
    // refused as well.
    run.status = logIn(line, clock, run.port, job.password);
    if (run.status != ExitStatus::Done) {
        run.summary = run.port.given + QStringLiteral(": not uploaded");
        return;
    }
    TerminalProgress bar(QStringLiteral("upload"), QStringLiteral("bytes"));
    UploadMeter meter;
    UploadExchange exchange(line, clock);
    exchange.quietAfterCompleteMs = kQuietAfterCompleteMs;
    // Without a bar onBlock stays unset and the meter counts nothing; the upload itself does not
    // depend on either.
    if (showBar) {
        exchange.onBlock = [&](QByteArrayView bytes) {
            meter.add(bytes);
            bar.show(meter.bytes(), meter.percent());
        };
    }
    UploadTries tries(exchange, clock);
    QList<QString> archivedByTry;
    // Called as each try ends. The lambda refers to locals of this function, so tries must not be
    // run after it returns.
    tries.onTry = [&](const UploadTry &done) {
        bar.finish();
        // Starts the count afresh, or the next try's progress would be added to that of this one.
        meter = UploadMeter();
        // Every try adds an entry, an empty one when there was nothing to keep, so that try n is
        // always found at index n - 1.
        archivedByTry.append(done.result.verdict.isUpload() ? keepInArchive(done.result, job) : QString());
        // With retries at 2 the note can follow tries 1 and 2 but not try 3, after which no other
        // comes.
        if (done.number <= job.retries && worthRetrying(done.result))
            cliio::error(QStringLiteral("%1: try %2 %3; trying again")
                             .arg(describe(run.port))
                             .arg(done.number)
                             .arg(whatWentWrong(done.result)));
    };
    tries.beforeRetry = [&] { quietline::waitForQuietLine(line, clock); };
    const UploadTry chosen = tries.run(job.password, job.retries);
    run.status = uploadFailure(chosen.result, run.port, port);
    run.verdict = chosen.result.verdict;
    if (!chosen.result.verdict.isUpload()) {
        run.summary = run.port.given + QStringLiteral(": not uploaded");
        return;
    }
    run.machineId = machineIdForFileName(chosen.result.stream);
    // Try numbers start at 1. value() gives an empty text for an index outside the list, which
    // counts as not archived.
    const QString archived = archivedByTry.value(chosen.number - 1);
    run.archived = !archived.isEmpty();
    // writeTargets fills other fields of run but leaves run.status alone, so the status from the
    // upload is still there to be merged.
    run.status = worse(run.status, writeTargets(run, chosen, archived, job));
}

QString reasonNotToErase(const PortUpload &run)
{
    // The checks run from the upload itself to its copies, and the first that fails gives the
    // reason.
    if (!run.verdict.isUpload())
        return QStringLiteral("nothing was uploaded");
    if (!run.verdict.complete())
        return QStringLiteral("the upload is incomplete (%1 of %2 records)")
            .arg(run.verdict.terminators)
            .arg(run.verdict.headerCount);
    if (!run.allWritten)
        return QStringLiteral("not every file could be written");
    if (!run.archived)
        return QStringLiteral("the archive copy could not be written");
    return {};
}
