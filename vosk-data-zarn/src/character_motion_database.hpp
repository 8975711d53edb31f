#pragma once

// Builds the character motion database from the motion file table and the motion index grid.

#include "vosk-core/src/expected.hpp"
#include "vosk-data/src/character_motion_database.hpp"
#include "vosk-file-readers/src/vfs.hpp"

namespace vosk_data_zarn {

// Fails only when one of the two tables cannot be read. With `load_frame_data`, each motion file
// is read for its duration and attack frames; a file that cannot be read, or whose frame rate is
// 0, leaves its entry empty.
[[nodiscard]] vosk_core::Result<vosk_data::CharacterMotionDatabase>
get_character_motion_database(const vosk_file_readers::VirtualFilesystem& vfs,
                              const vosk_data::CharacterMotionDatabaseOptions& options);

} // namespace vosk_data_zarn
