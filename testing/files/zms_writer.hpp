#pragma once

// Mesh fixtures in any of the four versions.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "testing/files/byte_writer.hpp"
#include "vosk-file-readers/src/zms.hpp"

namespace vosk_testing_files {

struct ZmsWriteOptions {
    // 5 and 6 write the older per-element layout, 7 and 8 the packed one.
    int version = 8;
    // The file's bone list; the mesh's `bone_indices` are written as slots into it.
    std::vector<std::uint16_t> bones = {};
    // Replaces the magic text (the writer adds the NUL).
    std::optional<std::string> magic = std::nullopt;
    // Replaces the format bits; the attribute blocks still follow `mesh.format`.
    std::optional<std::uint32_t> format_bits = std::nullopt;
    // Versions 5/6: ORed into every 32-bit bone-list entry, face index and face count, which the
    // reader keeps as their low 16 bits.
    std::uint32_t high_bits = 0;
    // Version 8: whether the trailing i16 is written.
    bool version8_trailer = true;
};

// Values are written as given: a version 5/6 fixture's positions are the file's (the reader
// divides them by 100).
[[nodiscard]] Bytes write_zms(const vosk_file_readers::ZmsFile& mesh, const ZmsWriteOptions& options = {});

} // namespace vosk_testing_files
