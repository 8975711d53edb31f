/*
 * Translates the store interface into libsecret's blocking password calls, which all find the item
 * by the same schema and `entry` attribute. Failure is read from the `GError` out-parameter rather
 * than from the return value, and `take_error` turns it into the program's own error.
 */
#include "src/credentials/secret_service_store.hpp"

#include <libsecret/secret.h>

#include <fmt/format.h>

namespace vosk_client {
namespace {

const SecretSchema* password_schema() {
    static const SecretSchema schema = {
        "vosk-offline-client.Password",
        SECRET_SCHEMA_NONE,
        {{"entry", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr};
    return &schema;
}

// GLib's messages describe the bus or the service, never the secret.
vosk_core::Error take_error(GError* error) {
    vosk_core::Error out(
        fmt::format("Secret Service: {}", error->message != nullptr ? error->message : "unknown error"));
    g_error_free(error);
    return out;
}

} // namespace

vosk_core::Result<std::optional<std::string>> SecretServiceStore::lookup() {
    GError* error = nullptr;
    // The final null ends the attribute list of this variadic call.
    gchar* password = secret_password_lookup_sync(password_schema(), nullptr, &error, "entry", entry_.c_str(), nullptr);
    if (error != nullptr) {
        return std::unexpected(take_error(error));
    }
    // No error and no password means that no item matched, which is a normal result.
    if (password == nullptr) {
        return std::optional<std::string>{};
    }
    std::optional<std::string> out(password);
    secret_password_free(password);
    return out;
}

vosk_core::Result<void> SecretServiceStore::store(std::string_view password) {
    // A `string_view` need not end in a null character, but libsecret expects a C string.
    const std::string text(password);
    GError* error = nullptr;
    secret_password_store_sync(password_schema(), SECRET_COLLECTION_DEFAULT, "vosk-offline-client account password",
                               text.c_str(), nullptr, &error, "entry", entry_.c_str(), nullptr);
    if (error != nullptr) {
        return std::unexpected(take_error(error));
    }
    return {};
}

vosk_core::Result<void> SecretServiceStore::clear() {
    GError* error = nullptr;
    secret_password_clear_sync(password_schema(), nullptr, &error, "entry", entry_.c_str(), nullptr);
    // libsecret also returns false when nothing matched, without setting an error, so only the
    // error counts as failure.
    if (error != nullptr) {
        return std::unexpected(take_error(error));
    }
    return {};
}

} // namespace vosk_client
