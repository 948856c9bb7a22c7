#include "guithreadlistener.h"

#include <QMetaObject>

GuiThreadListener::GuiThreadListener(QObject *receiver, std::function<void(const CollectEvent &)> handle)
    : m_receiver(receiver)
    , m_handle(std::move(handle))
{
}

void GuiThreadListener::collectEvent(const CollectEvent &event)
{
    // Queued even from the receiver's own thread, so that events keep their order.
    QMetaObject::invokeMethod(
        m_receiver, [handle = m_handle, event] { handle(event); }, Qt::QueuedConnection);
}
