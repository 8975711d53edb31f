#pragma once

// CHR files: the shared skeleton, motion and effect path tables of every NPC model, and per NPC
// id which of them it uses.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "vosk-core/src/expected.hpp"
#include "vosk-file-readers/src/reader.hpp"

namespace vosk_file_readers {

struct NpcModelData {
    std::uint16_t skeleton_index = 0;
    std::string name;
    // Object numbers in the NPC model list.
    std::vector<std::uint16_t> model_ids;
    // (NPC action the motion plays for, index into `ChrFile::motion_files`).
    std::vector<std::pair<std::uint16_t, std::uint16_t>> motion_ids;
    // (skeleton bone number, index into `ChrFile::effect_files`).
    std::vector<std::pair<std::uint16_t, std::uint16_t>> effect_ids;

    friend bool operator==(const NpcModelData&, const NpcModelData&) = default;
};

// Indexes are not checked against their tables here; users skip those outside. Paths are kept as
// decoded, not normalised. Read-only after `read`; safe to share between threads once built.
struct ChrFile {
    using ReadOptions = NoReadOptions;

    std::vector<std::string> skeleton_files;
    std::vector<std::string> motion_files;
    std::vector<std::string> effect_files;
    // Keyed by the entry's position in the file; ids without a model are absent.
    std::map<std::uint16_t, NpcModelData> npcs;

    static vosk_core::Result<ChrFile> read(VoskFileReader& reader, const ReadOptions& options);

    friend bool operator==(const ChrFile&, const ChrFile&) = default;
};

} // namespace vosk_file_readers
