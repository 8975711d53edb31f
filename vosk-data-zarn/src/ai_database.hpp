#pragma once

// Builds the AI database from the AI string table and the AI file table. The client's start-up
// does not call it.

#include <memory>

#include "vosk-core/src/expected.hpp"
#include "vosk-data/src/ai_database.hpp"
#include "vosk-file-readers/src/vfs.hpp"

namespace vosk_data_zarn {

// Fails only when a table cannot be read; an AI file that cannot be read is skipped with a
// warning. Rows past 65,535 have no number; they are skipped with one warning.
[[nodiscard]] vosk_core::Result<std::shared_ptr<const vosk_data::AiDatabase>>
get_ai_database(const vosk_file_readers::VirtualFilesystem& vfs);

} // namespace vosk_data_zarn
