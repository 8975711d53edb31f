#include "vosk-game-common/src/messages/server_message.hpp"

namespace vosk_game_common {

// Copying and moving each instantiate every alternative's own members; each has a unit of its own
// (server_message_copy.cpp, server_message_move.cpp), so that no unit compiles all three.
ServerMessage::ServerMessage() = default;
ServerMessage::~ServerMessage() = default;

bool operator==(const ServerMessage& a, const ServerMessage& b) {
    return a.value == b.value;
}

} // namespace vosk_game_common

fmt::format_context::iterator
fmt::formatter<vosk_game_common::ServerMessage>::format(const vosk_game_common::ServerMessage& message,
                                                        fmt::format_context& ctx) const {
    return std::visit([&](const auto& alternative) { return fmt::format_to(ctx.out(), "{}", alternative); },
                      message.value);
}
