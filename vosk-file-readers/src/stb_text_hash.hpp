#pragma once

// A transparent hash for maps keyed by text, so that the table readers' lookups by
// `std::string_view` find a `std::string` key without building one. Use with `std::equal_to<>`.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace vosk_file_readers {

struct TextHash {
    using is_transparent = void;
    [[nodiscard]] std::size_t operator()(std::string_view text) const noexcept {
        return std::hash<std::string_view>{}(text);
    }
    [[nodiscard]] std::size_t operator()(const std::string& text) const noexcept {
        return std::hash<std::string_view>{}(text);
    }
};

} // namespace vosk_file_readers
