// What the real-time clock dialog tells: time-stamping on or off, and a sync that failed.
#pragma once

#include "clocksync.h"
#include "uploadmessages.h"

#include <QString>

inline const QString kRecordTimestamped = QStringLiteral("Record to be timestamped  ");
inline const QString kRecordNotTimestamped = QStringLiteral("Record not to be timestamped. ");
// With a leading blank.
inline const QString kTimestampTitle = QStringLiteral(" Enable RTC Confirmation");

// The clock is on after a sync whether it was confirmed or not; only the failures leave it as it was.
bool clockSyncEnables(ClockSyncOutcome outcome);
// The message of a sync that failed; empty text for the outcomes that enable the clock.
DeviceMessage clockSyncFailure(ClockSyncOutcome outcome, int portNumber, const QString &portError);
