/*
 * Compiles part 1 of comparing and printing, which covers the alternatives with indexes 38 to 75.
 */
#include "vosk-game-common/src/messages/server_message_parts.hpp"

namespace vosk_game_common::server_message_parts {

template bool equal_part<1>(const Value&, const Value&);
template fmt::format_context::iterator format_part<1>(const Value&, fmt::format_context&);

} // namespace vosk_game_common::server_message_parts
