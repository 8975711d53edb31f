/*
 * Two messages are equal when they hold the same alternative with equal contents.
 */
#include "vosk-game-common/src/messages/server_message.hpp"

namespace vosk_game_common {

bool operator==(const ServerMessage& a, const ServerMessage& b) {
    return a.value == b.value;
}

} // namespace vosk_game_common
