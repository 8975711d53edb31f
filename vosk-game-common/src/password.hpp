#pragma once

// The login password as the network side sends it: as typed, or already hashed. Its debug text
// shows the form only, never the secret. A plain value.

#include <string>
#include <variant>

#include <fmt/format.h>

namespace vosk_game_common {

struct Password {
    struct Plaintext {
        std::string text;
        friend bool operator==(const Plaintext&, const Plaintext&) = default;
    };
    struct Md5 {
        std::string text;
        friend bool operator==(const Md5&, const Md5&) = default;
    };

    std::variant<Plaintext, Md5> value;

    // The text that goes to the servers: an `Md5` text as stored (it is not checked), or the
    // MD5 digest of the plain text's UTF-8 bytes as 32 lower-case hexadecimal digits.
    [[nodiscard]] std::string to_md5() const;

    friend bool operator==(const Password&, const Password&) = default;
};

} // namespace vosk_game_common

template <>
struct fmt::formatter<vosk_game_common::Password> : fmt::formatter<std::string_view> {
    auto format(const vosk_game_common::Password& password, format_context& ctx) const {
        const bool plain = std::holds_alternative<vosk_game_common::Password::Plaintext>(password.value);
        return fmt::formatter<std::string_view>::format(plain ? "Plaintext(<redacted>)" : "Md5(<redacted>)", ctx);
    }
};
