#pragma once

// BMP fixtures: uncompressed 24-bit (BGR, rows padded to 4 bytes) or 32-bit (BGRA) pixels with a
// 40-byte info header, stored bottom-up (the format's default) or top-down (negative height).

#include <cstdint>
#include <optional>

#include "testing/files/byte_writer.hpp"

namespace vosk_testing_files {

struct BmpFixture {
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    std::uint16_t bits = 24; // 24 or 32
    bool top_down = false;
    Bytes pixels; // RGBA8, top row first
    // Damage: another pixel-data offset, and bytes cut from the end.
    std::optional<std::uint32_t> data_offset;
    std::size_t cut = 0;
};

[[nodiscard]] Bytes write_bmp(const BmpFixture& bmp);

} // namespace vosk_testing_files
