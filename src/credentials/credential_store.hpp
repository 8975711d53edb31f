#pragma once

// The platform's protected per-user storage of the account password: one entry of this program.
// Calls may block (a locked keyring can prompt the user), so `PasswordKeeper` makes them on a
// worker thread. Implementations never log or print the secret, and their errors never hold it.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "vosk-core/src/expected.hpp"

namespace vosk_client {

class CredentialStore {
public:
    virtual ~CredentialStore() = default;

    // The stored password, or none when the entry does not exist.
    [[nodiscard]] virtual vosk_core::Result<std::optional<std::string>> lookup() = 0;
    // Replaces the entry.
    [[nodiscard]] virtual vosk_core::Result<void> store(std::string_view password) = 0;
    // Removes the entry; no entry is success.
    [[nodiscard]] virtual vosk_core::Result<void> clear() = 0;
};

// A store that keeps nothing: every call fails with `reason`. Used where no credential store is
// reachable. Thread-safe.
class NoCredentialStore final : public CredentialStore {
public:
    explicit NoCredentialStore(std::string reason) : reason_(std::move(reason)) {}

    vosk_core::Result<std::optional<std::string>> lookup() override;
    vosk_core::Result<void> store(std::string_view password) override;
    vosk_core::Result<void> clear() override;

private:
    std::string reason_;
};

// The Secret Service when a session bus can be reached, else a `NoCredentialStore` that says why.
[[nodiscard]] std::unique_ptr<CredentialStore> make_platform_credential_store();

} // namespace vosk_client
