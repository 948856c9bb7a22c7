// What orvixctl's exit status tells a script.
#pragma once

#include <algorithm>

enum class ExitStatus {
    Done = 0,
    // The scanner refused (NAK) or answered otherwise than it should.
    Refused = 1,
    // Bad usage, an unreadable or wrong-length file, a stream that cannot be converted, or a file or
    // standard output that could not be written.
    Usage = 2,
    // No answer: a communication failure or a time-out.
    NoAnswer = 3,
    // The port could not be opened.
    PortError = 4,
    // The upload is not all there by its header's count; what came is written where asked.
    Incomplete = 5,
};

// The worse of two outcomes, for a run over several ports.
inline ExitStatus worse(ExitStatus a, ExitStatus b)
{
    return std::max(a, b);
}

inline int exitCode(ExitStatus status)
{
    return int(status);
}
