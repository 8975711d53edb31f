/*
 * Tries the devices in order and returns the first answer that is a file or an error other than
 * `VfsError`.
 */
#include "vosk-file-readers/src/vfs.hpp"

namespace vosk_file_readers {

vosk_core::Result<VfsFile> VirtualFilesystem::open_file(const VfsPath& path) const {
    for (const auto& device : devices_) {
        auto file = device->open_file(path);
        if (file) {
            return file;
        }
        if (file.error().as<VfsError>() == nullptr) {
            return file;
        }
    }
    return std::unexpected(VfsError::file_not_found(path));
}

} // namespace vosk_file_readers
