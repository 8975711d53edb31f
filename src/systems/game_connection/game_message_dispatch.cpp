#include "src/systems/game_connection/game_message_dispatch.hpp"

#include <string_view>
#include <utility>

#include "src/systems/game_connection/game_message_handlers.hpp"
#include "vosk-core/src/log.hpp"

namespace vosk_client {
namespace {

DrainStep dispatch(GameMessageContext& /*context*/, sm::ConnectionRequestError /*message*/) {
    return DrainStep::ConnectionLost;
}

DrainStep dispatch(GameMessageContext& /*context*/, sm::LogoutSuccess /*message*/) {
    return DrainStep::LoggedOut;
}

// Replies of the login and world servers.
DrainStep unexpected() {
    vosk_core::logger(game_connection_log_target).warn("Received unexpected game server message");
    return DrainStep::Continue;
}
DrainStep dispatch(GameMessageContext& /*context*/, sm::LoginSuccess /*message*/) {
    return unexpected();
}
DrainStep dispatch(GameMessageContext& /*context*/, sm::LoginError /*message*/) {
    return unexpected();
}
DrainStep dispatch(GameMessageContext& /*context*/, sm::ChannelList /*message*/) {
    return unexpected();
}
DrainStep dispatch(GameMessageContext& /*context*/, sm::ChannelListError /*message*/) {
    return unexpected();
}
DrainStep dispatch(GameMessageContext& /*context*/, sm::JoinServerSuccess /*message*/) {
    return unexpected();
}
DrainStep dispatch(GameMessageContext& /*context*/, sm::JoinServerError /*message*/) {
    return unexpected();
}
DrainStep dispatch(GameMessageContext& /*context*/, sm::CharacterList /*message*/) {
    return unexpected();
}
DrainStep dispatch(GameMessageContext& /*context*/, sm::CharacterListAppend /*message*/) {
    return unexpected();
}
DrainStep dispatch(GameMessageContext& /*context*/, sm::CreateCharacterSuccess /*message*/) {
    return unexpected();
}
DrainStep dispatch(GameMessageContext& /*context*/, sm::CreateCharacterError /*message*/) {
    return unexpected();
}
DrainStep dispatch(GameMessageContext& /*context*/, sm::DeleteCharacterStart /*message*/) {
    return unexpected();
}
DrainStep dispatch(GameMessageContext& /*context*/, sm::DeleteCharacterCancel /*message*/) {
    return unexpected();
}
DrainStep dispatch(GameMessageContext& /*context*/, sm::DeleteCharacterError /*message*/) {
    return unexpected();
}
DrainStep dispatch(GameMessageContext& /*context*/, sm::SelectCharacterSuccess /*message*/) {
    return unexpected();
}
DrainStep dispatch(GameMessageContext& /*context*/, sm::SelectCharacterError /*message*/) {
    return unexpected();
}
DrainStep dispatch(GameMessageContext& /*context*/, sm::ReturnToCharacterSelect /*message*/) {
    return unexpected();
}

// Kinds the client has no behaviour for.
DrainStep unimplemented(std::string_view name) {
    vosk_core::logger(game_connection_log_target).warn("Received unimplemented ServerMessage::{}", name);
    return DrainStep::Continue;
}
DrainStep dispatch(GameMessageContext& /*context*/, sm::LogoutFailed /*message*/) {
    return unimplemented("LogoutFailed");
}
DrainStep dispatch(GameMessageContext& /*context*/, sm::CraftInsertGem /*message*/) {
    return unimplemented("CraftInsertGem");
}
DrainStep dispatch(GameMessageContext& /*context*/, sm::CraftInsertGemError /*message*/) {
    return unimplemented("CraftInsertGemError");
}
DrainStep dispatch(GameMessageContext& /*context*/, sm::RepairedItemUsingNpc /*message*/) {
    return unimplemented("RepairedItemUsingNpc");
}

// The cast's start shows nothing of its own; the cast command came with the cast message.
DrainStep dispatch(GameMessageContext& /*context*/, sm::StartCastingSkill /*message*/) {
    return DrainStep::Continue;
}

// Every other kind goes to its handler (game_message_handlers.hpp); a kind without one does not
// compile.
template <class M>
DrainStep dispatch(GameMessageContext& context, M&& message) {
    handle(context, std::forward<M>(message));
    return DrainStep::Continue;
}

} // namespace

DrainStep dispatch_server_message(GameMessageContext& context, vosk_game_common::ServerMessage message) {
    return std::visit([&](auto&& payload) { return dispatch(context, std::move(payload)); }, std::move(message.value));
}

} // namespace vosk_client
