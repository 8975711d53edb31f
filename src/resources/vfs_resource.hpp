#pragma once

// The game's filesystem for systems that read game files directly. Shared with the asset
// reader; the filesystem is immutable and safe to read from any thread.

#include <memory>

#include "vosk-file-readers/src/vfs.hpp"

namespace vosk_client {

struct VfsResource {
    std::shared_ptr<const vosk_file_readers::VirtualFilesystem> vfs;
};

} // namespace vosk_client
