#pragma once

// Parses TOML text into a `TomlTable` whose entries keep their file order. Syntax errors, keys or
// tables defined twice and text that is not UTF-8 are errors. Thread-safe (no shared state).

#include <cstdint>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "src/toml/toml_document.hpp"
#include "vosk-core/src/expected.hpp"

namespace vosk_client {

// Where the text stopped being TOML. `description` is the parser's own wording and may quote the
// text it rejected, so callers reading secrets show only the position.
struct TomlParseError {
    std::string description;
    std::uint32_t line = 0;
    std::uint32_t column = 0;
};

[[nodiscard]] std::expected<TomlTable, TomlParseError> parse_toml(std::string_view text);

} // namespace vosk_client

template <>
struct fmt::formatter<vosk_client::TomlParseError> : fmt::formatter<std::string_view> {
    auto format(const vosk_client::TomlParseError& error, format_context& ctx) const {
        return fmt::format_to(ctx.out(), "{} at line {} column {}", error.description, error.line, error.column);
    }
};
