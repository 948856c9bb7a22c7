// A message box that a device action leads to: its text, icon and title, always with an OK button.
#pragma once

#include "messageboxes.h"

#include <QString>

struct DeviceMessage
{
    QString text; // empty: nothing to tell
    MsgIcon icon = MsgIcon::Information;
    QString title;
};
