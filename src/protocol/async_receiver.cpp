/*
 * Lets any thread wake a coroutine that waits on its own runtime. A notifier locks the shared
 * target and posts to the stored executor; the posted function then sets the flag, ends the timer
 * wait and runs the interrupt on the runtime's side. Notifications before `bind` leave no trace,
 * so a caller must bind first and poll its channel afterwards.
 */
#include "src/protocol/async_receiver.hpp"

#include <chrono>
#include <mutex>
#include <optional>

#include <asio.hpp>
#include <asio/experimental/as_tuple.hpp>

namespace vosk_client {
namespace detail {

// Touched only on the waiting runtime's thread.
struct WakeWait {
    explicit WakeWait(const asio::any_io_executor& executor) : timer(executor) {}
    asio::steady_timer timer;
    // A flag, not a count: several notifications merge into one, so the channel itself must be
    // polled for what arrived.
    bool signalled = false;
    std::function<void()> interrupt;
};

// Shared with the notifier, which may run on any thread.
struct WakeTarget {
    std::mutex mutex;
    std::optional<asio::any_io_executor> executor;
    std::weak_ptr<WakeWait> wait;
};

} // namespace detail

Wakeup::Wakeup() : target_(std::make_shared<detail::WakeTarget>()) {}

Wakeup::~Wakeup() {
    detach();
}

Wakeup::Wakeup(Wakeup&&) noexcept = default;

Wakeup& Wakeup::operator=(Wakeup&& other) noexcept {
    detach();
    target_ = std::move(other.target_);
    wait_ = std::move(other.wait_);
    return *this;
}

void Wakeup::detach() noexcept {
    if (target_) {
        // Once the lock is released, no notifier can post to this executor any more.
        std::lock_guard lock(target_->mutex);
        target_->executor.reset();
    }
}

std::function<void()> Wakeup::notifier() const {
    return [target = target_] {
        std::lock_guard lock(target->mutex);
        if (!target->executor) {
            return;
        }
        // Posting under the lock keeps `detach` from clearing the executor midway. The function
        // never runs inside `post`, so it does not run under the mutex.
        asio::post(*target->executor, [weak = target->wait] {
            if (auto wait = weak.lock()) {
                wait->signalled = true;
                wait->timer.cancel();
                if (wait->interrupt) {
                    wait->interrupt();
                }
            }
        });
    };
}

asio::awaitable<void> Wakeup::bind() {
    if (wait_) {
        co_return;
    }
    const auto executor = co_await asio::this_coro::executor;
    wait_ = std::make_shared<detail::WakeWait>(executor);
    std::lock_guard lock(target_->mutex);
    target_->executor = executor;
    target_->wait = wait_;
}

asio::awaitable<bool> Wakeup::wait() {
    co_await bind();
    while (!wait_->signalled) {
        // The timer never expires by itself; only a cancel ends the wait. The loop then tells a
        // notification from an abandoned wait.
        wait_->timer.expires_at(asio::steady_timer::time_point::max());
        co_await wait_->timer.async_wait(asio::experimental::as_tuple(asio::use_awaitable));
        const auto state = co_await asio::this_coro::cancellation_state;
        if (state.cancelled() != asio::cancellation_type::none) {
            co_return false;
        }
    }
    wait_->signalled = false;
    co_return true;
}

bool Wakeup::take_pending() noexcept {
    if (!wait_ || !wait_->signalled) {
        return false;
    }
    wait_->signalled = false;
    return true;
}

void Wakeup::on_notify(std::function<void()> interrupt) {
    if (wait_) {
        wait_->interrupt = std::move(interrupt);
    }
}

} // namespace vosk_client
