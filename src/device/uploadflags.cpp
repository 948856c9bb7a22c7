#include "uploadflags.h"

#include "appstate.h"
#include "userstore.h"

void readUploadFlags(AppState &state, const UserStore &store)
{
    state.realTimeClock = store.value(kFlagsSection, kRealTimeClockKey) == kFlagSet;
    state.machineId = store.value(kFlagsSection, kMachineIdKey) == kFlagSet;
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
