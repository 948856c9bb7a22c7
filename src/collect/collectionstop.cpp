#include "collectionstop.h"

#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>

CollectionStop::CollectionStop()
    : m_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

CollectionStop::~CollectionStop()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void CollectionStop::request() noexcept
{
    m_requested.store(true);
    // Never read back: the descriptor stays readable, and every later wait ends at once too.
    const std::uint64_t one = 1;
    if (m_fd >= 0) {
        [[maybe_unused]] const ssize_t written = ::write(m_fd, &one, sizeof one);
    }
}
