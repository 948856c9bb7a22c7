// A scanner still sending an earlier upload (one whose command was stopped) is let finish before
// a command sends its first frame, so that its bytes are not taken for the answer.
#pragma once

#include <QString>

#include <functional>

class Clock;
class HeldLine;

namespace quietline {

constexpr int kLookMs = 100;
constexpr int kQuietMs = 1000;
constexpr int kLongestWaitMs = 150000;

// Opens the port, looks for bytes arriving, and while they do reads and drops them until the line
// has been quiet for kQuietMs (at most kLongestWaitMs); the port is closed afterwards. False when
// the port cannot be opened. tell hears that the line is still busy, before the long wait.
bool waitForQuietLine(HeldLine &line, Clock &clock, const std::function<void(const QString &)> &tell = {});

} // namespace quietline
