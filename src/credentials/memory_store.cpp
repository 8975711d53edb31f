/*
 * Keeps the password entry in one optional string behind a mutex, with a switch that makes the
 * three store calls fail. The other accessors take the same mutex but ignore the switch, so a test
 * can set or inspect the entry while the store pretends to be unreachable.
 */
#include "src/credentials/memory_store.hpp"

namespace vosk_client {
namespace {

vosk_core::Error unavailable() {
    return vosk_core::Error("the credential store is not available");
}

} // namespace

vosk_core::Result<std::optional<std::string>> MemoryStore::lookup() {
    const std::scoped_lock lock(mutex_);
    if (!available_) {
        return std::unexpected(unavailable());
    }
    // An empty optional here is a success with no entry, unlike the error above.
    return entry_;
}

vosk_core::Result<void> MemoryStore::store(std::string_view password) {
    const std::scoped_lock lock(mutex_);
    // Counted before the availability check, so failed attempts count too.
    ++writes_;
    if (!available_) {
        return std::unexpected(unavailable());
    }
    entry_ = std::string(password);
    return {};
}

vosk_core::Result<void> MemoryStore::clear() {
    const std::scoped_lock lock(mutex_);
    ++writes_;
    if (!available_) {
        return std::unexpected(unavailable());
    }
    entry_.reset();
    return {};
}

void MemoryStore::set_available(bool available) {
    const std::scoped_lock lock(mutex_);
    available_ = available;
}

std::optional<std::string> MemoryStore::entry() const {
    const std::scoped_lock lock(mutex_);
    return entry_;
}

void MemoryStore::set_entry(std::optional<std::string> entry) {
    const std::scoped_lock lock(mutex_);
    entry_ = std::move(entry);
}

std::size_t MemoryStore::writes() const {
    const std::scoped_lock lock(mutex_);
    return writes_;
}

} // namespace vosk_client
