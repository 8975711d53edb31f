#include "src/systems/game_connection/game_message_dispatch.hpp"

#include <type_traits>
#include <utility>

#include "src/systems/game_connection/game_message_handlers.hpp"
#include "vosk-core/src/log.hpp"

namespace vosk_client {
namespace {

template <class M, class... Ms>
inline constexpr bool is_any_of = (std::is_same_v<M, Ms> || ...);

// Replies of the login and world servers.
template <class M>
inline constexpr bool is_unexpected =
    is_any_of<M, sm::LoginSuccess, sm::LoginError, sm::ChannelList, sm::ChannelListError, sm::JoinServerSuccess,
              sm::JoinServerError, sm::CharacterList, sm::CharacterListAppend, sm::CreateCharacterSuccess,
              sm::CreateCharacterError, sm::DeleteCharacterStart, sm::DeleteCharacterCancel, sm::DeleteCharacterError,
              sm::SelectCharacterSuccess, sm::SelectCharacterError, sm::ReturnToCharacterSelect>;

// Kinds the client has no behaviour for: their names, empty for every other kind.
template <class M>
constexpr std::string_view unimplemented_name() {
    if constexpr (std::is_same_v<M, sm::LogoutFailed>) {
        return "LogoutFailed";
    } else if constexpr (std::is_same_v<M, sm::CraftInsertGem>) {
        return "CraftInsertGem";
    } else if constexpr (std::is_same_v<M, sm::CraftInsertGemError>) {
        return "CraftInsertGemError";
    } else if constexpr (std::is_same_v<M, sm::RepairedItemUsingNpc>) {
        return "RepairedItemUsingNpc";
    } else {
        return {};
    }
}

template <class M>
DrainStep dispatch(GameMessageContext& context, M&& message) {
    if constexpr (std::is_same_v<M, sm::ConnectionRequestError>) {
        return DrainStep::ConnectionLost;
    } else if constexpr (std::is_same_v<M, sm::LogoutSuccess>) {
        return DrainStep::LoggedOut;
    } else if constexpr (is_unexpected<M>) {
        vosk_core::logger(game_connection_log_target).warn("Received unexpected game server message");
    } else if constexpr (!unimplemented_name<M>().empty()) {
        vosk_core::logger(game_connection_log_target)
            .warn("Received unimplemented ServerMessage::{}", unimplemented_name<M>());
    } else if constexpr (std::is_same_v<M, sm::StartCastingSkill>) {
        // The cast's start shows nothing of its own; the cast command came with the cast message.
    } else {
        static_assert(
            requires { handle(context, std::move(message)); }, "every message kind has its handler");
        handle(context, std::move(message));
    }
    return DrainStep::Continue;
}

} // namespace

DrainStep dispatch_server_message(GameMessageContext& context, vosk_game_common::ServerMessage message) {
    return std::visit([&](auto&& payload) { return dispatch(context, std::move(payload)); }, std::move(message.value));
}

} // namespace vosk_client
