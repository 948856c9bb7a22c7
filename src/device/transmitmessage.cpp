/*
 * Maps each transmission outcome to the text, icon and title of its closing box.
 */
#include "transmitmessage.h"

#include "portopen.h"

TransmitMessage transmitMessage(TransmitOutcome outcome)
{
    // Without a default label, a compiler that checks enum switches can point out an outcome added
    // later; until handled, it would get the communication error below.
    switch (outcome) {
    case TransmitOutcome::Accepted:
        return {kTransmitOk, MsgIcon::None, kTransmitOkTitle};
    case TransmitOutcome::PortError:
        return {kCommPortError, MsgIcon::Error, kAppTitle};
    case TransmitOutcome::NoEraseAnswer:
        return {kEraseNoAnswer, MsgIcon::Information, kEraseNoAnswerTitle};
    case TransmitOutcome::NoFinalAnswer:
        return {kTransmitTimeOut, MsgIcon::Error, kTransmitErrorTitle};
    case TransmitOutcome::NotAccepted:
    // A line lost mid-frame is told the same way as a refused frame.
    case TransmitOutcome::LineFailed:
        break;
    }
    return {kTransmitCommError, MsgIcon::Error, kTransmitErrorTitle};
}
