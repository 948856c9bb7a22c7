// The collector that the Collection page runs on: a CollectionRun over the page's ports and settings.
#pragma once

#include "collectionrun.h"
#include "collector.h"
#include "portupload.h"

#include <memory>

class RunCollector : public Collector
{
public:
    // options shape the text and CSV files; makeLine opens each port (by default its device on
    // the system's serial layer, timed by the system's clock).
    explicit RunCollector(UploadTextOptions options, CollectionRun::LineMaker makeLine = {});
    ~RunCollector() override;

    void start(const QList<CollectPortSpec> &ports, const CollectSettings &settings,
               CollectListener &listener) override;
    void stop() override;
    bool running() const override { return m_run != nullptr; }

    static constexpr int kRetries = 2;

private:
    UploadTextOptions m_options;
    CollectionRun::LineMaker m_makeLine;
    std::unique_ptr<UploadJob> m_job;
    std::unique_ptr<CollectionRun> m_run;
};
