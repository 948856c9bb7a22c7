/*
 * Moves the two flags between the application state and the user store; the write functions change
 * both sides, so the two agree without a reread.
 */
#include "uploadflags.h"

#include "appstate.h"
#include "userstore.h"

UploadFlags storedUploadFlags(const UserStore &store)
{
    // Filled by position: the order must follow UploadFlags, as two swapped bools would still
    // compile. The comparison is case-sensitive, so "true" reads as false.
    return {store.value(kFlagsSection, kRealTimeClockKey) == kFlagSet,
            store.value(kFlagsSection, kMachineIdKey) == kFlagSet};
}

void readUploadFlags(AppState &state, const UserStore &store)
{
    const UploadFlags flags = storedUploadFlags(store);
    state.realTimeClock = flags.realTimeClock;
    state.machineId = flags.machineId;
}

void writeRealTimeClock(AppState &state, UserStore &store, bool on)
{
    state.realTimeClock = on;
    store.setValue(kFlagsSection, kRealTimeClockKey, on ? kFlagSet : kFlagClear);
}

void writeMachineId(AppState &state, UserStore &store, bool on)
{
    state.machineId = on;
    store.setValue(kFlagsSection, kMachineIdKey, on ? kFlagSet : kFlagClear);
}
