/*
 * Describes the replies a client meets on its way in: connection, login with a server list,
 * channels, joining a server, the character list and changes to it, then character selection.
 * Outcomes are told apart by type, so which struct arrives says whether a step worked.
 * JoinServerSuccess and SelectCharacterSuccess both hand over a token, a codec seed, an ip and a
 * port. Formatters are written out by hand where an error is printed by name or a secret must be
 * hidden; the other types use the debug macros.
 */
#pragma once

// Replies of the login and world servers, and the connection reply of every server. Plain values;
// each moves through one channel. Debug texts never show a password, a login token or a codec seed.

#include "vosk-game-common/src/messages/message_field_types.hpp"

namespace vosk_game_common::server_message {

struct ConnectionRequestSuccess {
    std::uint32_t packet_sequence_id = 0;
    friend bool operator==(const ConnectionRequestSuccess&, const ConnectionRequestSuccess&) = default;
};

// Wraps an error type of the same name from the outer namespace. The field needs the full name
// because the bare one means this struct; the other structs here with an error field follow the
// same pattern.
struct ConnectionRequestError {
    vosk_game_common::ConnectionRequestError error{};
    friend bool operator==(const ConnectionRequestError&, const ConnectionRequestError&) = default;
};

struct LoginSuccess {
    // Kept in the order given. Comparison goes by position, so the same servers in another order
    // count as different.
    std::vector<std::pair<std::uint32_t, std::string>> server_list{};
    friend bool operator==(const LoginSuccess&, const LoginSuccess&) = default;
};

struct LoginError {
    vosk_game_common::LoginError error{};
    friend bool operator==(const LoginError&, const LoginError&) = default;
};

struct ChannelList {
    std::size_t server_id = 0;
    // Channel ids counted from 0.
    std::vector<std::pair<std::uint8_t, std::string>> channels{};
    friend bool operator==(const ChannelList&, const ChannelList&) = default;
};

struct ChannelListError {
    vosk_game_common::ChannelListError error{};
    friend bool operator==(const ChannelListError&, const ChannelListError&) = default;
};

struct JoinServerSuccess {
    std::uint32_t login_token = 0;
    std::uint32_t packet_codec_seed = 0;
    std::string ip{};
    // Covers 0 to 65535. The starting 0 is no port a client can connect to, so it must be filled
    // in.
    std::uint16_t port = 0;
    friend bool operator==(const JoinServerSuccess&, const JoinServerSuccess&) = default;
};

struct JoinServerError {
    vosk_game_common::JoinServerError error{};
    friend bool operator==(const JoinServerError&, const JoinServerError&) = default;
};

struct CharacterList {
    std::vector<vosk_game_common::CharacterListItem> character_list{};
    friend bool operator==(const CharacterList&, const CharacterList&) = default;
};

// Same content as CharacterList but a separate type, since the type is all that tells a receiver
// which of the two it got.
struct CharacterListAppend {
    std::vector<vosk_game_common::CharacterListItem> character_list{};
    friend bool operator==(const CharacterListAppend&, const CharacterListAppend&) = default;
};

struct CreateCharacterSuccess {
    std::size_t character_slot = 0;
    friend bool operator==(const CreateCharacterSuccess&, const CreateCharacterSuccess&) = default;
};

struct CreateCharacterError {
    vosk_game_common::CreateCharacterError error{};
    friend bool operator==(const CreateCharacterError&, const CreateCharacterError&) = default;
};

// The character is identified by name, as in the cancel and error replies, and not by slot number.
struct DeleteCharacterStart {
    std::string name{};
    vosk_game_common::CharacterDeleteTime delete_time{};
    friend bool operator==(const DeleteCharacterStart&, const DeleteCharacterStart&) = default;
};

struct DeleteCharacterCancel {
    std::string name{};
    friend bool operator==(const DeleteCharacterCancel&, const DeleteCharacterCancel&) = default;
};

// Gives no reason code, only the name it concerns.
struct DeleteCharacterError {
    std::string name{};
    friend bool operator==(const DeleteCharacterError&, const DeleteCharacterError&) = default;
};

// Repeats the four fields of JoinServerSuccess as its own type. A new secret field must be
// redacted in both formatters, as neither uses the other.
struct SelectCharacterSuccess {
    std::uint32_t login_token = 0;
    std::uint32_t packet_codec_seed = 0;
    std::string ip{};
    std::uint16_t port = 0;
    friend bool operator==(const SelectCharacterSuccess&, const SelectCharacterSuccess&) = default;
};

// Has no fields, so the type alone is the message and any two compare equal.
struct SelectCharacterError {
    friend bool operator==(const SelectCharacterError&, const SelectCharacterError&) = default;
};

} // namespace vosk_game_common::server_message

VOSK_DEBUG_FORMAT(vosk_game_common::server_message::ConnectionRequestSuccess, "ConnectionRequestSuccess",
                  packet_sequence_id)
