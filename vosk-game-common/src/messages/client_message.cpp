#include "vosk-game-common/src/messages/client_message.hpp"

namespace vosk_game_common {

// Copying and moving each instantiate every alternative's own members; each has a unit of its own
// (client_message_copy.cpp, client_message_move.cpp), so that no unit compiles all three.
ClientMessage::ClientMessage() = default;
ClientMessage::~ClientMessage() = default;

bool operator==(const ClientMessage& a, const ClientMessage& b) {
    return a.value == b.value;
}

} // namespace vosk_game_common

fmt::format_context::iterator
fmt::formatter<vosk_game_common::ClientMessage>::format(const vosk_game_common::ClientMessage& message,
                                                        fmt::format_context& ctx) const {
    return std::visit([&](const auto& alternative) { return fmt::format_to(ctx.out(), "{}", alternative); },
                      message.value);
}
