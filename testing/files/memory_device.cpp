/*
 * Keeps file contents and planned failures in two maps keyed by path text, and answers lookups
 * from them. The maps are independent, so one path can be in both, and there is no locking around
 * changes.
 */
#include "testing/files/memory_device.hpp"

namespace vosk_testing_files {

using vosk_file_readers::VfsError;
using vosk_file_readers::VfsFile;
using vosk_file_readers::VfsPath;

MemoryDevice& MemoryDevice::add(const VfsPath& path, Bytes bytes) {
    files_.insert_or_assign(std::string(path.text()), std::move(bytes));
    return *this;
}

MemoryDevice& MemoryDevice::add(const VfsPath& path, std::string_view text) {
    return add(path, Bytes(text.begin(), text.end()));
}

MemoryDevice& MemoryDevice::add_failure(const VfsPath& path, std::string message) {
    failures_.insert_or_assign(std::string(path.text()), std::move(message));
    return *this;
}

// Drops only the contents; a failure set for the path stays, and an unknown path is ignored.
void MemoryDevice::remove(const VfsPath& path) {
    if (auto it = files_.find(path.text()); it != files_.end()) {
        files_.erase(it);
    }
}

vosk_core::Result<VfsFile> MemoryDevice::open_file(const VfsPath& path) const {
    // Failures are checked first, so they win over contents added for the same path.
    if (auto failure = failures_.find(path.text()); failure != failures_.end()) {
        return std::unexpected(vosk_core::Error(failure->second));
    }
    auto it = files_.find(path.text());
    if (it == files_.end()) {
        return std::unexpected(VfsError::file_not_found(path));
    }
    // The view refers to bytes held in the map. Adding other paths leaves them in place, but
    // replacing or removing this one ends the view.
    return VfsFile(VfsFile::View(it->second));
}

bool MemoryDevice::exists(const VfsPath& path) const {
    return files_.contains(path.text()) || failures_.contains(path.text());
}

} // namespace vosk_testing_files
