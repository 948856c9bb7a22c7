/*
 * Runs posted tasks on one thread from a ready queue, which run() feeds from a multimap of delayed
 * tasks keyed by due time. post() and finish() change both under the mutex and wake the loop. Once
 * finish() sets the ending flag, the loop drains what is left and returns.
 */
#include "taskthread.h"

TaskThread::TaskThread()
    : m_thread([this] { run(); })
{
}

TaskThread::~TaskThread()
{
    finish({});
}

void TaskThread::finish(std::function<void()> last)
{
    if (m_joined)
        return;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_ending = true;
        for (auto &later : m_later)
            m_ready.push_back(std::move(later.second));
        m_later.clear();
        if (last)
            m_ready.push_back(std::move(last));
    }
    m_wake.notify_all();
    m_thread.join();
    m_joined = true;
}

bool TaskThread::post(std::function<void()> task, std::chrono::milliseconds delay)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // While ending, only a task already running on this thread may still post; its delay is
        // then ignored.
        if (m_ending && !isCurrent())
            return false;
        if (delay.count() > 0 && !m_ending)
            m_later.emplace(std::chrono::steady_clock::now() + delay, std::move(task));
        else
            m_ready.push_back(std::move(task));
    }
    m_wake.notify_all();
    return true;
}

void TaskThread::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        while (!m_later.empty() && (m_ending || m_later.begin()->first <= now)) {
            m_ready.push_back(std::move(m_later.begin()->second));
            m_later.erase(m_later.begin());
        }
        if (!m_ready.empty()) {
            std::function<void()> task = std::move(m_ready.front());
            m_ready.pop_front();
            // The mutex is free while the task runs, so the task itself can call post() without
            // deadlock.
            lock.unlock();
            task();
            lock.lock();
            continue;
        }
        // Reached only with both queues empty, so ending drops no queued task.
        if (m_ending)
            return;
        if (m_later.empty()) {
            m_wake.wait(lock);
        } else {
            // A copy: the task's entry may go while this waits.
            const std::chrono::steady_clock::time_point due = m_later.begin()->first;
            m_wake.wait_until(lock, due);
        }
    }
}
