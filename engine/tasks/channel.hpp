#pragma once

// Unbounded MPSC channels that tell "empty" from "disconnected" (a closed channel means
// the connection is lost). `Sender<T>` is copyable; the channel stays connected while any copy
// lives. `Receiver<T>` is move-only. Senders may be used from any threads at once; a receiver by one
// thread at a time. An optional notifier runs after every send and once when the last sender goes
// (so an asynchronous receiver can be woken); it runs on the sending thread, outside the channel's
// lock.
//
// Values travel in buffers that change hands whole: the receiver takes everything queued at once
// under one lock and hands out the values from its own buffer without locking, and a batch sent
// into an empty queue becomes the queue. Emptied buffers go back to the other side with their
// capacity, so a steady stream of batches allocates nothing and values are moved only into the
// batch and out to the caller.

#include <chrono>
#include <condition_variable>
#include <cstddef>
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
    std::vector<T> queue;
    std::size_t senders = 1;
    bool receiver_alive = true;
    std::function<void()> notifier;
};

// An emptied buffer keeps its capacity for the next batch unless a burst made it this large.
inline constexpr std::size_t kept_buffer_bytes = std::size_t{1} << 20;

template <class T>
void empty_buffer(std::vector<T>& buffer) {
    if (buffer.capacity() * sizeof(T) > kept_buffer_bytes) {
        std::vector<T>().swap(buffer);
    } else {
        buffer.clear();
    }
}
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
    // for the whole batch, and leaves `values` empty with capacity for the next batch (into an empty
    // queue the batch's buffer itself is handed over, and `values` gets the one the receiver
    // emptied). False when the receiver is gone: nothing is sent and the values are dropped.
    bool send_all(std::vector<T>& values) {
        std::function<void()> notify;
        bool alive = false;
        const bool woke = !values.empty();
        {
            std::lock_guard lock(state_->mutex);
            alive = state_->receiver_alive;
            if (alive && woke) {
                if (state_->queue.empty()) {
                    state_->queue.swap(values);
                } else {
                    for (T& value : values) {
                        state_->queue.push_back(std::move(value));
                    }
                }
                notify = state_->notifier;
            }
        }
        detail::empty_buffer(values); // a batch for a gone receiver dies outside the lock
        if (woke && alive) {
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
        taken_ = std::move(other.taken_);
        next_ = std::exchange(other.next_, 0);
        return *this;
    }
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;
    ~Receiver() { close(); }

    // A value, or Empty (senders remain), or Disconnected (queue drained and every sender gone).
    std::expected<T, TryRecvError> try_recv() {
        if (has_taken()) {
            return pop_taken();
        }
        release_taken();
        std::lock_guard lock(state_->mutex);
        if (!take_queue_locked()) {
            return std::unexpected(state_->senders == 0 ? TryRecvError::Disconnected : TryRecvError::Empty);
        }
        return pop_taken();
    }

    // Blocks until a value arrives or every sender is gone.
    std::expected<T, Disconnected> recv() {
        if (has_taken()) {
            return pop_taken();
        }
        release_taken();
        std::unique_lock lock(state_->mutex);
        state_->ready.wait(lock, [&] { return !state_->queue.empty() || state_->senders == 0; });
        if (!take_queue_locked()) {
            return std::unexpected(Disconnected{});
        }
        return pop_taken();
    }

    // As recv(), giving up after `timeout` with Empty.
    template <class Rep, class Period>
    std::expected<T, TryRecvError> recv_timeout(std::chrono::duration<Rep, Period> timeout) {
        if (has_taken()) {
            return pop_taken();
        }
        release_taken();
        std::unique_lock lock(state_->mutex);
        state_->ready.wait_for(lock, timeout, [&] { return !state_->queue.empty() || state_->senders == 0; });
        if (!take_queue_locked()) {
            return std::unexpected(state_->senders == 0 ? TryRecvError::Disconnected : TryRecvError::Empty);
        }
        return pop_taken();
    }

    // Installs the notifier (see the file comment).
    void set_notifier(std::function<void()> notifier) {
        std::lock_guard lock(state_->mutex);
        state_->notifier = std::move(notifier);
    }

    [[nodiscard]] bool is_disconnected() const {
        if (has_taken()) {
            return false;
        }
        std::lock_guard lock(state_->mutex);
        return state_->senders == 0 && state_->queue.empty();
    }

private:
    [[nodiscard]] bool has_taken() const noexcept { return next_ < taken_.size(); }

    T pop_taken() { return std::move(taken_[next_++]); }

    // The values handed out were moved from; they are destroyed by the receiving thread, outside the
    // lock.
    void release_taken() {
        detail::empty_buffer(taken_);
        next_ = 0;
    }

    // Swaps the whole queue in for the emptied buffer; false when nothing is queued.
    bool take_queue_locked() {
        if (state_->queue.empty()) {
            return false;
        }
        taken_.swap(state_->queue);
        return true;
    }

    void close() {
        if (!state_) {
            return;
        }
        std::vector<T> dropped;
        {
            std::lock_guard lock(state_->mutex);
            state_->receiver_alive = false;
            dropped.swap(state_->queue); // values die outside the lock
        }
        state_.reset();
        taken_.clear();
        next_ = 0;
    }

    std::shared_ptr<detail::ChannelState<T>> state_;
    // Values taken from the queue; those before `next_` were handed out.
    std::vector<T> taken_;
    std::size_t next_ = 0;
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
