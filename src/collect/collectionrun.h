// Collection on several ports at once: one thread a port, each running the port's watch, all
// ended together by one stop.
#pragma once

#include "collectionstop.h"
#include "exitstatus.h"
#include "porttarget.h"
#include "portwatch.h"

#include <QList>

#include <functional>
#include <memory>
#include <vector>

class Clock;
class QThread;
class SerialPort;
struct UploadJob;

class CollectionRun
{
public:
    // A port's line and the clock it is timed by.
    struct PortLine
    {
        std::unique_ptr<SerialPort> port;
        std::unique_ptr<Clock> clock;
    };
    using LineMaker = std::function<PortLine(const PortTarget &target)>;

    // The job's listener hears every port's events, on that port's thread; the job's stop becomes
    // this run's. Each port's line and clock come from makeLine, on the port's thread, and the
    // run makes both stoppable.
    CollectionRun(QList<PortTarget> ports, UploadJob &job, WatchSettings settings, LineMaker makeLine);
    // Stops what still runs and waits for it.
    ~CollectionRun();
    CollectionRun(const CollectionRun &) = delete;
    CollectionRun &operator=(const CollectionRun &) = delete;

    void start();
    // Wakes every wait of every port at once; an upload it cuts short is never complete, and so
    // never erased. Safe from any thread.
    void stop() noexcept { m_stop.request(); }
    // The stop itself, for a signal handler (its request() is safe there).
    CollectionStop &stopper() { return m_stop; }

    // Until every port has ended: Done after a stop, else the worst status a port failed with
    // for good. Every port failing for good ends the run without a stop; a folder that cannot be
    // written ends it on every port.
    ExitStatus wait();

private:
    void watchOne(int index);

    QList<PortTarget> m_ports;
    UploadJob &m_job;
    WatchSettings m_settings;
    LineMaker m_makeLine;
    CollectionStop m_stop;
    std::vector<std::unique_ptr<QThread>> m_threads;
    std::vector<ExitStatus> m_statuses;
};
