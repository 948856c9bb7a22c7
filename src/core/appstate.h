// Everything the windows share for the whole run; owned by main().
#pragma once

#include "settingsimage.h"

#include <QByteArray>

struct AppState
{
    SettingsImage image;
    bool settingsChanged = false;
    // Set while the transmit page should show its tab strip as a bare line-settings view.
    bool rs232View = false;
    bool loginSucceeded = false;
    QByteArray loginPassword = QByteArray(8, ' ');
    int portNumber = 1;
    QByteArray heldStream;
    bool realTimeClock = false;
    bool machineId = false;
    bool hostTimeChoice = false;
};
