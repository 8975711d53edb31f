/*
 * Defines copy construction and copy assignment, which copy whichever alternative is held.
 */
#include "vosk-game-common/src/messages/client_message.hpp"

namespace vosk_game_common {

ClientMessage::ClientMessage(const ClientMessage&) = default;
ClientMessage& ClientMessage::operator=(const ClientMessage&) = default;

} // namespace vosk_game_common
