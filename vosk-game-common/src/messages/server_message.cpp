#include "vosk-game-common/src/messages/server_message.hpp"

namespace vosk_game_common {

ServerMessage::ServerMessage() = default;
ServerMessage::ServerMessage(const ServerMessage&) = default;
ServerMessage::ServerMessage(ServerMessage&&) noexcept = default;
ServerMessage& ServerMessage::operator=(const ServerMessage&) = default;
ServerMessage& ServerMessage::operator=(ServerMessage&&) noexcept = default;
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
