#pragma once

// LTB language tables: a grid of UTF-16 strings, kept as the file's raw code units and decoded
// one cell at a time on request.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vosk-core/src/expected.hpp"
#include "vosk-file-readers/src/reader.hpp"

namespace vosk_file_readers {

// An absolute file offset in bytes and a length in UTF-16 code units.
struct LtbCell {
    std::uint32_t offset = 0;
    std::uint16_t length = 0;
    friend bool operator==(const LtbCell&, const LtbCell&) = default;
};

// Immutable after `read`; `get_string` allocates only its result and may be called from any
// number of threads at once.
struct LtbFile {
    using ReadOptions = NoReadOptions;

    std::size_t columns = 0;
    std::size_t rows = 0;
    // rows × columns, row-major.
    std::vector<LtbCell> cells;
    // Every whole code unit after the cell table.
    std::vector<std::uint16_t> string_area;
    // The file offset at which `string_area` starts.
    std::uint32_t string_area_offset = 0;

    [[nodiscard]] static vosk_core::Result<LtbFile> read(VoskFileReader& reader, const NoReadOptions& options);

    // None when the cell index row × C + column is past the last cell, the cell is empty, or its
    // span does not lie inside the string area. Only the index is bounded: a column of C or more
    // reads the cells of the following rows, as stored tables may expect. Unpaired surrogates become U+FFFD; a NUL unit
    // stays in the text.
    [[nodiscard]] std::optional<std::string> get_string(std::size_t row, std::size_t column) const;

    friend bool operator==(const LtbFile&, const LtbFile&) = default;
};

} // namespace vosk_file_readers
