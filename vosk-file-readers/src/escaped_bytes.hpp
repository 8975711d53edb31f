#pragma once

// Bytes as a message shows them: printable ASCII as it is, a backslash doubled and every other
// byte as \xNN, so that a damaged header reads as what lies in the file (decoded, its bytes would
// turn into unrelated characters). Thread-safe.

#include <cstdint>
#include <iterator>
#include <span>
#include <string>

#include <fmt/format.h>

namespace vosk_file_readers {

[[nodiscard]] inline std::string escape_bytes(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const std::uint8_t byte : bytes) {
        if (byte == '\\') {
            out += "\\\\";
        } else if (byte >= 0x20 && byte < 0x7F) {
            out += static_cast<char>(byte);
        } else {
            fmt::format_to(std::back_inserter(out), "\\x{:02x}", byte);
        }
    }
    return out;
}

} // namespace vosk_file_readers
