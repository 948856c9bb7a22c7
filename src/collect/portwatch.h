// One port watched at the cradle: wait for a scanner, upload it, erase it when that is safe, and
// wait for it to be taken away before watching for the next one.
#pragma once

#include "exitstatus.h"
#include "porttarget.h"

#include <QString>

#include <optional>

class Clock;
class HeldLine;
struct UploadJob;

struct WatchSettings
{
    int intervalMs = 2000; // between two link checks
};

class PortWatch
{
public:
    PortWatch(HeldLine &line, Clock &clock, const PortTarget &target, UploadJob &job, WatchSettings settings);

    // Until the job's stop: Done then. Earlier only when the port failed for good, with the
    // status that says why (OutputError: the folder for the files cannot be written).
    ExitStatus run();

private:
    // Link checks, one an interval, until one is answered as wanted; false when stopped first.
    bool awaitScanner(bool present);
    bool answers();
    // The upload and what follows it; nothing, or why the port fails for good.
    std::optional<QString> collect();

    HeldLine &m_line;
    Clock &m_clock;
    PortTarget m_target;
    UploadJob &m_job;
    WatchSettings m_settings;
    bool m_watching = false; // said once the port opened
    bool m_unavailable = false;
    QString m_unavailableReason;
};
