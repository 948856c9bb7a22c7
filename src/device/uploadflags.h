// The real-time clock and machine-ID flags, kept in the per-user store between runs.
#pragma once

#include <QString>

struct AppState;
class UserStore;

inline const QString kFlagsSection = QStringLiteral("Data");
inline const QString kRealTimeClockKey = QStringLiteral("RTC");
inline const QString kMachineIdKey = QStringLiteral("MID");
inline const QString kFlagSet = QStringLiteral("True");
inline const QString kFlagClear = QStringLiteral("False");

struct UploadFlags
{
    bool realTimeClock = false;
    bool machineId = false;
};

// Only the exact value "True" sets a flag; a missing value or any other text clears it.
UploadFlags storedUploadFlags(const UserStore &store);
void readUploadFlags(AppState &state, const UserStore &store);
// Each sets its flag and stores "True" or "False", also when the flag is unchanged.
void writeRealTimeClock(AppState &state, UserStore &store, bool on);
void writeMachineId(AppState &state, UserStore &store, bool on);
