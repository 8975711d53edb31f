#pragma once

// Builds the warp gate database from the warp table. The client's start-up does not call it.

#include <memory>

#include "vosk-core/src/expected.hpp"
#include "vosk-data/src/warp_gate_database.hpp"
#include "vosk-file-readers/src/vfs.hpp"

namespace vosk_data_zarn {

// Fails only when the table cannot be read. Rows past 65,535 have no id; they are skipped with
// one warning.
[[nodiscard]] vosk_core::Result<std::shared_ptr<const vosk_data::WarpGateDatabase>>
get_warp_gate_database(const vosk_file_readers::VirtualFilesystem& vfs);

} // namespace vosk_data_zarn
