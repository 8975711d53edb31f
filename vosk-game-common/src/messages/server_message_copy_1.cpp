/*
 * Compiles part 1 of copying: the alternatives with indexes 38 to 75.
 */
#include "vosk-game-common/src/messages/server_message_parts.hpp"

namespace vosk_game_common::server_message_parts {

template Value copy_part<1>(const Value&);

} // namespace vosk_game_common::server_message_parts
