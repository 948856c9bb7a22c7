/*
 * Picks the message for a finished erase: silence at the link check and silence at the erase frame
 * read the same to the user.
 */
#include "erasemessages.h"

DeviceMessage eraseMessage(EraseOutcome outcome, int portNumber, const QString &portError)
{
    switch (outcome) {
    case EraseOutcome::Erased:
        return {kErased, MsgIcon::Information, kEraseTitle};
    case EraseOutcome::NoLink:
    case EraseOutcome::NoAnswer:
        return {kEraseNoAnswer, MsgIcon::Information, kEraseTitle};
    case EraseOutcome::OtherAnswer:
        break;
    case EraseOutcome::PortError:
        return portErrorMessage(portNumber, portError);
    }
    return {};
}
