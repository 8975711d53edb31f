/*
 * Compiles part 2 of moving: the alternatives from index 76 to the last.
 */
#include "vosk-game-common/src/messages/server_message_parts.hpp"

namespace vosk_game_common::server_message_parts {

template Value move_part<2>(Value&&) noexcept;

} // namespace vosk_game_common::server_message_parts
