#pragma once

// Small executables holding cursor groups the way the game's client keeps its mouse cursors: one
// RT_GROUP_CURSOR resource per cursor, naming one RT_CURSOR resource (hotspot + 32-bit bitmap).

#include <cstdint>
#include <vector>

#include "testing/files/byte_writer.hpp"
#include "testing/files/pe_writer.hpp"

namespace vosk_testing_files {

struct CursorFixture {
    std::uint16_t group_id = 0;
    std::uint16_t image_id = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint16_t hotspot_x = 0;
    std::uint16_t hotspot_y = 0;
    Bytes rgba; // width × height × 4, top row first
};

// The group and cursor resources of each cursor, in order.
[[nodiscard]] std::vector<PeResourceFixture> cursor_resources(const std::vector<CursorFixture>& cursors);

[[nodiscard]] Bytes write_cursor_executable(const std::vector<CursorFixture>& cursors,
                                            const PeWriteOptions& options = {});

} // namespace vosk_testing_files
