#include "stopsignal.h"

#include <atomic>
#include <csignal>

namespace stopsignal {

namespace {

std::atomic<bool> g_requested{false};

extern "C" void onSignal(int)
{
    g_requested.store(true);
}

} // namespace

void install()
{
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool requested()
{
    return g_requested.load();
}

} // namespace stopsignal
