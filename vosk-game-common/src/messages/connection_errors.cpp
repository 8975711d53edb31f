/*
 * Turns connection errors into fixed texts through two parallel tables for each enum, one for
 * players and one for debugging. Each overload of display_text or debug_name picks its table and
 * hands it to one bounds-checked lookup. The enumerator's value is the index, so table order has
 * to follow the enum. ChannelListError has a single alternative and skips the tables.
 */
#include "vosk-game-common/src/messages/connection_errors.hpp"

#include <array>

#include "vosk-core/src/enumerators.hpp"

namespace vosk_game_common {
namespace {

// N is deduced from the table, so the bound follows its length. The returned view points at a
// string literal and stays valid for the whole program.
template <class E, std::size_t N>
std::string_view pick(const std::array<std::string_view, N>& texts, E error) noexcept {
    const auto index = static_cast<std::size_t>(error);
    // A value cast from outside the enum yields "?" instead of reading past the table: LoginError
    // 3 gives "Already logged in", while 4 fails 4 < 4.
    return index < N ? texts[index] : std::string_view("?");
}

constexpr std::array<std::string_view, 3> connection_request_texts = {"Failed", "Invalid token", "Invalid password"};
constexpr std::array<std::string_view, 3> connection_request_names = {"Failed", "InvalidToken", "InvalidPassword"};
constexpr std::array<std::string_view, 4> login_texts = {"Login failed", "Invalid account", "Invalid password",
                                                         "Already logged in"};
constexpr std::array<std::string_view, 4> login_names = {"Failed", "InvalidAccount", "InvalidPassword",
                                                         "AlreadyLoggedIn"};
constexpr std::array<std::string_view, 2> join_server_texts = {"Invalid server id", "Invalid channel id"};
constexpr std::array<std::string_view, 2> join_server_names = {"InvalidServerId", "InvalidChannelId"};
constexpr std::array<std::string_view, 4> create_character_texts = {"Failed", "Character name already exists",
                                                                    "Invalid value", "No more free character slots"};
constexpr std::array<std::string_view, 4> create_character_names = {"Failed", "AlreadyExists", "InvalidValue",
                                                                    "NoMoreSlots"};

using vosk_core::has_enumerator_count;
using vosk_core::names_every_enumerator;
// The name table is checked against the enumerators, but the text table only by its size.
// Reordering an enum therefore needs its texts reordered by hand, since the build would still
// pass.
static_assert(names_every_enumerator<ConnectionRequestError, 3>(connection_request_names) &&
              has_enumerator_count<ConnectionRequestError, connection_request_texts.size()>());
static_assert(names_every_enumerator<LoginError, 4>(login_names) &&
              has_enumerator_count<LoginError, login_texts.size()>());
static_assert(names_every_enumerator<JoinServerError, 2>(join_server_names) &&
              has_enumerator_count<JoinServerError, join_server_texts.size()>());
static_assert(names_every_enumerator<CreateCharacterError, 4>(create_character_names) &&
              has_enumerator_count<CreateCharacterError, create_character_texts.size()>());

} // namespace

std::string_view display_text(ConnectionRequestError error) noexcept {
    return pick(connection_request_texts, error);
}
std::string_view display_text(LoginError error) noexcept {
    return pick(login_texts, error);
}
std::string_view display_text(JoinServerError error) noexcept {
    return pick(join_server_texts, error);
}
std::string_view display_text(CreateCharacterError error) noexcept {
    return pick(create_character_texts, error);
}
// The server id is left out of the player's text; only debug_name shows it.
std::string_view display_text(const ChannelListError&) noexcept {
    return "Invalid server id";
}

std::string_view debug_name(ConnectionRequestError error) noexcept {
    return pick(connection_request_names, error);
}
std::string_view debug_name(LoginError error) noexcept {
    return pick(login_names, error);
}
std::string_view debug_name(JoinServerError error) noexcept {
    return pick(join_server_names, error);
}
std::string_view debug_name(CreateCharacterError error) noexcept {
    return pick(create_character_names, error);
}
// Returns an owning string, unlike the other overloads, because the id makes the text vary.
// Doubled braces print as single ones.
std::string debug_name(const ChannelListError& error) {
    return fmt::format("InvalidServerId {{ server_id: {} }}", error.value.server_id);
}

} // namespace vosk_game_common
