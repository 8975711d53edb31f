/*
 * Defines the defaulted copy operations out of line, so including units don't generate the
 * per-alternative copying.
 */
#include "vosk-game-common/src/messages/server_message.hpp"

namespace vosk_game_common {

ServerMessage::ServerMessage(const ServerMessage&) = default;
ServerMessage& ServerMessage::operator=(const ServerMessage&) = default;

} // namespace vosk_game_common
