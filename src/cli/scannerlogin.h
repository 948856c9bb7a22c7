// The login that every command talking to a scanner starts with, its problem on standard error.
#pragma once

#include "exitstatus.h"
#include "porttarget.h"

#include <QByteArray>

class Clock;
class HeldLine;

// Done when the scanner took the password; otherwise the message is printed, the port is
// closed, and the status says why.
ExitStatus logIn(HeldLine &line, Clock &clock, const PortTarget &target, const QByteArray &password);
