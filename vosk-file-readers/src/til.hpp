#pragma once

// Terrain tile maps: one per terrain block, each value an index into the zone's tile list.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "vosk-core/src/expected.hpp"
#include "vosk-file-readers/src/reader.hpp"

namespace vosk_file_readers {

// Immutable after reading; `get_clamped` may be called from any number of threads at once.
struct TilFile {
    using ReadOptions = NoReadOptions;

    // Columns and rows, as stored.
    std::int32_t width = 0;
    std::int32_t height = 0;
    // Row by row; column x of row y is at y * width + x.
    std::vector<std::uint32_t> tile_indexes;

    // A negative width or height, or more records than the file holds, is "Unexpected end of file"
    // before anything is reserved.
    [[nodiscard]] static vosk_core::Result<TilFile> read(VoskFileReader& reader, const ReadOptions& options);

    // The tile index at (x, y) with x clamped to at most width - 1 and y to at most height - 1. A
    // map without tiles (or whose `tile_indexes` does not hold the clamped entry) gives 0.
    [[nodiscard]] std::uint32_t get_clamped(std::size_t x, std::size_t y) const noexcept;

    friend bool operator==(const TilFile&, const TilFile&) = default;
};

static_assert(VoskFile<TilFile>);

} // namespace vosk_file_readers
