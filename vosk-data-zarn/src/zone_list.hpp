#pragma once

// Builds the zone list from the zone table.

#include <memory>

#include "vosk-core/src/expected.hpp"
#include "vosk-data/src/string_database.hpp"
#include "vosk-data/src/zone_list.hpp"
#include "vosk-file-readers/src/vfs.hpp"

namespace vosk_data_zarn {

// Fails only when the table cannot be read. Rows past 65,535 have no id; they are skipped with
// one warning.
[[nodiscard]] vosk_core::Result<std::shared_ptr<const vosk_data::ZoneList>>
get_zone_list(const vosk_file_readers::VirtualFilesystem& vfs,
              std::shared_ptr<const vosk_data::StringDatabase> string_database);

} // namespace vosk_data_zarn
