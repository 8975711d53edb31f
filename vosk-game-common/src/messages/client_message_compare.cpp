/*
 * Defines equality for messages: same alternative held, with equal contents.
 */
#include "vosk-game-common/src/messages/client_message.hpp"

namespace vosk_game_common {

bool operator==(const ClientMessage& a, const ClientMessage& b) {
    return a.value == b.value;
}

} // namespace vosk_game_common
