/*
 * Carries the login choices for one automatic sign-in and defines how they print. Each value is
 * optional on its own, so a partly filled set is valid and an absent value stays distinct from an
 * empty string or id 0.
 */
#pragma once

// Present only when auto-login is enabled; the auto-login system consumes and removes it.

#include <cstdint>
#include <optional>
#include <string>

#include <fmt/format.h>

namespace vosk_client {

struct AutoLogin {
    std::optional<std::string> username;
    std::optional<std::string> password;
    std::optional<std::uint64_t> server_id;
    std::optional<std::uint64_t> channel_id;
    std::optional<std::string> character_name;

    // Compares every field, the password included.
    friend bool operator==(const AutoLogin&, const AutoLogin&) = default;
};

} // namespace vosk_client

// The password never appears in debug text.
template <>
struct fmt::formatter<vosk_client::AutoLogin> : fmt::formatter<std::string_view> {
    // Names are printed quoted and escaped, absent values as None, for example server_id: Some(1),
    // channel_id: None. A new field must be added here by hand to show up.
    auto format(const vosk_client::AutoLogin& login, format_context& ctx) const {
        auto out = fmt::format_to(ctx.out(), "AutoLogin {{ username: ");
        out = login.username ? fmt::format_to(out, "Some({:?})", *login.username) : fmt::format_to(out, "None");
        // Reveals only whether a password is set; the text itself is not passed to the formatter.
        out = fmt::format_to(out, ", password: {}", login.password ? "Some(\"<redacted>\")" : "None");
        out = fmt::format_to(out, ", server_id: ");
        out = login.server_id ? fmt::format_to(out, "Some({})", *login.server_id) : fmt::format_to(out, "None");
        out = fmt::format_to(out, ", channel_id: ");
        out = login.channel_id ? fmt::format_to(out, "Some({})", *login.channel_id) : fmt::format_to(out, "None");
        out = fmt::format_to(out, ", character_name: ");
        out = login.character_name ? fmt::format_to(out, "Some({:?})", *login.character_name)
                                   : fmt::format_to(out, "None");
        return fmt::format_to(out, " }}");
    }
};
