#pragma once

// Unbounded MPSC channels that tell "empty" from "disconnected" (a closed channel means
// the connection is lost). `Sender<T>` is copyable; the channel stays connected while any copy
// lives. `Receiver<T>` is move-only. All operations are thread-safe. An optional notifier runs after
// every send and once when the last sender goes (so an asynchronous receiver can be woken); it runs
// on the sending thread, outside the channel's lock.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include <fmt/format.h>

namespace engine {

// A send to a channel whose receiver is gone; the value comes back.
template <class T>
struct Closed {
    T value;
};

enum class TryRecvError { Empty, Disconnected };
struct Disconnected {};

namespace detail {
template <class T>
struct ChannelState {
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<T> queue;
    std::size_t senders = 1;
    bool receiver_alive = true;
    std::function<void()> notifier;
};
} // namespace detail

template <class T>
class Sender {
public:
    explicit Sender(std::shared_ptr<detail::ChannelState<T>> state) noexcept : state_(std::move(state)) {}
    Sender(const Sender& other) : state_(other.state_) {
        if (state_) {
            std::lock_guard lock(state_->mutex);
            ++state_->senders;
        }
    }
    Sender(Sender&& other) noexcept = default;
    Sender& operator=(Sender other) noexcept {
        std::swap(state_, other.state_);
        return *this;
    }
    ~Sender() { release(); }

    std::expected<void, Closed<T>> send(T value) {
        std::function<void()> notify;
        {
            std::lock_guard lock(state_->mutex);
            if (!state_->receiver_alive) {
                return std::unexpected(Closed<T>{std::move(value)});
            }
            state_->queue.push_back(std::move(value));
            notify = state_->notifier;
        }
        state_->ready.notify_one();
        if (notify) {
            notify();
        }
        return {};
    }

    // Sends every value of `values` in order, as `send` would one by one, with one lock and one wake
    // for the whole batch, and leaves `values` empty with its capacity kept for the next batch. False
    // when the receiver is gone: nothing is sent and the values are dropped.
    bool send_all(std::vector<T>& values) {
        std::function<void()> notify;
        bool alive = false;
        {
            std::lock_guard lock(state_->mutex);
            alive = state_->receiver_alive;
            if (alive && !values.empty()) {
                for (T& value : values) {
                    state_->queue.push_back(std::move(value));
                }
                notify = state_->notifier;
            }
        }
        const bool woke = !values.empty() && alive;
        values.clear(); // a batch for a gone receiver dies outside the lock
        if (woke) {
            state_->ready.notify_one();
            if (notify) {
                notify();
            }
        }
        return alive;
    }

    // False once the receiver is gone.
    [[nodiscard]] bool is_connected() const {
        std::lock_guard lock(state_->mutex);
        return state_->receiver_alive;
    }

private:
    void release() {
        if (!state_) {
            return;
        }
        std::function<void()> notify;
        {
            std::lock_guard lock(state_->mutex);
            if (--state_->senders == 0) {
                notify = state_->notifier;
            }
        }
        state_->ready.notify_all();
        if (notify) {
            notify();
        }
        state_.reset();
    }

    std::shared_ptr<detail::ChannelState<T>> state_;
};

template <class T>
class Receiver {
public:
    explicit Receiver(std::shared_ptr<detail::ChannelState<T>> state) noexcept : state_(std::move(state)) {}
    Receiver(Receiver&&) noexcept = default;
    Receiver& operator=(Receiver&& other) noexcept {
        close();
        state_ = std::move(other.state_);
        return *this;
    }
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;
    ~Receiver() { close(); }

    // A value, or Empty (senders remain), or Disconnected (queue drained and every sender gone).
    std::expected<T, TryRecvError> try_recv() {
        std::lock_guard lock(state_->mutex);
        return pop_locked();
    }

    // Blocks until a value arrives or every sender is gone.
    std::expected<T, Disconnected> recv() {
        std::unique_lock lock(state_->mutex);
        state_->ready.wait(lock, [&] { return !state_->queue.empty() || state_->senders == 0; });
        return take_or_disconnected();
    }

    // As recv(), giving up after `timeout` with Empty.
    template <class Rep, class Period>
    std::expected<T, TryRecvError> recv_timeout(std::chrono::duration<Rep, Period> timeout) {
        std::unique_lock lock(state_->mutex);
        state_->ready.wait_for(lock, timeout, [&] { return !state_->queue.empty() || state_->senders == 0; });
        return pop_locked();
    }

    // Installs the notifier (see the file comment).
    void set_notifier(std::function<void()> notifier) {
        std::lock_guard lock(state_->mutex);
        state_->notifier = std::move(notifier);
    }

    [[nodiscard]] bool is_disconnected() const {
        std::lock_guard lock(state_->mutex);
        return state_->senders == 0 && state_->queue.empty();
    }

private:
    std::expected<T, TryRecvError> pop_locked() {
        if (!state_->queue.empty()) {
            T value = std::move(state_->queue.front());
            state_->queue.pop_front();
            return value;
        }
        return std::unexpected(state_->senders == 0 ? TryRecvError::Disconnected : TryRecvError::Empty);
    }
    std::expected<T, Disconnected> take_or_disconnected() {
        if (state_->queue.empty()) {
            return std::unexpected(Disconnected{});
        }
        T value = std::move(state_->queue.front());
        state_->queue.pop_front();
        return value;
    }
    void close() {
        if (!state_) {
            return;
        }
        std::deque<T> dropped;
        {
            std::lock_guard lock(state_->mutex);
            state_->receiver_alive = false;
            dropped.swap(state_->queue); // values die outside the lock
        }
        state_.reset();
    }

    std::shared_ptr<detail::ChannelState<T>> state_;
};

template <class T>
std::pair<Sender<T>, Receiver<T>> channel() {
    auto state = std::make_shared<detail::ChannelState<T>>();
    return {Sender<T>(state), Receiver<T>(state)};
}

} // namespace engine

template <>
struct fmt::formatter<engine::TryRecvError> : fmt::formatter<std::string_view> {
    auto format(engine::TryRecvError e, format_context& ctx) const {
        return fmt::formatter<std::string_view>::format(
            e == engine::TryRecvError::Empty ? "receiving on an empty channel" : "receiving on a closed channel", ctx);
    }
};
