// A listener that hands every collection event to a receiver on the receiver's own thread, an
// upload's progress at the pace of a glance rather than of the line.
#pragma once

#include "collectevent.h"

#include <QObject>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>

class GuiThreadListener : public CollectListener
{
public:
    // Progress is shown at most this often, all ports together: each showing repaints every busy
    // tile. Twice a second, an upload at the line rate moves by some 40 records.
    static constexpr int kProgressPaceMs = 500;

    // handle runs on receiver's thread, through its event loop; a call still queued when receiver
    // is destroyed is dropped. The receiver must outlive every collectEvent() call: its owner stops
    // the collector first.
    GuiThreadListener(QObject *receiver, std::function<void(const CollectEvent &)> handle);

    // Every event in its order, except that a port's progress is held back while a showing has
    // come within the pace, the newest replacing the one held, and dropped once any other event
    // of that port comes after it.
    void collectEvent(const CollectEvent &event) override;

private:
    void flushProgress();

    QObject *m_receiver;
    std::function<void(const CollectEvent &)> m_handle;
    std::mutex m_mutex;
    std::map<QString, CollectEvent> m_progress; // held back, by port
    bool m_flushPosted = false;
    std::chrono::steady_clock::time_point m_lastFlush;
};
