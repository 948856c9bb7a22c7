// Work on several scanners at once: each line carries its own 1920 bytes a second, so they are
// served side by side, one QThread each, as the serial ports want them.
#pragma once

#include <QThread>

#include <memory>
#include <vector>

// Calls work(item) for every item, each on a thread of its own, and returns when all are done.
template <class Items, class Work>
void sideBySide(Items &items, const Work &work)
{
    std::vector<std::unique_ptr<QThread>> threads;
    for (auto &item : items) {
        threads.emplace_back(QThread::create([&item, &work] { work(item); }));
        threads.back()->start();
    }
    for (const std::unique_ptr<QThread> &thread : threads)
        thread->wait();
}
