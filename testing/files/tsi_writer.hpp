#pragma once

// Fixture writer for TSI sprite atlases.

#include <cstdint>
#include <optional>
#include <vector>

#include "testing/files/byte_writer.hpp"
#include "vosk-file-readers/src/tsi.hpp"

namespace vosk_testing_files {

struct TsiWriteOptions {
    // How many of the sprites, in order, each texture's group holds (one entry per texture). By
    // default group i holds the sprites whose `texture_id` is i, which must then be in order.
    std::optional<std::vector<std::uint16_t>> group_sizes{};
    // Stored in place of the real total sprite count.
    std::optional<std::uint16_t> total_sprite_count{};
};

// Names longer than 32 bytes are cut to 32.
[[nodiscard]] Bytes write_tsi(const vosk_file_readers::TsiFile& file, const TsiWriteOptions& options = {});

} // namespace vosk_testing_files
