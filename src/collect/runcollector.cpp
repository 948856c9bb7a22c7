/*
 * Turns the page's ports and settings into one collection run at a time. Starting builds the
 * shared job, puts a counter between the run and the page's listener, and hands both to the run;
 * stopping waits for the run and takes them down again. The job, the counter and the recorder are
 * reached by raw pointer or reference, so they must outlive the run.
 */
#include "runcollector.h"

#include "qtserialport.h"
#include "systemclock.h"

#include <QRegularExpression>

namespace {

PortTarget targetOf(const CollectPortSpec &port)
{
    static const QRegularExpression comNumber(QStringLiteral("^COM([0-9]+)$"));
    const QRegularExpressionMatch match = comNumber.match(port.label);
    // "COM7" gives 7; a label such as "ttyUSB0" or "com7" does not match and gives 0.
    return {port.label, port.device, match.hasMatch() ? match.captured(1).toInt() : 0};
}

CollectionRun::PortLine systemLine(const PortTarget &target)
{
    return {std::make_unique<QtSerialPort>([device = target.device](int) { return device; }),
            std::make_unique<SystemClock>()};
}

} // namespace

RunCollector::EndCounter::EndCounter(std::atomic<int> &portsLeft, CollectListener &listener)
    : m_portsLeft(portsLeft)
    , m_listener(listener)
{
}

void RunCollector::EndCounter::collectEvent(const CollectEvent &event)
{
    // Each port ends with one of these, stopped or failed for good.
    if (event.kind == CollectEvent::Kind::Stopped || event.kind == CollectEvent::Kind::Failed)
        --m_portsLeft;
    m_listener.collectEvent(event);
}

RunCollector::RunCollector(OptionsSource options, CollectionRun::LineMaker makeLine)
    : m_options(options)
    , m_makeLine(makeLine ? std::move(makeLine) : CollectionRun::LineMaker(systemLine))
{
}

RunCollector::~RunCollector()
{
    stop();
}

void RunCollector::start(const QList<CollectPortSpec> &ports, const CollectSettings &settings,
                         CollectListener &listener)
{
    // A run still going is ended first, since its ports use the job and counter replaced below.
    stop();
    m_job = std::make_unique<UploadJob>();
    m_job->password = settings.password;
    m_job->options = m_options ? m_options() : UploadTextOptions{};
    m_job->folderOutputs = FolderOutputs::of(settings.outDir, settings.alsoText, settings.alsoCsv);
    m_job->setUpFor(FrontEnd::CollectionPage, settings.eraseAfter);
    // Set before the run starts, so that a port that ends at once is counted down from the full
    // number.
    m_portsLeft = int(ports.size());
    m_counter = std::make_unique<EndCounter>(m_portsLeft, listener);
    m_job->listener = m_counter.get();
    m_job->recorder = m_recorder.get();
    QList<PortTarget> targets;
    for (const CollectPortSpec &port : ports)
        targets.append(targetOf(port));
    m_run = std::make_unique<CollectionRun>(targets, *m_job, WatchSettings{settings.intervalMs}, m_makeLine);
    m_run->start();
}

void RunCollector::stop()
{
    if (!m_run)
        return;
    m_run->stop();
    m_run->wait();
    // Users go before what they use: the run refers to the job, and the job points to the counter.
    m_run.reset();
    m_job.reset();
    m_counter.reset();
}
