#pragma once

// Fixture writer for LTB language tables. Sparse like the STB writer: set the cells a test needs
// (UTF-8 text, stored as UTF-16LE); every other cell is written with offset 0 and length 0.

#include <cstddef>
#include <map>
#include <string>
#include <utility>

#include "testing/files/byte_writer.hpp"

namespace vosk_testing_files {

struct LtbTable {
    std::size_t rows = 0;
    std::size_t columns = 0;
    std::map<std::pair<std::size_t, std::size_t>, std::string> cells{};

    LtbTable& set(std::size_t row, std::size_t column, std::string_view utf8);
};

struct LtbWriteOptions {
    // Appends one stray byte after the string area (readers ignore a final odd byte).
    bool odd_trailing_byte = false;
};

// Cell i's offset is at byte 8 + 6i and its length at 12 + 6i, for tests that damage them.
[[nodiscard]] Bytes write_ltb(const LtbTable& table, const LtbWriteOptions& options = {});

} // namespace vosk_testing_files
