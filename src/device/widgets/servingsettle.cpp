#include "servingsettle.h"

#include <QEventLoop>
#include <QThread>

#include <optional>

ServingSettle::ServingSettle()
    : m_thread(std::make_unique<QThread>())
{
    m_thread->setObjectName(QStringLiteral("upload page's store"));
    m_thread->start();
}

ServingSettle::~ServingSettle()
{
    m_thread->quit();
    m_thread->wait();
}

Outcome ServingSettle::wait(const std::function<Outcome()> &settle)
{
    QEventLoop loop;
    std::optional<Outcome> outcome; // written there before the answer is posted back
    bool done = false;              // on this thread only, set by the answer
    QObject *inThread = new QObject;
    inThread->moveToThread(m_thread.get());
    QMetaObject::invokeMethod(
        inThread,
        [&settle, &outcome, &done, &loop, inThread] {
            outcome = settle();
            QMetaObject::invokeMethod(
                &loop,
                [&done, &loop] {
                    done = true;
                    loop.quit();
                },
                Qt::QueuedConnection);
            inThread->deleteLater();
        },
        Qt::QueuedConnection);
    // A quit that a nested loop took early is not the answer.
    while (!done)
        loop.exec();
    return *outcome;
}
