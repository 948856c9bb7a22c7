/*
 * Runs the erase that may follow an upload and turns an erase's outcome into a message and an exit
 * status. eraseAfterUpload() asks reasonNotToErase() before the exchange uses the line, then hands
 * the outcome to reportErase().
 */
#include "verifiederase.h"

#include "cliio.h"
#include "heldline.h"
#include "portupload.h"
#include "scannerlogin.h"

ExitStatus reportErase(EraseOutcome outcome, const PortTarget &target, const SerialPort &port)
{
    const QString name = target.given;
    switch (outcome) {
    case EraseOutcome::Erased:
        cliio::note(name + QStringLiteral(": stored records erased"));
        return ExitStatus::Done;
    case EraseOutcome::NoLink:
        cliio::error(name + QStringLiteral(": no answer to the link check"));
        return ExitStatus::NoAnswer;
    case EraseOutcome::NoAnswer:
        cliio::error(name + QStringLiteral(": no answer to the erase command within 10 s"));
        return ExitStatus::NoAnswer;
    case EraseOutcome::OtherAnswer:
        cliio::error(name
                     + QStringLiteral(": the scanner did not acknowledge the erase; the records may still be there"));
        return ExitStatus::Refused;
    // Leaves the switch for the return below, where the port supplies the status.
    case EraseOutcome::PortError:
        break;
    }
    return portCannotOpen(target, port);
}

EraseAfterUpload eraseAfterUpload(HeldLine &line, Clock &clock, const PortUpload &upload, const QByteArray &password)
{
    const QString whyNot = reasonNotToErase(upload);
    // A withheld erase is no failure: status stays Done and the reason goes back to the caller
    // unprinted.
    if (!whyNot.isEmpty())
        return {false, whyNot, ExitStatus::Done};
    const EraseResult result = EraseExchange(line, clock).run(password);
    const ExitStatus status = reportErase(result.outcome, upload.port, line.port());
    if (result.outcome == EraseOutcome::Erased)
        return {true, {}, status};
    // The reason stays general because status tells the kind: NoLink, for one, has printed its
    // message and comes back as NoAnswer.
    return {false, QStringLiteral("the erase failed"), status};
}
