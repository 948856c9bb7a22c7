// Runs the event loop for a while: with the user's input, or painting and timers only.
#pragma once

#include <QEventLoop>
#include <QObject>
#include <QTimer>

enum class Serving {
    UserInterface, // everything runs, the user's clicks and keys too
    PaintOnly,     // paint and timers run; mouse, keys and close wait until the wait is over
};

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
