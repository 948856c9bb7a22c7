// One port of orvixctl watch: wait for a scanner in the cradle, upload it, erase it when that is
// safe, and wait for it to be taken away before watching for the next one.
#pragma once

#include "portoption.h"

#include <functional>

class Clock;
class HeldLine;
struct UploadJob;

struct WatchSettings
{
    int intervalMs = 2000; // between two link checks
    bool eraseAfter = false;
};

class PortWatch
{
public:
    PortWatch(HeldLine &line, Clock &clock, const PortTarget &target, UploadJob &job, WatchSettings settings);

    // Until stopped() is true.
    void run(const std::function<bool()> &stopped);

private:
    // Link checks, one an interval, until one is answered as wanted; false when stopped first.
    bool awaitScanner(bool present, const std::function<bool()> &stopped);
    bool answers();
    void collect(const std::function<bool()> &stopped);

    HeldLine &m_line;
    Clock &m_clock;
    PortTarget m_target;
    UploadJob &m_job;
    WatchSettings m_settings;
};
