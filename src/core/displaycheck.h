// Whether the utility has a display to open its windows on, told before Qt aborts for want of one.
#pragma once

#include <QString>

inline const QString kNoDisplay = QStringLiteral("orvix800-setting: no display: set DISPLAY, or run it under xvfb-run");

// platform is QT_QPA_PLATFORM ("" when unset); display and waylandDisplay are DISPLAY and
// WAYLAND_DISPLAY. True when every platform asked for needs a display and none is named.
bool displayMissing(const QString &platform, const QString &display, const QString &waylandDisplay);

// Until the end of the scope, a failure to reach the display during the QApplication's
// construction prints kNoDisplay and exits with status 1, instead of Qt's abort; Qt's own
// messages of those moments are held back and passed on only when it did not fail.
class DisplayFailureGuard
{
public:
    DisplayFailureGuard();
    ~DisplayFailureGuard();
    DisplayFailureGuard(const DisplayFailureGuard &) = delete;
    DisplayFailureGuard &operator=(const DisplayFailureGuard &) = delete;
};
