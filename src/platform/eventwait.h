// Runs the event loop for a while: with the user's input, or painting and timers only.
#pragma once

#include "serving.h"

#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <functional>

class EventWait : public QObject
{
public:
    // How to wait where no event loop can run (no application, or one that is shutting down);
    // sleeping by default.
    using Fallback = std::function<void(int ms)>;

    explicit EventWait(Serving serving, Fallback fallback = {});

    // Returns after ms, or earlier once quit() is called.
    void run(int ms);
    void quit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Serving m_serving;
    Fallback m_fallback;
    QEventLoop m_loop;
    QTimer m_timer;
    bool m_quit = false;
    bool m_timedOut = false;
};
