/*
 * Compiles the first of the four printing ranges, which the header declares extern.
 */
#include "vosk-game-common/src/messages/server_message_format.hpp"

namespace vosk_game_common::detail {

template fmt::format_context::iterator format_server_message_part<0>(const ServerMessage&, fmt::format_context&);

} // namespace vosk_game_common::detail
