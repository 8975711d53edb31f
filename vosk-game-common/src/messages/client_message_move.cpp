/*
 * Defines the moves; the source keeps its alternative, in a moved-from state.
 */
#include "vosk-game-common/src/messages/client_message.hpp"

namespace vosk_game_common {

ClientMessage::ClientMessage(ClientMessage&&) noexcept = default;
ClientMessage& ClientMessage::operator=(ClientMessage&&) noexcept = default;

} // namespace vosk_game_common
