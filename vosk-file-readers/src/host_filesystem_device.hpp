#pragma once

// Loose files in a host directory. Paths from game files are untrusted: an absolute path, a drive
// prefix or a ".." component is refused (reported as not found), so nothing outside `root` is
// read. Names are matched without regard to case, one folder at a time: an exact name first,
// otherwise the folder's listing (cached for the device's life). Safe from several threads.

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "vosk-file-readers/src/vfs.hpp"

namespace vosk_file_readers {

class HostFilesystemDevice final : public VirtualFilesystemDevice {
public:
    explicit HostFilesystemDevice(std::filesystem::path root) : root_(std::move(root)) {}

    // The host path that the data path names, when something (a file or a folder) exists there.
    [[nodiscard]] std::optional<std::filesystem::path> resolve_path(const VfsPath& path) const;

    [[nodiscard]] vosk_core::Result<VfsFile> open_file(const VfsPath& path) const override;
    [[nodiscard]] bool exists(const VfsPath& path) const override { return resolve_path(path).has_value(); }

    [[nodiscard]] const std::filesystem::path& root() const noexcept { return root_; }

private:
    // Upper-cased name → the name on disk, for one folder.
    using Listing = std::map<std::string, std::string, std::less<>>;

    [[nodiscard]] std::optional<std::string> find_entry(const std::filesystem::path& folder,
                                                        std::string_view component) const;

    std::filesystem::path root_;
    mutable std::mutex cache_mutex_;
    mutable std::map<std::string, Listing, std::less<>> listings_;
};

} // namespace vosk_file_readers
