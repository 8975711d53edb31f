/*
 * Picks the password store by whether a session bus can be found, and implements the fallback,
 * whose error results let callers treat a missing store like a failing one.
 */
#include "src/credentials/credential_store.hpp"

#include "src/credentials/secret_service_store.hpp"
#include "src/credentials/session_bus.hpp"

namespace vosk_client {

vosk_core::Result<std::optional<std::string>> NoCredentialStore::lookup() {
    return std::unexpected(vosk_core::Error(reason_));
}

vosk_core::Result<void> NoCredentialStore::store(std::string_view) {
    return std::unexpected(vosk_core::Error(reason_));
}

vosk_core::Result<void> NoCredentialStore::clear() {
    return std::unexpected(vosk_core::Error(reason_));
}

std::unique_ptr<CredentialStore> make_platform_credential_store() {
    // Without a session bus libsecret would try to autolaunch one; decide up front instead.
    if (!has_session_bus()) {
        return std::make_unique<NoCredentialStore>("no session bus for the secret service");
    }
    // Building it contacts nothing, so a service that fails shows up only in a later call.
    return std::make_unique<SecretServiceStore>();
}

} // namespace vosk_client
