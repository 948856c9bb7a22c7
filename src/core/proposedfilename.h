// The name the save dialogs offer: "M", yyMMdd, and the first four digits of the seconds since midnight.
#pragma once

#include <QString>

class Clock;

QString proposedFileName(const Clock &clock);
