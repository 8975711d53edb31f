#pragma once

// Light-map assignments of one terrain block's static objects: for each object and model part, the
// light-map image and the cell of it that holds the part's lighting.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vosk-core/src/expected.hpp"
#include "vosk-file-readers/src/reader.hpp"

namespace vosk_file_readers {

// Column and row of a part's cell in its light map, both counted from 0.
struct LitAtlasCell {
    std::int32_t column = 0;
    std::int32_t row = 0;

    friend bool operator==(const LitAtlasCell&, const LitAtlasCell&) = default;
};

// The image is split into atlas_columns x atlas_columns cells, counted row by row by atlas_cell.
// Stored as read: the values are not checked.
struct LitObjectPart {
    std::string lightmap_filename;
    std::int32_t part_index = 0;
    std::int32_t atlas_columns = 0;
    std::int32_t atlas_cell = 0;

    // The cell that `atlas_cell` names, or none when it names no cell of the image: `atlas_columns`
    // of 0 or below, or `atlas_cell` below 0 or past the last cell.
    [[nodiscard]] std::optional<LitAtlasCell> atlas_cell_position() const noexcept;

    friend bool operator==(const LitObjectPart&, const LitObjectPart&) = default;
};

struct LitObject {
    // Counted from 1 within the block's construction or decoration objects.
    std::int32_t object_id = 0;
    std::vector<LitObjectPart> parts;

    friend bool operator==(const LitObject&, const LitObject&) = default;
};

// Immutable after reading; safe to share read-only between threads.
struct LitFile {
    using ReadOptions = NoReadOptions;

    // Most objects in a file, and most parts of one object.
    static constexpr std::uint32_t max_object_count = 10'000;
    static constexpr std::uint32_t max_part_count = 10'000;

    std::vector<LitObject> objects;

    // Fails with "Corrupt .LIT file, invalid object_count {}", "Corrupt .LIT file, invalid
    // part_count {}" or "Unexpected end of file"; never gives a partial record.
    [[nodiscard]] static vosk_core::Result<LitFile> read(VoskFileReader& reader, const ReadOptions& options);

    friend bool operator==(const LitFile&, const LitFile&) = default;
};

static_assert(VoskFile<LitFile>);

} // namespace vosk_file_readers
