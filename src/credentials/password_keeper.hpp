#pragma once

// Keeps the account password in a `CredentialStore` without blocking its callers: every store call
// runs on one worker thread, and a write that has not started yet is replaced by a later one (the
// latest request wins). When a write fails, the password is not kept anywhere else; the first
// failure of the run is logged (never the secret) and left as a notice for the interface.
// Thread-safe. Pending writes finish before destruction; a process that quits without destroying
// it loses a write that has not run yet.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "src/credentials/credential_store.hpp"

namespace vosk_client {

// Shown to the user once when the password could not be kept.
inline constexpr std::string_view password_not_saved_notice =
    "The password could not be saved: no secret service is available.";

class PasswordKeeper {
public:
    explicit PasswordKeeper(std::unique_ptr<CredentialStore> store);
    ~PasswordKeeper();
    PasswordKeeper(const PasswordKeeper&) = delete;
    PasswordKeeper& operator=(const PasswordKeeper&) = delete;

    // The stored password, waiting at most `wait`; none when there is none, the store failed or
    // the wait ran out.
    [[nodiscard]] std::optional<std::string> lookup(std::chrono::milliseconds wait);

    // Queues replacing the entry with `password`, or removing it when `password` is empty. While
    // the entry could not be read this run, a removal is skipped: the empty password may only mean
    // that it was never read.
    void request_store(std::string password);

    // Blocks until every queued request has run.
    void wait_idle();

    // The notice text after the first failed write, once; then none.
    [[nodiscard]] std::optional<std::string> take_notice();

private:
    struct LookupSlot;

    void run();
    void write(const std::string& password);

    std::unique_ptr<CredentialStore> store_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::vector<std::shared_ptr<LookupSlot>> lookups_;
    std::optional<std::string> pending_write_;
    std::optional<std::string> last_written_;
    bool busy_ = false;
    bool stopping_ = false;
    bool entry_unread_ = false;
    bool failure_reported_ = false;
    bool notice_pending_ = false;
    std::thread worker_;
};

} // namespace vosk_client
