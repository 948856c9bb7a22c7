#include "guithreadlistener.h"

#include <QMetaObject>
#include <QTimer>

GuiThreadListener::GuiThreadListener(QObject *receiver, std::function<void(const CollectEvent &)> handle)
    : m_receiver(receiver)
    , m_handle(std::move(handle))
{
}

void GuiThreadListener::collectEvent(const CollectEvent &event)
{
    if (event.kind == CollectEvent::Kind::UploadProgress) {
        std::unique_lock lock(m_mutex);
        m_progress[event.port] = event;
        if (m_flushPosted)
            return;
        m_flushPosted = true;
        using namespace std::chrono;
        const auto since = duration_cast<milliseconds>(steady_clock::now() - m_lastFlush).count();
        const int delayMs = since >= kProgressPaceMs ? 0 : int(kProgressPaceMs - since);
        lock.unlock();
        // The timer is started on the receiver's thread, which has an event loop.
        QMetaObject::invokeMethod(
            m_receiver,
            [this, delayMs] {
                if (delayMs == 0)
                    flushProgress();
                else
                    QTimer::singleShot(delayMs, m_receiver, [this] { flushProgress(); });
            },
            Qt::QueuedConnection);
        return;
    }
    {
        // What comes after a port's progress tells more than it: the progress is not shown late.
        const std::lock_guard lock(m_mutex);
        m_progress.erase(event.port);
    }
    // Queued even from the receiver's own thread, so that events keep their order.
    QMetaObject::invokeMethod(
        m_receiver, [handle = m_handle, event] { handle(event); }, Qt::QueuedConnection);
}

void GuiThreadListener::flushProgress()
{
    std::map<QString, CollectEvent> held;
    {
        const std::lock_guard lock(m_mutex);
        held.swap(m_progress);
        m_flushPosted = false;
        m_lastFlush = std::chrono::steady_clock::now();
    }
    for (const auto &[port, event] : held)
        m_handle(event);
}
