// The upload page's wait for the records store: the settle runs on a thread of the page's own while
// the window goes on serving its events, so that a slow or locked store never freezes it.
#pragma once

#include "failure.h"

#include <functional>
#include <memory>

class QThread;

class ServingSettle
{
public:
    ServingSettle();
    // Ends the thread, after what it still runs.
    ~ServingSettle();
    ServingSettle(const ServingSettle &) = delete;
    ServingSettle &operator=(const ServingSettle &) = delete;

    // Runs settle on the page's thread for the store, always the same one, so that a store that
    // keeps a connection a thread opens it once; serves this thread's events until it is done.
    Outcome wait(const std::function<Outcome()> &settle);

private:
    std::unique_ptr<QThread> m_thread;
};
