#include "eventwait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>

EventWait::EventWait(Serving serving, Fallback fallback)
    : m_serving(serving)
    , m_fallback(std::move(fallback))
{
    if (!m_fallback)
        m_fallback = [](int ms) { QThread::msleep(ulong(ms)); };
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_timedOut = true;
        m_loop.quit();
    });
}

void EventWait::run(int ms)
{
    if (m_quit || ms <= 0)
        return;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        m_fallback(ms);
        return;
    }
    // A worker thread (orvixctl's ports) has no windows and no input: its own loop runs as it is.
    const bool holdInput = m_serving == Serving::PaintOnly && QThread::currentThread() == app->thread();
    // Held-back input stays queued; a close from the window system is dropped in case it comes through.
    if (holdInput)
        app->installEventFilter(this);
    // A timer may end the loop a little before its time; the wait is made up to its full length.
    const QDeadlineTimer deadline(ms, Qt::PreciseTimer);
    while (!m_quit && !deadline.hasExpired()) {
        m_timedOut = false;
        m_timer.start(int(std::max<qint64>(1, deadline.remainingTime())));
        m_loop.exec(holdInput ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents);
        m_timer.stop();
        // Ended by neither: the application is quitting, and no loop will run again.
        if (!m_quit && !m_timedOut) {
            if (!deadline.hasExpired())
                m_fallback(int(std::max<qint64>(1, deadline.remainingTime())));
            break;
        }
    }
    if (holdInput)
        app->removeEventFilter(this);
}

void EventWait::quit()
{
    m_quit = true;
    m_loop.quit();
}

bool EventWait::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Close && event->spontaneous()) {
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