template <>
struct fmt::formatter<vosk_game_common::server_message::ConnectionRequestError> {
    // Consumes nothing, so only a plain {} is accepted; fmt rejects a spec such as {:x}.
    constexpr auto parse(fmt::format_parse_context& ctx) { return ctx.begin(); }
    auto format(const vosk_game_common::server_message::ConnectionRequestError& value, fmt::format_context& ctx) const {
        std::string out = "ConnectionRequestError {";
        // Marks that no field has been written yet. It is shared by the write_field calls for one
        // value and must start as true for each new text.
        bool first = true;
        vosk_core::debug::write_field(out, first, "error",
                                      vosk_game_common::DebugName{std::string(debug_name(value.error))});
        out += " }";
        // The finished text is passed as an argument, not as the format string: it contains
        // braces, which fmt would otherwise read as replacement fields.
        return fmt::format_to(ctx.out(), "{}", out);
    }
};
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::LoginSuccess, "LoginSuccess", server_list)
template <>
struct fmt::formatter<vosk_game_common::server_message::LoginError> {
    constexpr auto parse(fmt::format_parse_context& ctx) { return ctx.begin(); }
    auto format(const vosk_game_common::server_message::LoginError& value, fmt::format_context& ctx) const {
        std::string out = "LoginError {";
        bool first = true;
        vosk_core::debug::write_field(out, first, "error",
                                      vosk_game_common::DebugName{std::string(debug_name(value.error))});
        out += " }";
        return fmt::format_to(ctx.out(), "{}", out);
    }
};
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::ChannelList, "ChannelList", server_id, channels)
template <>
struct fmt::formatter<vosk_game_common::server_message::ChannelListError> {
    constexpr auto parse(fmt::format_parse_context& ctx) { return ctx.begin(); }
    auto format(const vosk_game_common::server_message::ChannelListError& value, fmt::format_context& ctx) const {
        std::string out = "ChannelListError {";
        bool first = true;
        // debug_name is called without a namespace, so the overload is found through the type of
        // the error.
        vosk_core::debug::write_field(out, first, "error",
                                      vosk_game_common::DebugName{std::string(debug_name(value.error))});
        out += " }";
        return fmt::format_to(ctx.out(), "{}", out);
    }
};
// Written by hand instead of with the macro because two of its fields must not reach the text.
template <>
struct fmt::formatter<vosk_game_common::server_message::JoinServerSuccess> {
    constexpr auto parse(fmt::format_parse_context& ctx) { return ctx.begin(); }
    auto format(const vosk_game_common::server_message::JoinServerSuccess& value, fmt::format_context& ctx) const {
        std::string out = "JoinServerSuccess {";
        bool first = true;
        // Passes an empty Redacted in place of value.login_token, so the number never enters out.
        // The field name stays, which shows that the field exists without giving its content.
        vosk_core::debug::write_field(out, first, "login_token", vosk_game_common::Redacted{});
        vosk_core::debug::write_field(out, first, "packet_codec_seed", vosk_game_common::Redacted{});
        // The order of the calls is the order in the text; ip and port are handed over unmasked.
        vosk_core::debug::write_field(out, first, "ip", value.ip);
        vosk_core::debug::write_field(out, first, "port", value.port);
        out += " }";
        return fmt::format_to(ctx.out(), "{}", out);
    }
};
template <>
struct fmt::formatter<vosk_game_common::server_message::JoinServerError> {
    constexpr auto parse(fmt::format_parse_context& ctx) { return ctx.begin(); }
    auto format(const vosk_game_common::server_message::JoinServerError& value, fmt::format_context& ctx) const {
        std::string out = "JoinServerError {";
        bool first = true;
        vosk_core::debug::write_field(out, first, "error",
                                      vosk_game_common::DebugName{std::string(debug_name(value.error))});
        out += " }";
        return fmt::format_to(ctx.out(), "{}", out);
    }
};
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::CharacterList, "CharacterList", character_list)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::CharacterListAppend, "CharacterListAppend", character_list)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::CreateCharacterSuccess, "CreateCharacterSuccess", character_slot)
template <>
struct fmt::formatter<vosk_game_common::server_message::CreateCharacterError> {
    constexpr auto parse(fmt::format_parse_context& ctx) { return ctx.begin(); }
    auto format(const vosk_game_common::server_message::CreateCharacterError& value, fmt::format_context& ctx) const {
        // The type name is a literal in each of these formatters. After copying one for a new
        // type, change it by hand, since a wrong name still compiles.
        std::string out = "CreateCharacterError {";
        bool first = true;
        vosk_core::debug::write_field(out, first, "error",
                                      vosk_game_common::DebugName{std::string(debug_name(value.error))});
        out += " }";
        return fmt::format_to(ctx.out(), "{}", out);
    }
};
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::DeleteCharacterStart, "DeleteCharacterStart", name, delete_time)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::DeleteCharacterCancel, "DeleteCharacterCancel", name)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::DeleteCharacterError, "DeleteCharacterError", name)
template <>
struct fmt::formatter<vosk_game_common::server_message::SelectCharacterSuccess> {
    constexpr auto parse(fmt::format_parse_context& ctx) { return ctx.begin(); }
    auto format(const vosk_game_common::server_message::SelectCharacterSuccess& value, fmt::format_context& ctx) const {
        std::string out = "SelectCharacterSuccess {";
        bool first = true;
        // Passing value.login_token here would compile just as well, so nothing but this line
        // keeps the token out of the text.
        vosk_core::debug::write_field(out, first, "login_token", vosk_game_common::Redacted{});
        vosk_core::debug::write_field(out, first, "packet_codec_seed", vosk_game_common::Redacted{});
        vosk_core::debug::write_field(out, first, "ip", value.ip);
        vosk_core::debug::write_field(out, first, "port", value.port);
        out += " }";
        return fmt::format_to(ctx.out(), "{}", out);
    }
};
// This form of the macro takes no field list. If the struct gains a field, switch to
// VOSK_DEBUG_FORMAT or the field stays out of the text.
VOSK_DEBUG_FORMAT_UNIT(vosk_game_common::server_message::SelectCharacterError, "SelectCharacterError")
