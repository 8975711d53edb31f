#pragma once

// Builds the sound database: the sound files and the footstep and hit sound grids.

#include <memory>

#include "vosk-core/src/expected.hpp"
#include "vosk-data/src/sound_database.hpp"
#include "vosk-file-readers/src/vfs.hpp"

namespace vosk_data_zarn {

// Fails only when a table cannot be read. Rows past 65,535 have no id; they are left empty with
// one warning.
[[nodiscard]] vosk_core::Result<std::shared_ptr<const vosk_data::SoundDatabase>>
get_sound_database(const vosk_file_readers::VirtualFilesystem& vfs);

} // namespace vosk_data_zarn
