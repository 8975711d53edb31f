#pragma once

// The asynchronous receiving side of an `engine` channel for tasks on the network thread: the
// channel's notifier posts a wake-up into the runtime of the task that waits, so a send from any
// thread wakes it. One `AsyncReceiver` is awaited by one task at a time, on one runtime.
//
// A wait may be abandoned (its coroutine cancelled): it then returns `Cancelled` and takes no
// value from the channel, so nothing is lost.

#include <expected>
#include <functional>
#include <memory>
#include <utility>

#include <asio/awaitable.hpp>

#include "engine/tasks/channel.hpp"

namespace vosk_client {

enum class ReceiveError {
    // Every sender is gone and the queue is drained.
    Disconnected,
    // The wait was abandoned.
    Cancelled,
};

namespace detail {
struct WakeTarget;
struct WakeWait;
} // namespace detail

// The wake-up behind `AsyncReceiver`. `notifier()` may run on any thread, also after the waiting
// runtime is gone (it then does nothing).
class Wakeup {
public:
    Wakeup();
    ~Wakeup();
    Wakeup(Wakeup&&) noexcept;
    Wakeup& operator=(Wakeup&&) noexcept;
    Wakeup(const Wakeup&) = delete;
    Wakeup& operator=(const Wakeup&) = delete;

    [[nodiscard]] std::function<void()> notifier() const;
    // Attaches to the calling coroutine's executor; later notifications post into it.
    asio::awaitable<void> bind();
    // Returns after a notification since the last wait (at once when one is pending); false when
    // the wait was cancelled instead.
    asio::awaitable<bool> wait();
    // Whether a notification is pending, and forgetting it; for a task that polls and waits on
    // something else (after `bind`).
    bool take_pending() noexcept;
    // Runs on the waiting runtime's thread for every notification from now on (after `bind`); an
    // empty function stops it. Lets a task waiting on something else be woken.
    void on_notify(std::function<void()> interrupt);

private:
    void detach() noexcept;

    std::shared_ptr<detail::WakeTarget> target_;
    std::shared_ptr<detail::WakeWait> wait_;
};

template <class T>
class AsyncReceiver {
public:
    explicit AsyncReceiver(engine::Receiver<T> receiver) : receiver_(std::move(receiver)) {
        receiver_.set_notifier(wakeup_.notifier());
    }

    // The next value, or why there is none.
    asio::awaitable<std::expected<T, ReceiveError>> receive() {
        co_await wakeup_.bind();
        for (;;) {
            auto value = receiver_.try_recv();
            if (value) {
                co_return std::move(*value);
            }
            if (value.error() == engine::TryRecvError::Disconnected) {
                co_return std::unexpected(ReceiveError::Disconnected);
            }
            if (!co_await wakeup_.wait()) {
                co_return std::unexpected(ReceiveError::Cancelled);
            }
        }
    }

    // Polling, for a task that waits on more than the channel: `bind` once, then poll with
    // `try_receive`, and before waiting elsewhere check `take_pending` (a send that came after the last
    // poll); `on_notify` interrupts that other wait.
    asio::awaitable<void> bind() { co_await wakeup_.bind(); }
    std::expected<T, engine::TryRecvError> try_receive() {
        (void)wakeup_.take_pending();
        return receiver_.try_recv();
    }
    [[nodiscard]] bool take_pending() noexcept { return wakeup_.take_pending(); }
    void on_notify(std::function<void()> interrupt) { wakeup_.on_notify(std::move(interrupt)); }

private:
    Wakeup wakeup_;
    engine::Receiver<T> receiver_;
};

} // namespace vosk_client
