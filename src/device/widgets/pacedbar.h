// A progress bar that takes every step of a job but paints at the pace of a display.
#pragma once

#include <QObject>
#include <QTimer>

class Clock;
class QProgressBar;

class PacedBar : public QObject
{
public:
    // At most one showing a frame: 50 a second.
    static constexpr int kFrameMs = 20;

    // Owned by the bar.
    PacedBar(QProgressBar &bar, const Clock &clock);

    // done of total: shown at once when a frame has passed since the last showing; else held back
    // and shown a frame later, if nothing else has set the bar meanwhile.
    void step(qint64 done, qint64 total);
    // Shows the step held back now, unless the bar has been set from elsewhere since the last
    // showing; for the end of a job, whose last step must not wait for the event loop.
    void flush();

private:
    void show(int done, int total);

    QProgressBar &m_bar;
    const Clock &m_clock;
    QTimer m_later;
    qint64 m_shownAtMs = 0;
    bool m_shownOnce = false;
    bool m_held = false;
    int m_heldDone = 0;
    int m_heldTotal = 0;
    int m_shownDone = 0;
    int m_shownTotal = 0;
};
