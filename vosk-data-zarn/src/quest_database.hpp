#pragma once

// Builds the quest database from the quest string, quest and quest file tables, and every quest
// trigger file the last names.

#include <memory>

#include "vosk-core/src/expected.hpp"
#include "vosk-data/src/quest_database.hpp"
#include "vosk-data/src/string_database.hpp"
#include "vosk-file-readers/src/vfs.hpp"

namespace vosk_data_zarn {

// The first table that cannot be read fails the build; a trigger file that cannot be read is
// skipped with a warning. Quest string rows past 65,535 have no number; they are skipped with
// one warning.
[[nodiscard]] vosk_core::Result<std::shared_ptr<const vosk_data::QuestDatabase>>
get_quest_database(const vosk_file_readers::VirtualFilesystem& vfs,
                   std::shared_ptr<const vosk_data::StringDatabase> string_database);

} // namespace vosk_data_zarn
