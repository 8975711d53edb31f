/*
 * Reads a tile map into one flat vector and answers lookups in it. `read` settles the dimensions
 * and the record count before it allocates, and `get_clamped` works on the finished object without
 * changing it.
 */
#include "vosk-file-readers/src/til.hpp"

#include <algorithm>

#include "vosk-file-readers/src/count_check.hpp"

namespace vosk_file_readers {

namespace {
// Three bytes the client does not use, then the tile index.
constexpr std::size_t record_size = 7;
} // namespace

vosk_core::Result<TilFile> TilFile::read(VoskFileReader& reader, const ReadOptions&) {
    TilFile file;
    VOSK_TRY(file.width, reader.read_i32());
    VOSK_TRY(file.height, reader.read_i32());
    // A negative value would become a huge factor in the unsigned casts below.
    if (file.width < 0 || file.height < 0) {
        return std::unexpected(ReadError{});
    }
    // Both factors are below 2^31, so the product fits in 64 bits.
    const std::uint64_t count = static_cast<std::uint64_t>(file.width) * static_cast<std::uint64_t>(file.height);
    VOSK_CHECK(check_count_fits(reader, count, record_size));
    file.tile_indexes.reserve(count);
    for (std::uint64_t i = 0; i < count; ++i) {
        VOSK_CHECK(reader.read_fixed_length_bytes(3));
        VOSK_TRY(const std::uint32_t index, reader.read_u32());
        file.tile_indexes.push_back(index);
    }
    return file;
}

std::uint32_t TilFile::get_clamped(std::size_t x, std::size_t y) const noexcept {
    if (width <= 0 || height <= 0) {
        return 0;
    }
    // Width is at least 1 here, so the subtraction cannot wrap; with width 64, x = 70 gives column
    // 63.
    const std::size_t column = std::min(x, static_cast<std::size_t>(width) - 1);
    const std::size_t row = std::min(y, static_cast<std::size_t>(height) - 1);
    const std::size_t index = row * static_cast<std::size_t>(width) + column;
    // The fields are public, so the vector may be shorter than width * height.
    return index < tile_indexes.size() ? tile_indexes[index] : 0;
}

} // namespace vosk_file_readers
