// What orvixctl's exit status tells a script.
#pragma once

enum class ExitStatus {
    Done = 0,
    // The scanner refused (NAK) or answered otherwise than it should.
    Refused = 1,
    // Bad usage, an unreadable or wrong-length file, or a stream that cannot be converted.
    Usage = 2,
    // No answer: a communication failure or a time-out.
    NoAnswer = 3,
    // The port could not be opened.
    PortError = 4,
    // The upload is not all there by its header's count; what came is written where asked.
    Incomplete = 5,
    // A first SIGINT or SIGTERM stopped the command; what came is kept, nothing is erased.
    Stopped = 130,
    // A file or standard output could not be written: exit status 2 as for bad usage, told apart
    // for a script's JSON; its value is its own, not an exit status.
    OutputError,
};

inline int exitCode(ExitStatus status)
{
    return status == ExitStatus::OutputError ? 2 : int(status);
}

// The worse of two outcomes, for a run over several ports: the higher exit status; of two with the
// same one, the more particular.
inline ExitStatus worse(ExitStatus a, ExitStatus b)
{
    if (exitCode(a) != exitCode(b))
        return exitCode(a) > exitCode(b) ? a : b;
    return int(a) > int(b) ? a : b;
}
