#pragma once

// A credential store in memory, for tests: it can pretend that no store is reachable. Thread-safe.

#include <mutex>

#include "src/credentials/credential_store.hpp"

namespace vosk_client {

class MemoryStore final : public CredentialStore {
public:
    vosk_core::Result<std::optional<std::string>> lookup() override;
    vosk_core::Result<void> store(std::string_view password) override;
    vosk_core::Result<void> clear() override;

    // While unavailable every call fails and the entry stays as it was.
    void set_available(bool available);
    [[nodiscard]] std::optional<std::string> entry() const;
    void set_entry(std::optional<std::string> entry);
    // How many store and clear calls were made.
    [[nodiscard]] std::size_t writes() const;

private:
    mutable std::mutex mutex_;
    bool available_ = true;
    std::optional<std::string> entry_;
    std::size_t writes_ = 0;
};

} // namespace vosk_client
