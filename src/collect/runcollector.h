// The collector that the Collection page runs on: a CollectionRun over the page's ports and settings.
#pragma once

#include "collectionrun.h"
#include "collector.h"
#include "uploadrecorder.h"
#include "uploadsession.h"

#include <atomic>
#include <functional>
#include <memory>

class RunCollector : public Collector
{
public:
    // The text and CSV options as they stand when a run starts.
    using OptionsSource = std::function<UploadTextOptions()>;

    // options shape the text and CSV files (none: the plain ones); makeLine opens each port (by
    // default its device on the system's serial layer, timed by the system's clock).
    explicit RunCollector(OptionsSource options = {}, CollectionRun::LineMaker makeLine = {});
    ~RunCollector() override;

    void start(const QList<CollectPortSpec> &ports, const CollectSettings &settings,
               CollectListener &listener) override;
    void stop() override;
    // False from the event that ends the last port on, as that event reaches the listener.
    bool running() const override { return m_run && m_portsLeft.load() > 0; }
    // The records store every upload goes into before any erase; null: none. It is called on the
    // ports' threads and outlives every run.
    void setRecorder(std::unique_ptr<UploadRecorder> recorder) { m_recorder = std::move(recorder); }

private:
    // Counts the ports down as each tells its end, before the listener hears of it.
    class EndCounter : public CollectListener
    {
    public:
        EndCounter(std::atomic<int> &portsLeft, CollectListener &listener);
        void collectEvent(const CollectEvent &event) override;

    private:
        std::atomic<int> &m_portsLeft;
        CollectListener &m_listener;
    };

    OptionsSource m_options;
    CollectionRun::LineMaker m_makeLine;
    std::atomic<int> m_portsLeft{0};
    std::unique_ptr<EndCounter> m_counter;
    std::unique_ptr<UploadRecorder> m_recorder; // before the run, so that it goes after it
    std::unique_ptr<UploadJob> m_job;
    std::unique_ptr<CollectionRun> m_run;
};
