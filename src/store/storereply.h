// The answer of the store's thread to one request: waited for, asked whether it is there, or
// handed to a callback on the asker's thread.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

template <class T>
class StoreReply
{
public:
    StoreReply()
        : m_state(std::make_shared<State>())
    {
    }
    // Already answered.
    static StoreReply answered(T value)
    {
        StoreReply reply;
        reply.answer(std::move(value));
        return reply;
    }

    bool ready() const
    {
        const std::lock_guard<std::mutex> lock(m_state->mutex);
        return m_state->value.has_value();
    }
    // Blocks the calling thread until the answer is there. Of a temporary reply, the answer itself.
    T wait() const && { return static_cast<const StoreReply &>(*this).wait(); }
    const T &wait() const &
    {
        std::unique_lock<std::mutex> lock(m_state->mutex);
        m_state->answered.wait(lock, [&] { return m_state->value.has_value(); });
        return *m_state->value;
    }
    // Calls done with the answer on context's thread, through its event loop, also when the answer
    // is there already; never when context is gone by then.
    void then(QObject *context, std::function<void(const T &)> done) const
    {
        std::unique_lock<std::mutex> lock(m_state->mutex);
        if (!m_state->value.has_value()) {
            m_state->callbacks.push_back({QPointer<QObject>(context), std::move(done)});
            return;
        }
        lock.unlock();
        post(m_state, context, std::move(done));
    }

    // The store's side: the answer, once.
    void answer(T value) const
    {
        std::vector<Callback> callbacks;
        {
            const std::lock_guard<std::mutex> lock(m_state->mutex);
            if (m_state->value.has_value())
                return;
            m_state->value.emplace(std::move(value));
            callbacks.swap(m_state->callbacks);
        }
        m_state->answered.notify_all();
        for (Callback &callback : callbacks) {
            if (callback.context)
                post(m_state, callback.context, std::move(callback.done));
        }
    }

private:
    struct Callback
    {
        QPointer<QObject> context;
        std::function<void(const T &)> done;
    };
    struct State
    {
        std::mutex mutex;
        std::condition_variable answered;
        std::optional<T> value;
        std::vector<Callback> callbacks;
    };

    static void post(const std::shared_ptr<State> &state, QObject *context, std::function<void(const T &)> done)
    {
        QMetaObject::invokeMethod(
            context, [state, done = std::move(done)] { done(*state->value); }, Qt::QueuedConnection);
    }

    std::shared_ptr<State> m_state;
};
