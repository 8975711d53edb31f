#pragma once

#include <cstdint>
#include <optional>

#include "testing/files/byte_writer.hpp"
#include "vosk-file-readers/src/chr.hpp"

namespace vosk_testing_files {

struct ChrWriteOptions {
    // The byte that marks a defined entry (any non-zero value).
    std::uint8_t defined_byte = 1;
    // Entries written; ids past the last NPC are written as undefined. Defaults to last id + 1.
    std::optional<std::uint16_t> npc_count;
    // Written in place of each NPC's motion count (to store a negative count).
    std::optional<std::int16_t> motion_count;
};

// Ids missing from `file.npcs` below the count are written as undefined entries.
[[nodiscard]] Bytes write_chr(const vosk_file_readers::ChrFile& file, const ChrWriteOptions& options = {});

} // namespace vosk_testing_files
