/*
 * Defines the requests for connecting, logging in, choosing a server and channel, and managing
 * characters, followed by their debug formats. A macro given the field names covers the structs
 * without a login token. The two that hold one have formatters of their own, which put Redacted in
 * its place, while Password fields are passed on as they are in both styles.
 */
#pragma once

// Requests to the login and world servers, and the connection request of every server. Plain values;
// each moves through one channel. Debug texts never show a password, a login token or a codec seed.

#include "vosk-game-common/src/messages/message_field_types.hpp"

namespace vosk_game_common::client_message {

struct ConnectionRequest {
    // A bare integer does nothing to hide itself; only the formatter below keeps it out of debug
    // text, so do not print the field directly.
    std::uint32_t login_token = 0;
    vosk_game_common::Password password{};
    friend bool operator==(const ConnectionRequest&, const ConnectionRequest&) = default;
};

struct LoginRequest {
    std::string username{};
    vosk_game_common::Password password{};
    friend bool operator==(const LoginRequest&, const LoginRequest&) = default;
};

struct GetChannelList {
    std::size_t server_id = 0;
    friend bool operator==(const GetChannelList&, const GetChannelList&) = default;
};

struct JoinServer {
    std::size_t server_id = 0;
    // Counted from 0.
    std::size_t channel_id = 0;
    friend bool operator==(const JoinServer&, const JoinServer&) = default;
};

// Names no account or server, so whose list is meant has to come from the connection.
struct GetCharacterList {
    friend bool operator==(const GetCharacterList&, const GetCharacterList&) = default;
};

struct CreateCharacter {
    vosk_game_common::CharacterGender gender{};
    // This and the other std::int32_t choices have no range in their type, so a receiver has to
    // check them, negative values included.
    std::int32_t hair = 0;
    std::int32_t face = 0;
    std::string name{};
    std::int32_t start_point = 0;
    std::int32_t birth_stone = 0;
    std::int32_t hair_color = 0;
    std::int32_t weapon_type = 0;
    friend bool operator==(const CreateCharacter&, const CreateCharacter&) = default;
};

struct DeleteCharacter {
    std::uint8_t slot = 0;
    std::string name{};
    // False by default, so a deletion has to be asked for explicitly.
    bool is_delete = false;
    friend bool operator==(const DeleteCharacter&, const DeleteCharacter&) = default;
};

// Slot and name are sent together, so a receiver can notice when they do not belong to the same
// character.
struct SelectCharacter {
    std::uint8_t slot = 0;
    std::string name{};
    friend bool operator==(const SelectCharacter&, const SelectCharacter&) = default;
};

// Has the same fields as ConnectionRequest, but as a separate type it cannot be passed in its
// place, and debug text shows which one was sent.
struct GameConnectionRequest {
    std::uint32_t login_token = 0;
    vosk_game_common::Password password{};
    friend bool operator==(const GameConnectionRequest&, const GameConnectionRequest&) = default;
};

} // namespace vosk_game_common::client_message

template <>
struct fmt::formatter<vosk_game_common::client_message::ConnectionRequest> {
    // Reads no format options, so only a plain "{}" is accepted for this type.
    constexpr auto parse(fmt::format_parse_context& ctx) { return ctx.begin(); }
    auto format(const vosk_game_common::client_message::ConnectionRequest& value, fmt::format_context& ctx) const {
        std::string out = "ConnectionRequest {";
        bool first = true;
        // The real token is never read here, so its number cannot reach the text.
        vosk_core::debug::write_field(out, first, "login_token", vosk_game_common::Redacted{});
        vosk_core::debug::write_field(out, first, "password", value.password);
        out += " }";
        // The finished text is passed as an argument because its own braces would be taken for
        // replacement fields in a format string.
        return fmt::format_to(ctx.out(), "{}", out);
    }
};
VOSK_DEBUG_FORMAT(vosk_game_common::client_message::LoginRequest, "LoginRequest", username, password)
VOSK_DEBUG_FORMAT(vosk_game_common::client_message::GetChannelList, "GetChannelList", server_id)
VOSK_DEBUG_FORMAT(vosk_game_common::client_message::JoinServer, "JoinServer", server_id, channel_id)
VOSK_DEBUG_FORMAT_UNIT(vosk_game_common::client_message::GetCharacterList, "GetCharacterList")
VOSK_DEBUG_FORMAT(vosk_game_common::client_message::CreateCharacter, "CreateCharacter", gender, hair, face, name,
                  start_point, birth_stone, hair_color, weapon_type)
VOSK_DEBUG_FORMAT(vosk_game_common::client_message::DeleteCharacter, "DeleteCharacter", slot, name, is_delete)
VOSK_DEBUG_FORMAT(vosk_game_common::client_message::SelectCharacter, "SelectCharacter", slot, name)
template <>
struct fmt::formatter<vosk_game_common::client_message::GameConnectionRequest> {
    constexpr auto parse(fmt::format_parse_context& ctx) { return ctx.begin(); }
    // Follows the ConnectionRequest formatter step by step, so a change to how the token is hidden
    // belongs in both.
    auto format(const vosk_game_common::client_message::GameConnectionRequest& value, fmt::format_context& ctx) const {
        std::string out = "GameConnectionRequest {";
        bool first = true;
        vosk_core::debug::write_field(out, first, "login_token", vosk_game_common::Redacted{});
        vosk_core::debug::write_field(out, first, "password", value.password);
        out += " }";
        return fmt::format_to(ctx.out(), "{}", out);
    }
};
