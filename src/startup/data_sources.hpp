#pragma once

// The configured data sources turned into the one read-only filesystem the client reads its game
// files through. Built once on the main thread before the application exists.

#include <memory>
#include <optional>

#include "src/settings/config.hpp"
#include "src/settings/keys_file.hpp"
#include "vosk-core/src/expected.hpp"
#include "vosk-file-readers/src/vfs.hpp"

namespace vosk_client {

// The devices of every entry in order: an archive index followed by a host folder on the
// archive's own folder, or a host folder for a directory entry. None when the list is empty.
// An index that fails to load stops the build with "Failed to load <kind> at <path>" (the
// loader's error is its cause); later entries are not looked at. The keyed archive kinds take
// their keys from `keys`; without them they fail the same way.
[[nodiscard]] vosk_core::Result<std::optional<std::shared_ptr<const vosk_file_readers::VirtualFilesystem>>>
create_virtual_filesystem(const FilesystemConfig& config, const KeysFile* keys);

} // namespace vosk_client
