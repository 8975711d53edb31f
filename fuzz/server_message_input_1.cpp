// Filling and writing the alternatives of part 1 of `ServerMessage` (server_message_parts.hpp).

#include "fuzz/server_message_fill.hpp"

namespace vosk_fuzz::fill_detail {

template vosk_game_common::ServerMessage server_message_in_part<1>(ByteSource& in, std::size_t index);
template void put_in_part<1>(ByteSink& out, const vosk_game_common::ServerMessage& message);

} // namespace vosk_fuzz::fill_detail
