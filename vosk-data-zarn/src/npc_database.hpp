#pragma once

// Builds the NPC database from the NPC model list and the NPC, event and store tables.

#include <memory>

#include "vosk-core/src/expected.hpp"
#include "vosk-data/src/npc_database.hpp"
#include "vosk-data/src/string_database.hpp"
#include "vosk-file-readers/src/vfs.hpp"

namespace vosk_data_zarn {

// The first file that cannot be read fails the build; bad cells take their defaults. NPC table
// rows past 65,535 have no id; they are skipped with one warning.
[[nodiscard]] vosk_core::Result<std::shared_ptr<const vosk_data::NpcDatabase>>
get_npc_database(const vosk_file_readers::VirtualFilesystem& vfs,
                 std::shared_ptr<const vosk_data::StringDatabase> string_database,
                 const vosk_data::NpcDatabaseOptions& options);

} // namespace vosk_data_zarn
