#pragma once

// Terrain height maps: one per terrain block, heights in the file's units (centimetres).

#include <cstdint>
#include <vector>

#include "vosk-core/src/expected.hpp"
#include "vosk-file-readers/src/reader.hpp"

namespace vosk_file_readers {

// Immutable after reading; `get_clamped` may be called from any number of threads at once.
struct HimFile {
    using ReadOptions = NoReadOptions;

    // Samples per row and number of rows, as stored.
    std::int32_t width = 0;
    std::int32_t height = 0;
    // Row by row; column x of row y is at y * width + x.
    std::vector<float> heights;

    // A negative width or height, or more samples than the file holds, is "Unexpected end of file"
    // before anything is reserved.
    [[nodiscard]] static vosk_core::Result<HimFile> read(VoskFileReader& reader, const ReadOptions& options);

    // The sample at (x, y) with x clamped to [0, width - 1] and y to [0, height - 1]. A map without
    // samples (or whose `heights` does not hold the clamped sample) gives 0.
    [[nodiscard]] float get_clamped(std::int32_t x, std::int32_t y) const noexcept;

    friend bool operator==(const HimFile&, const HimFile&) = default;
};

static_assert(VoskFile<HimFile>);

} // namespace vosk_file_readers
