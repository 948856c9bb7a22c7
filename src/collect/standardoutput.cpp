/*
 * Writes to standard output and remembers the first failure for the rest of the process. Once that
 * is set, writing is refused and closing leaves the stream alone.
 */
#include "standardoutput.h"

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace standardoutput {

namespace {

std::atomic<int> g_failure{0};

void failed()
{
    int expected = 0;
    // Only the first failure replaces the 0; EIO stands in when errno was not set, so a failure
    // never reads as none.
    g_failure.compare_exchange_strong(expected, errno != 0 ? errno : EIO);
}

} // namespace

bool write(const QByteArray &bytes)
{
    if (g_failure != 0)
        return false;
    errno = 0;
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size())
        || std::fflush(stdout) != 0)
        failed();
    return g_failure == 0;
}

bool close()
{
    if (g_failure == 0) {
        errno = 0;
        if (std::fflush(stdout) != 0 || std::fclose(stdout) != 0)
            failed();
    }
    return g_failure == 0;
}

int failure()
{
    return g_failure;
}

} // namespace standardoutput
