/*
 * Picks one of the allowed alternatives by a leading byte, then passes the work to the unit that
 * compiled that alternative's part; writing finds the position in the same list, so both
 * directions must be given equal choices.
 */
#include "fuzz/server_message_input.hpp"

#include "vosk-game-common/src/messages/server_message_parts.hpp"

namespace vosk_fuzz {

static_assert(vosk_game_common::server_message_parts::part_count == 3, "one server_message_input_<part>.cpp a part");

vosk_game_common::ServerMessage server_message(ByteSource& in, std::span<const std::size_t> choices) {
    // The list of choices must not be empty, as the remainder divides by its size.
    const std::size_t index = choices[in.byte() % choices.size()];
    return vosk_game_common::server_message_parts::by_part(
        index, [&]<std::size_t Part>() { return fill_detail::server_message_in_part<Part>(in, index); });
}

void put_message(ByteSink& out, const vosk_game_common::ServerMessage& message, std::span<const std::size_t> choices) {
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (choices[i] == message.value.index()) {
            out.byte(static_cast<std::uint8_t>(i));
            vosk_game_common::server_message_parts::by_part(
                choices[i], [&]<std::size_t Part>() { fill_detail::put_in_part<Part>(out, message); });
            return;
        }
    }
}

} // namespace vosk_fuzz
