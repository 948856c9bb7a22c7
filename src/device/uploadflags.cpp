#include "uploadflags.h"

#include "appstate.h"
#include "userstore.h"

void readUploadFlags(AppState &state, const UserStore &store)
{
    state.realTimeClock = store.value(kFlagsSection, kRealTimeClockKey) == kFlagSet;
    state.machineId = store.value(kFlagsSection, kMachineIdKey) == kFlagSet;
}
