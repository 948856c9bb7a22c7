// A thread of its own that runs tasks one after another, in order; a task may be asked to wait a
// while before it runs (the first of several that it stands for).
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

class TaskThread
{
public:
    TaskThread();
    // Runs what is queued, delays cut short, then ends.
    ~TaskThread();
    // The same, with last run after everything else, delayed tasks too; returns once the thread
    // has ended.
    void finish(std::function<void()> last);
    TaskThread(const TaskThread &) = delete;
    TaskThread &operator=(const TaskThread &) = delete;

    // False once the thread is ending: the task is not run.
    bool post(std::function<void()> task, std::chrono::milliseconds delay = std::chrono::milliseconds(0));
    bool isCurrent() const { return std::this_thread::get_id() == m_thread.get_id(); }

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_ready;
    std::multimap<std::chrono::steady_clock::time_point, std::function<void()>> m_later;
    bool m_ending = false;
    std::thread m_thread;
    bool m_joined = false;
};
