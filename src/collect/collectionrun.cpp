#include "collectionrun.h"

#include "clock.h"
#include "heldline.h"
#include "linelease.h"
#include "serialport.h"
#include "stoppableline.h"
#include "uploadsession.h"

#include <QThread>

CollectionRun::CollectionRun(QList<PortTarget> ports, UploadJob &job, WatchSettings settings, LineMaker makeLine)
    : m_ports(std::move(ports))
    , m_job(job)
    , m_settings(settings)
    , m_makeLine(std::move(makeLine))
{
    m_job.stop = &m_stop;
}

CollectionRun::~CollectionRun()
{
    stop();
    wait();
    m_job.stop = nullptr;
}

void CollectionRun::start()
{
    m_statuses.assign(size_t(m_ports.size()), ExitStatus::Done);
    for (int index = 0; index < m_ports.size(); ++index) {
        m_threads.emplace_back(QThread::create([this, index] { watchOne(index); }));
        m_threads.back()->start();
    }
}

ExitStatus CollectionRun::wait()
{
    for (const std::unique_ptr<QThread> &thread : m_threads)
        thread->wait();
    m_threads.clear();
    ExitStatus status = ExitStatus::Done;
    for (ExitStatus one : m_statuses)
        status = worse(status, one);
    return status;
}

void CollectionRun::watchOne(int index)
{
    const PortTarget &target = m_ports.at(index);
    const PortLine line = m_makeLine(target);
    StoppableClock stoppableClock(*line.clock, m_stop);
    StoppablePort port(*line.port, m_stop);
    // Held through the wrapper, which is the wrapped line's device; as a collection's, which a
    // stop ends within a moment, unlike an exchange a window waits for.
    std::optional<HeldLine> held = HeldLine::take(port, LineLease::Holder::Collection);
    if (!held) {
        CollectEvent busy;
        busy.kind = CollectEvent::Kind::Failed;
        busy.status = ExitStatus::PortError;
        busy.reason = kLineBusy;
        m_job.tell(busy, target);
        m_statuses[size_t(index)] = ExitStatus::PortError;
        return;
    }
    m_statuses[size_t(index)] = PortWatch(*held, stoppableClock, target, m_job, m_settings).run();
    port.close();
    // The folder is every port's: the others could not write into it either.
    if (m_statuses[size_t(index)] == ExitStatus::OutputError)
        m_stop.request();
}
