#pragma once

// Stand-ins that debug texts print in place of a value: "<redacted>" for a secret, and a bare
// name for a value whose `{}` is a display text.

#include <string>
#include <string_view>

#include <fmt/format.h>

namespace vosk_game_common {

struct Redacted {};

struct DebugName {
    std::string text;
};

} // namespace vosk_game_common

template <>
struct fmt::formatter<vosk_game_common::Redacted> : fmt::formatter<std::string_view> {
    auto format(vosk_game_common::Redacted, format_context& ctx) const {
        return fmt::formatter<std::string_view>::format("<redacted>", ctx);
    }
};

template <>
struct fmt::formatter<vosk_game_common::DebugName> : fmt::formatter<std::string_view> {
    auto format(const vosk_game_common::DebugName& name, format_context& ctx) const {
        return fmt::formatter<std::string_view>::format(name.text, ctx);
    }
};
