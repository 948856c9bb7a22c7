// A listener that hands every collection event to a receiver on the receiver's own thread.
#pragma once

#include "collectevent.h"

#include <QObject>
#include <functional>

class GuiThreadListener : public CollectListener
{
public:
    // handle runs on receiver's thread, through its event loop; a call still queued when receiver
    // is destroyed is dropped. The receiver must outlive every collectEvent() call: its owner stops
    // the collector first.
    GuiThreadListener(QObject *receiver, std::function<void(const CollectEvent &)> handle);

    void collectEvent(const CollectEvent &event) override;

private:
    QObject *m_receiver;
    std::function<void(const CollectEvent &)> m_handle;
};
