#include "startup.h"

#include "appstate.h"
#include "factorydefaults.h"
#include "messageboxes.h"
#include "startuplog.h"

Q_LOGGING_CATEGORY(lcStartup, "orvix.startup", QtWarningMsg)

StartupOutcome startUp(AppState &state, MessageBoxes &boxes, const QString &programFolder, const LoginStep &login)
{
    // The ACK and NAK frames are built on demand (frames::ackFrame), so there is nothing to build here.
    state.machineId = false;
    state.hostTimeChoice = false;

    if (!loadFactoryDefaults(programFolder, state)) {
        qCInfo(lcStartup, "no factory defaults at %s", qPrintable(factoryDefaultsPath(programFolder)));
        boxes.show(kCannotOpenDefaults, MsgButtons::Ok, MsgIcon::Error, kAppTitle);
        return StartupOutcome::Failed;
    }
    qCInfo(lcStartup, "factory defaults read from %s", qPrintable(factoryDefaultsPath(programFolder)));

    state.settingsChanged = false;
    state.rs232View = true;
    state.portNumber = 1;
    state.loginPassword = QByteArray(8, ' ');

    state.loginSucceeded = false;
    qCInfo(lcStartup, "login dialog shown");
    const LoginEnd end = login(state);
    if (state.loginSucceeded)
        return StartupOutcome::ShowMainWindow;
    return end == LoginEnd::RefusedForGood ? StartupOutcome::Failed : StartupOutcome::End;
}
