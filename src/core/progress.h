// How a long job (transmit, upload, erase, conversion) reports how far it has come, lets the
// user interface run meanwhile, and learns that it is to stop. Every part may be left empty.
#pragma once

#include <QtGlobal>
#include <functional>

struct Progress
{
    // done of total steps so far.
    std::function<void(qint64 done, qint64 total)> onStep;
    // Lets the user interface process its pending events.
    std::function<void()> onServe;
    // True once the user or the caller wants the job to stop.
    std::function<bool()> onCancelled;

    void step(qint64 done, qint64 total) const
    {
        if (onStep)
            onStep(done, total);
    }
    void serve() const
    {
        if (onServe)
            onServe();
    }
    bool cancelled() const { return onCancelled && onCancelled(); }
};
