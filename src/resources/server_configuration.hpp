#pragma once

// The login screens' server settings, inserted once at start-up from the settings. The port is
// kept as decimal text, as the login form shows and edits it.

#include <string>

#include <fmt/format.h>

namespace vosk_client {

struct ServerConfiguration {
    std::string ip;
    std::string port;
    std::string preset_username;
    std::string preset_password;

    friend bool operator==(const ServerConfiguration&, const ServerConfiguration&) = default;
};

} // namespace vosk_client

// The password never appears in debug text.
template <>
struct fmt::formatter<vosk_client::ServerConfiguration> : fmt::formatter<std::string_view> {
    auto format(const vosk_client::ServerConfiguration& server, format_context& ctx) const {
        return fmt::format_to(ctx.out(),
                              "ServerConfiguration {{ ip: {:?}, port: {:?}, preset_username: {:?}, "
                              "preset_password: \"<redacted>\" }}",
                              server.ip, server.port, server.preset_username);
    }
};
