/*
 * Runs a worker thread that serves password lookups and the latest requested write, so that
 * callers do not sit in a store call themselves. They leave work in `lookups_` or `pending_write_`
 * under `mutex_` and signal `wake_`; the worker takes it out, releases the mutex for the slow
 * store call and locks it again to publish the outcome. A lookup is answered through its own slot,
 * while `wait_idle` listens to `idle_`. `entry_unread_` links both kinds of work: after a failed
 * or late lookup it holds back removals until a write succeeds.
 */
#include "src/credentials/password_keeper.hpp"

#include "vosk-core/src/log.hpp"

namespace vosk_client {

// Shared by the caller and the worker, so a lookup that outlives its caller's wait still has
// somewhere to put its result.
struct PasswordKeeper::LookupSlot {
    std::mutex mutex;
    std::condition_variable done_signal;
    bool done = false;
    std::optional<std::string> result;
};

// The thread starts in the initializer list, so `worker_` must stay the last member: `run` needs
// the mutex, signals and flags already built.
PasswordKeeper::PasswordKeeper(std::unique_ptr<CredentialStore> store)
    : store_(std::move(store)), worker_([this] { run(); }) {}

PasswordKeeper::~PasswordKeeper() {
    {
        const std::scoped_lock lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

std::optional<std::string> PasswordKeeper::lookup(std::chrono::milliseconds wait) {
    auto slot = std::make_shared<LookupSlot>();
    {
        const std::scoped_lock lock(mutex_);
        lookups_.push_back(slot);
    }
    wake_.notify_all();
    std::unique_lock lock(slot->mutex);
    if (!slot->done_signal.wait_for(lock, wait, [&] { return slot->done; })) {
        vosk_core::logger("vosk_offline_client")
            .warn("The credential store did not answer in time; no password was read");
        const std::scoped_lock keeper_lock(mutex_);
        entry_unread_ = true;
        return std::nullopt;
    }
    return slot->result;
}

void PasswordKeeper::request_store(std::string password) {
    {
        const std::scoped_lock lock(mutex_);
        pending_write_ = std::move(password);
    }
    wake_.notify_all();
}

void PasswordKeeper::wait_idle() {
    std::unique_lock lock(mutex_);
    // `busy_` covers the time when work has left the queues but its store call is still running.
    idle_.wait(lock, [&] { return lookups_.empty() && !pending_write_ && !busy_; });
}

std::optional<std::string> PasswordKeeper::take_notice() {
    const std::scoped_lock lock(mutex_);
    if (!notice_pending_) {
        return std::nullopt;
    }
    notice_pending_ = false;
    return std::string(password_not_saved_notice);
}

void PasswordKeeper::run() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [&] { return stopping_ || !lookups_.empty() || pending_write_.has_value(); });
        if (!lookups_.empty()) {
            // Lookups go before a waiting write, and all those queued at this moment share one
            // store call.
            std::vector<std::shared_ptr<LookupSlot>> slots = std::move(lookups_);
            lookups_.clear();
            busy_ = true;
            lock.unlock();
            auto found = store_->lookup();
            if (!found) {
                vosk_core::logger("vosk_offline_client").warn("Could not read the saved password: {}", found.error());
            }
            lock.lock();
            entry_unread_ = entry_unread_ || !found;
            for (const auto& slot : slots) {
                const std::scoped_lock slot_lock(slot->mutex);
                slot->done = true;
                slot->result = found ? *found : std::nullopt;
                slot->done_signal.notify_all();
            }
            busy_ = false;
        } else if (pending_write_) {
            std::string password = std::move(*pending_write_);
            pending_write_.reset();
            busy_ = true;
            lock.unlock();
            write(password);
            lock.lock();
            busy_ = false;
        } else if (stopping_) {
            // Reached only with both queues empty, so a write requested before destruction still
            // runs.
            idle_.notify_all();
            return;
        }
        if (lookups_.empty() && !pending_write_) {
            idle_.notify_all();
        }
    }
}

// Runs on the worker without the lock, apart from the short sections that touch shared flags.
void PasswordKeeper::write(const std::string& password) {
    bool skip_clear = false;
    {
        const std::scoped_lock lock(mutex_);
        // An empty `last_written_` equals no string, not even an empty one, so the first request
        // is not taken for a repeat.
        if (last_written_ == password) {
            return;
        }
        skip_clear = password.empty() && entry_unread_;
    }
    if (skip_clear) {
        return;
    }
    const auto written = password.empty() ? store_->clear() : store_->store(password);
    const std::scoped_lock lock(mutex_);
    if (written) {
        last_written_ = password;
        entry_unread_ = false;
        return;
    }
    // The entry's content is uncertain after a failure; forgetting the last value lets the same
    // password be tried again.
    last_written_.reset();
    if (password.empty()) {
        vosk_core::logger("vosk_offline_client").debug("Could not remove the saved password: {}", written.error());
        return;
    }
    if (!failure_reported_) {
        failure_reported_ = true;
        notice_pending_ = true;
        vosk_core::logger("vosk_offline_client").warn("The password could not be saved: {}", written.error());
    }
}

} // namespace vosk_client
