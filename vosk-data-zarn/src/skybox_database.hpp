#pragma once

// Builds the skybox database from the sky table.

#include <memory>

#include "vosk-core/src/expected.hpp"
#include "vosk-data/src/skybox_database.hpp"
#include "vosk-file-readers/src/vfs.hpp"

namespace vosk_data_zarn {

// Fails only when the table cannot be read. Rows past 65,535 have no id; they are skipped with
// one warning.
[[nodiscard]] vosk_core::Result<std::shared_ptr<const vosk_data::SkyboxDatabase>>
get_skybox_database(const vosk_file_readers::VirtualFilesystem& vfs);

} // namespace vosk_data_zarn
