/*
 * Defines the defaulted moves out of line; being noexcept, they terminate if an alternative's move
 * throws.
 */
#include "vosk-game-common/src/messages/server_message.hpp"

namespace vosk_game_common {

ServerMessage::ServerMessage(ServerMessage&&) noexcept = default;
ServerMessage& ServerMessage::operator=(ServerMessage&&) noexcept = default;

} // namespace vosk_game_common
