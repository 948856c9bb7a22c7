// The run's one hold on the scanner line. Every exchange takes it for its whole duration, so that
// a second one, started from another page while the first serves the event loop, sends nothing.
#pragma once

#include <optional>
#include <utility>

class LineLease
{
public:
    // Held until it goes out of scope.
    class Hold
    {
    public:
        explicit Hold(LineLease &lease)
            : m_lease(&lease)
        {
            m_lease->m_held = true;
        }
        Hold(Hold &&other) noexcept
            : m_lease(std::exchange(other.m_lease, nullptr))
        {
        }
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;
        Hold &operator=(Hold &&) = delete;
        ~Hold()
        {
            if (m_lease)
                m_lease->m_held = false;
        }

    private:
        LineLease *m_lease;
    };

    // Nothing while another exchange holds the line.
    std::optional<Hold> take()
    {
        if (m_held)
            return std::nullopt;
        return std::optional<Hold>(std::in_place, *this);
    }
    bool held() const { return m_held; }

private:
    bool m_held = false;
};
