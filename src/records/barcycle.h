// The upload page's bar during an upload or a conversion: one step a block or record, from 100 back to 0.
#pragma once

#include "progress.h"

class BarCycle
{
public:
    static constexpr int kMaximum = 100;

    explicit BarCycle(const Progress &progress)
        : m_progress(progress)
    {
    }

    void set(int value)
    {
        m_value = value;
        m_progress.step(m_value, kMaximum);
    }
    void advance() { set(m_value >= kMaximum ? 0 : m_value + 1); }
    void full() { set(kMaximum); }
    void serve() const { m_progress.serve(); }

private:
    const Progress &m_progress;
    int m_value = 0;
};
