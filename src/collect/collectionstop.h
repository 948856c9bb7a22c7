// The stop of a collection: a flag, and a descriptor that becomes readable once, so that every
// wait on every port's thread ends at the same moment instead of looking at the flag now and then.
#pragma once

#include <atomic>

class CollectionStop
{
public:
    CollectionStop();
    ~CollectionStop();
    CollectionStop(const CollectionStop &) = delete;
    CollectionStop &operator=(const CollectionStop &) = delete;

    // Safe in a signal handler: it sets the flag and writes the descriptor, nothing else.
    void request() noexcept;
    bool requested() const noexcept { return m_requested.load(); }
    // Readable from the request on, for poll() beside other descriptors.
    int wakeFd() const noexcept { return m_fd; }

private:
    std::atomic<bool> m_requested{false};
    int m_fd = -1;
};
