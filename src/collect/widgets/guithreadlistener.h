// A listener that hands every collection event to a receiver on the receiver's own thread.
#pragma once

#include "collectevent.h"

#include <QObject>
#include <QPointer>
#include <functional>

class GuiThreadListener : public CollectListener
{
public:
    // handle runs on receiver's thread, through its event loop; nothing runs once receiver is gone.
    GuiThreadListener(QObject *receiver, std::function<void(const CollectEvent &)> handle);

    void collectEvent(const CollectEvent &event) override;

private:
    QPointer<QObject> m_receiver;
    std::function<void(const CollectEvent &)> m_handle;
};
