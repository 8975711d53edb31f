#pragma once

// Builds the string database from the 31 string tables, reading only the given language.

#include <cstddef>
#include <memory>

#include "vosk-core/src/expected.hpp"
#include "vosk-data/src/string_database.hpp"
#include "vosk-file-readers/src/vfs.hpp"

namespace vosk_data_zarn {

// The first table that cannot be read fails the build with the filesystem's error.
[[nodiscard]] vosk_core::Result<std::shared_ptr<const vosk_data::StringDatabase>>
get_string_database(const vosk_file_readers::VirtualFilesystem& vfs, std::size_t language);

} // namespace vosk_data_zarn
