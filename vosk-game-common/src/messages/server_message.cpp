#include "vosk-game-common/src/messages/server_message.hpp"

#include <array>
#include <cstddef>

#include "vosk-game-common/src/messages/server_message_format.hpp"

namespace vosk_game_common {

// Copying, moving and comparing each instantiate every alternative's own members, so each has a
// unit of its own (server_message_copy.cpp, server_message_move.cpp, server_message_compare.cpp).
ServerMessage::ServerMessage() = default;
ServerMessage::~ServerMessage() = default;

} // namespace vosk_game_common

fmt::format_context::iterator
fmt::formatter<vosk_game_common::ServerMessage>::format(const vosk_game_common::ServerMessage& message,
                                                        fmt::format_context& ctx) const {
    namespace detail = vosk_game_common::detail;
    using Part = fmt::format_context::iterator (*)(const vosk_game_common::ServerMessage&, fmt::format_context&);
    static constexpr std::array<Part, detail::server_message_format_parts> parts{
        &detail::format_server_message_part<0>, &detail::format_server_message_part<1>,
        &detail::format_server_message_part<2>, &detail::format_server_message_part<3>};
    const std::size_t index = message.value.index();
    for (std::size_t part = 0; part < parts.size(); ++part) {
        if (index < detail::format_part_begin(vosk_game_common::server_message_kind_count, parts.size(), part + 1)) {
            return parts[part](message, ctx);
        }
    }
    return ctx.out(); // valueless after a throwing assignment
}
