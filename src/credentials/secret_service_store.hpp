#pragma once

// The account password in the Secret Service (GNOME Keyring, KWallet and others) through
// libsecret: schema "vosk-offline-client.Password", attribute `entry`, in the default collection.
// Calls block on D-Bus and may wait for an unlock prompt; make them off the main thread. Safe to
// call from one thread at a time.

#include <string>

#include "src/credentials/credential_store.hpp"

namespace vosk_client {

class SecretServiceStore final : public CredentialStore {
public:
    // `entry`: the value of the `entry` attribute that names this program's item.
    explicit SecretServiceStore(std::string entry = "account") : entry_(std::move(entry)) {}

    vosk_core::Result<std::optional<std::string>> lookup() override;
    vosk_core::Result<void> store(std::string_view password) override;
    vosk_core::Result<void> clear() override;

private:
    std::string entry_;
};

} // namespace vosk_client
