#pragma once

// An in-memory filesystem device for tests: files added by data path (normalised like every
// path), served as views into the device's own storage; a path can also be set up to fail with a
// device error other than "not found". Fill it before sharing it between threads.

#include <map>
#include <string>

#include "testing/files/byte_writer.hpp"
#include "vosk-file-readers/src/vfs.hpp"

namespace vosk_testing_files {

class MemoryDevice final : public vosk_file_readers::VirtualFilesystemDevice {
public:
    MemoryDevice& add(const vosk_file_readers::VfsPath& path, Bytes bytes);
    MemoryDevice& add(const vosk_file_readers::VfsPath& path, std::string_view text);
    MemoryDevice& add_failure(const vosk_file_readers::VfsPath& path, std::string message);
    void remove(const vosk_file_readers::VfsPath& path);

    [[nodiscard]] vosk_core::Result<vosk_file_readers::VfsFile>
    open_file(const vosk_file_readers::VfsPath& path) const override;
    [[nodiscard]] bool exists(const vosk_file_readers::VfsPath& path) const override;

private:
    std::map<std::string, Bytes, std::less<>> files_;
    std::map<std::string, std::string, std::less<>> failures_;
};

} // namespace vosk_testing_files
