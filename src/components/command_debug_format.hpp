#pragma once

// The debug text of commands, as log lines show them: `Move(CommandMove { destination: Vec3(1.0,
// 2.0, 3.0), target: Some(5v0), move_mode: None })`, `Sit(Sitting)`, `NextCommand(None)`.

#include <string>

#include <fmt/format.h>

#include "src/components/command.hpp"

namespace vosk_client {

[[nodiscard]] std::string debug_text(const Command& command);
[[nodiscard]] std::string debug_text(const NextCommand& next_command);

} // namespace vosk_client

template <>
struct fmt::formatter<vosk_client::Command> : fmt::formatter<std::string_view> {
    auto format(const vosk_client::Command& command, format_context& ctx) const {
        return fmt::formatter<std::string_view>::format(vosk_client::debug_text(command), ctx);
    }
};

template <>
struct fmt::formatter<vosk_client::NextCommand> : fmt::formatter<std::string_view> {
    auto format(const vosk_client::NextCommand& next_command, format_context& ctx) const {
        return fmt::formatter<std::string_view>::format(vosk_client::debug_text(next_command), ctx);
    }
};
