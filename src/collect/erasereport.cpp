/*
 * Turns the outcome of an erase into an exit status and one message line that begins with the
 * port's label; only a confirmed erase gives Done.
 */
#include "erasereport.h"

#include "portlogin.h"

EraseReport eraseReport(EraseOutcome outcome, const PortTarget &target, const SerialPort &port)
{
    const QString name = portLabel(target);
    switch (outcome) {
    case EraseOutcome::Erased:
        return {ExitStatus::Done, name + QStringLiteral(": stored records erased")};
    case EraseOutcome::NoLink:
        return {ExitStatus::NoAnswer, name + QStringLiteral(": no answer to the link check")};
    case EraseOutcome::NoAnswer:
        return {ExitStatus::NoAnswer, name + QStringLiteral(": no answer to the erase command within 10 s")};
    case EraseOutcome::OtherAnswer:
        return {ExitStatus::Refused,
                name + QStringLiteral(": the scanner did not acknowledge the erase; the records may still be there")};
    case EraseOutcome::PortError:
        break;
    }
    // The reason is read from the port now, so it must still hold the error of the failed erase
    // when this is called.
    return {ExitStatus::PortError, cannotOpenMessage(target, port)};
}
