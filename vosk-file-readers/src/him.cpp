/*
 * Loads a grid of floats behind a 16-byte header and serves single samples from it, pulling
 * coordinates outside the grid back to its edge.
 */
#include "vosk-file-readers/src/him.hpp"

#include <algorithm>
#include <cstring>

#include "vosk-file-readers/src/count_check.hpp"

namespace vosk_file_readers {

vosk_core::Result<HimFile> HimFile::read(VoskFileReader& reader, const ReadOptions&) {
    HimFile file;
    VOSK_TRY(file.width, reader.read_i32());
    VOSK_TRY(file.height, reader.read_i32());
    // These 8 bytes are dropped; reading them moves the reader on to the first sample.
    VOSK_CHECK(reader.read_fixed_length_bytes(8));
    if (file.width < 0 || file.height < 0) {
        return std::unexpected(ReadError{});
    }
    // Both factors are below 2^31, so the product and the byte count fit in 64 bits.
    const std::uint64_t count = static_cast<std::uint64_t>(file.width) * static_cast<std::uint64_t>(file.height);
    VOSK_CHECK(check_count_fits(reader, count, sizeof(float)));
    VOSK_TRY(const ByteView raw, reader.read_fixed_length_bytes(count * sizeof(float)));
    file.heights.resize(count);
    // An empty vector may have a null data pointer, which `memcpy` must not be given even for zero
    // bytes.
    if (count != 0) {
        std::memcpy(file.heights.data(), raw.data(), raw.size());
    }
    return file;
}

float HimFile::get_clamped(std::int32_t x, std::int32_t y) const noexcept {
    if (width <= 0 || height <= 0) {
        return 0.0f;
    }
    // In a 65 x 65 map, (-3, 70) becomes column 0 of row 64, index 4160.
    const auto column = static_cast<std::size_t>(std::clamp(x, 0, width - 1));
    const auto row = static_cast<std::size_t>(std::clamp(y, 0, height - 1));
    const std::size_t index = row * static_cast<std::size_t>(width) + column;
    return index < heights.size() ? heights[index] : 0.0f;
}

} // namespace vosk_file_readers
