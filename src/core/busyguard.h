// Holds the busy marker for one OK press, so that every way out of the press clears it again.
#pragma once

class BusyGuard
{
public:
    // Sets the marker when it is clear; a press that finds it set is to do nothing.
    explicit BusyGuard(bool &marker)
        : m_marker(marker)
        , m_acquired(!marker)
    {
        m_marker = true;
    }
    ~BusyGuard()
    {
        if (m_acquired)
            m_marker = false;
    }
    BusyGuard(const BusyGuard &) = delete;
    BusyGuard &operator=(const BusyGuard &) = delete;

    bool acquired() const { return m_acquired; }

private:
    bool &m_marker;
    bool m_acquired;
};
