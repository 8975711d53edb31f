#include "vosk-game-common/src/messages/client_message.hpp"

#include <array>
#include <cstddef>

#include "vosk-game-common/src/messages/client_message_format.hpp"

namespace vosk_game_common {

// Copying, moving and comparing each instantiate every alternative's own members, so each has a
// unit of its own (client_message_copy.cpp, client_message_move.cpp, client_message_compare.cpp).
ClientMessage::ClientMessage() = default;
ClientMessage::~ClientMessage() = default;

} // namespace vosk_game_common

fmt::format_context::iterator
fmt::formatter<vosk_game_common::ClientMessage>::format(const vosk_game_common::ClientMessage& message,
                                                        fmt::format_context& ctx) const {
    namespace detail = vosk_game_common::detail;
    using Part = fmt::format_context::iterator (*)(const vosk_game_common::ClientMessage&, fmt::format_context&);
    static constexpr std::array<Part, detail::client_message_format_parts> parts{
        &detail::format_client_message_part<0>, &detail::format_client_message_part<1>};
    const std::size_t index = message.value.index();
    for (std::size_t part = 0; part < parts.size(); ++part) {
        if (index < detail::format_part_begin(vosk_game_common::client_message_kind_count, parts.size(), part + 1)) {
            return parts[part](message, ctx);
        }
    }
    return ctx.out(); // valueless after a throwing assignment
}
