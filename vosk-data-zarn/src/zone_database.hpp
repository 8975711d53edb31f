#pragma once

// Builds the server-side zone database from the zone table and every zone's ZON and IFO files.
// The client's start-up does not call it.

#include <memory>

#include "vosk-core/src/expected.hpp"
#include "vosk-data/src/string_database.hpp"
#include "vosk-data/src/zone_database.hpp"
#include "vosk-file-readers/src/vfs.hpp"

namespace vosk_data_zarn {

// Fails only when the zone table cannot be read. A zone whose ZON file is missing or broken, or
// which has no readable block, is left empty; missing and broken block files are skipped. NPC and
// monster entries whose id is 0 or does not fit 16 bits are left out; zone rows past 65,535 are
// skipped with one warning.
[[nodiscard]] vosk_core::Result<std::shared_ptr<const vosk_data::ZoneDatabase>>
get_zone_database(const vosk_file_readers::VirtualFilesystem& vfs,
                  std::shared_ptr<const vosk_data::StringDatabase> string_database);

} // namespace vosk_data_zarn
