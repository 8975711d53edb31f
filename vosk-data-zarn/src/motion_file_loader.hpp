#pragma once

// One motion file (a character or NPC motion) as a motion record: its path alone, or with frame data also its duration
// and attack-frame count read from the ZMO file.

#include <optional>
#include <string_view>

#include "vosk-data/src/character_motion_database.hpp"
#include "vosk-file-readers/src/vfs.hpp"

namespace vosk_data_zarn {

// None for an empty path; with `load_frame_data`, also for a file that fails to read or has a
// frame rate of 0 (it has no duration). Read errors are dropped.
[[nodiscard]] std::optional<vosk_data::MotionFileData>
load_motion_file_data(const vosk_file_readers::VirtualFilesystem& vfs, std::string_view path, bool load_frame_data);

} // namespace vosk_data_zarn
