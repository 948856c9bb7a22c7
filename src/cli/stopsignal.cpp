#include "stopsignal.h"

#include "collectionstop.h"

#include <atomic>
#include <csignal>
#include <unistd.h>

namespace stopsignal {

namespace {

std::atomic<CollectionStop *> g_stop{nullptr};
std::atomic<bool> g_signalled{false};

extern "C" void onSignal(int)
{
    // Only what is safe in a handler: an atomic, a write to the stop's descriptor, _exit.
    if (g_signalled.exchange(true))
        ::_exit(kSecondSignalExit);
    if (CollectionStop *stop = g_stop.load())
        stop->request();
}

} // namespace

void install(CollectionStop &stop)
{
    g_stop.store(&stop);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

void release()
{
    g_stop.store(nullptr);
}

} // namespace stopsignal
