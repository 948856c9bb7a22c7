/*
 * Sorts the outcomes of a clock sync into those that turn time-stamping on and those that call for
 * a failure message; no outcome does both.
 */
#include "clocksyncmessages.h"

bool clockSyncEnables(ClockSyncOutcome outcome)
{
    return outcome == ClockSyncOutcome::Confirmed || outcome == ClockSyncOutcome::NotConfirmed
           || outcome == ClockSyncOutcome::NotAcknowledged;
}

DeviceMessage clockSyncFailure(ClockSyncOutcome outcome, int portNumber, const QString &portError)
{
    switch (outcome) {
    case ClockSyncOutcome::Confirmed:
    case ClockSyncOutcome::NotConfirmed:
    case ClockSyncOutcome::NotAcknowledged:
        break;
    case ClockSyncOutcome::NoAnswer:
    case ClockSyncOutcome::NoReadBack:
        return {kUploadCommFailed, MsgIcon::Information, kAppTitle};
    case ClockSyncOutcome::PortError:
        return portErrorMessage(portNumber, portError);
    }
    // Reached by the three enabling outcomes, whose empty text means there is nothing to show.
    return {};
}
