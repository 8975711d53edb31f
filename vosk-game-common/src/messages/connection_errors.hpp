/*
 * Declares the refusal types with two text functions for each, and one fmt formatter that covers
 * them all. Formatting an error with `{}` calls display_text; the debug name has to be asked for
 * through debug_name. A new error type needs both overloads and an entry in the concept, or the
 * formatter does not apply to it.
 */
#pragma once

// Refusals of the login and world servers. `{}` prints the text shown to the player;
// `debug_name` gives the variant name that debug texts show. Plain values.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include <fmt/format.h>

namespace vosk_game_common {

// The values index the text tables, so order matters and numbering has to stay gapless from 0.
enum class ConnectionRequestError : std::uint8_t { Failed, InvalidToken, InvalidPassword };
enum class LoginError : std::uint8_t { Failed, InvalidAccount, InvalidPassword, AlreadyLoggedIn };
enum class JoinServerError : std::uint8_t { InvalidServerId, InvalidChannelId };
enum class CreateCharacterError : std::uint8_t { Failed, AlreadyExists, InvalidValue, NoMoreSlots };

// A struct rather than an enum because the refusal carries the offending id.
struct ChannelListError {
    struct InvalidServerId {
        std::size_t server_id = 0;
        friend bool operator==(const InvalidServerId&, const InvalidServerId&) = default;
    };
    InvalidServerId value;
    friend bool operator==(const ChannelListError&, const ChannelListError&) = default;
};

[[nodiscard]] std::string_view display_text(ConnectionRequestError error) noexcept;
[[nodiscard]] std::string_view display_text(LoginError error) noexcept;
[[nodiscard]] std::string_view display_text(JoinServerError error) noexcept;
[[nodiscard]] std::string_view display_text(CreateCharacterError error) noexcept;
[[nodiscard]] std::string_view display_text(const ChannelListError& error) noexcept;

[[nodiscard]] std::string_view debug_name(ConnectionRequestError error) noexcept;
[[nodiscard]] std::string_view debug_name(LoginError error) noexcept;
[[nodiscard]] std::string_view debug_name(JoinServerError error) noexcept;
[[nodiscard]] std::string_view debug_name(CreateCharacterError error) noexcept;
// "InvalidServerId { server_id: 7 }".
[[nodiscard]] std::string debug_name(const ChannelListError& error);

template <class E>
concept ConnectionErrorValue = std::same_as<E, ConnectionRequestError> || std::same_as<E, LoginError> ||
    std::same_as<E, JoinServerError> || std::same_as<E, CreateCharacterError> || std::same_as<E, ChannelListError>;

} // namespace vosk_game_common

// The concept limits this partial specialisation to the five error types, leaving other formatters
// alone.
template <vosk_game_common::ConnectionErrorValue E>
struct fmt::formatter<E> : fmt::formatter<std::string_view> {
    // Parsing is inherited from the string_view formatter, so width and alignment work: `{:>10}`
    // pads "Failed" with four spaces.
    auto format(const E& error, fmt::format_context& ctx) const {
        return fmt::formatter<std::string_view>::format(vosk_game_common::display_text(error), ctx);
    }
};
