// Reading the settings files that orvixctl is given; "-" is standard input.
#pragma once

#include "exitstatus.h"

#include <QString>
#include <optional>

class SettingsImage;

// Nothing when read; else the message is printed and the status returned. Files of the wrong
// length and digits that are no hex digits are refused, never read as zeros; a FIFO or a device
// named as the file is refused at once, and no more than 409 characters are ever read.
std::optional<ExitStatus> readSettingsFile(const QString &path, SettingsImage &image);
