/*
 * Chooses the credential store for the running session and implements the fallback used when no
 * session bus is found. The fallback answers lookup, store and clear alike with an error that
 * carries the reason given at construction.
 */
#include "src/lib/credentials/credential_store.hpp"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "src/lib/credentials/secret_service_store.hpp"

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
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const char* runtime_dir = std::getenv("XDG_RUNTIME_DIR");
    std::error_code error;
    // A bus can be present without the address variable, as an entry named "bus" in the runtime
    // directory. The error_code overload makes a failed check count as absent instead of throwing.
    const bool default_bus = runtime_dir != nullptr && *runtime_dir != '\0' &&
                             std::filesystem::exists(std::filesystem::path(runtime_dir) / "bus", error);
    if ((address == nullptr || *address == '\0') && !default_bus) {
        return std::make_unique<NoCredentialStore>("no session bus for the secret service");
    }
    return std::make_unique<SecretServiceStore>();
}

} // namespace vosk_client
