#include "pacedbar.h"

#include "clock.h"

#include <QProgressBar>

PacedBar::PacedBar(QProgressBar &bar, const Clock &clock)
    : QObject(&bar)
    , m_bar(bar)
    , m_clock(clock)
{
    m_later.setSingleShot(true);
    m_later.setInterval(kFrameMs);
    connect(&m_later, &QTimer::timeout, this, &PacedBar::flush);
}

void PacedBar::step(qint64 done, qint64 total)
{
    const qint64 now = m_clock.msecs();
    if (!m_shownOnce || now - m_shownAtMs >= kFrameMs || now < m_shownAtMs) {
        show(int(done), int(total));
        return;
    }
    m_held = true;
    m_heldDone = int(done);
    m_heldTotal = int(total);
    if (!m_later.isActive())
        m_later.start();
}

void PacedBar::flush()
{
    if (!m_held)
        return;
    m_held = false;
    // Set since from elsewhere (the end of an upload, an error): that value stands.
    if (m_bar.value() != m_shownDone || m_bar.maximum() != m_shownTotal)
        return;
    show(m_heldDone, m_heldTotal);
}

void PacedBar::show(int done, int total)
{
    m_held = false;
    m_later.stop();
    // QProgressBar repaints at once on a new value; with updates off it only asks for a paint
    // (turning them on again does), which comes with the next pass of the event loop.
    m_bar.setUpdatesEnabled(false);
    m_bar.setMaximum(total);
    m_bar.setValue(done);
    m_bar.setUpdatesEnabled(true);
    m_shownDone = m_bar.value();
    m_shownTotal = m_bar.maximum();
    m_shownAtMs = m_clock.msecs();
    m_shownOnce = true;
}
