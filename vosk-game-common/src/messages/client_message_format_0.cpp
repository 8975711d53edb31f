/*
 * Instantiates the debug formatter for part 0 of the two alternative ranges.
 */
#include "vosk-game-common/src/messages/client_message_format.hpp"

namespace vosk_game_common::detail {

template fmt::format_context::iterator format_client_message_part<0>(const ClientMessage&, fmt::format_context&);

} // namespace vosk_game_common::detail
