// Runs the event loop for a while: with the user's input, or painting and timers only.
#pragma once

#include "serving.h"

#include <QEventLoop>
#include <QObject>
#include <QTimer>

class EventWait : public QObject
{
public:
    explicit EventWait(Serving serving);

    // Returns after ms, or earlier once quit() is called; with no application it only sleeps.
    void run(int ms);
    void quit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Serving m_serving;
    QEventLoop m_loop;
    QTimer m_timer;
    bool m_quit = false;
};
