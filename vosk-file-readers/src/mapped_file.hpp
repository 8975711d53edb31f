#pragma once

// Host files as the archive indexes need them: a data file mapped read-only as a whole, an index
// read into memory, and a data-file name from an index turned into a host path.

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "vosk-core/src/expected.hpp"
#include "vosk-file-readers/src/text_encoding.hpp"

namespace vosk_file_readers {

// A whole file mapped read-only and private. The bytes stay valid, and at the same address, until
// the object is destroyed (moving it keeps the mapping). Reading from several threads is safe. If
// the file is changed on disk while mapped, what the bytes show is not guaranteed.
class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Fails with the host's error, naming the path; only a regular file is mapped (a FIFO is refused
    // at once, not waited on).
    [[nodiscard]] static vosk_core::Result<MappedFile> open(const std::filesystem::path& path);

    [[nodiscard]] ByteView bytes() const noexcept { return {data_, size_}; }

private:
    MappedFile(const std::uint8_t* data, std::size_t size) noexcept : data_(data), size_(size) {}

    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

// The whole regular file at `path`. A folder, FIFO, device or socket is refused without being read
// or waited on. The error is the system's text alone ("No such file or directory", "Is a
// directory", or "Not a regular file"); the caller names the path.
[[nodiscard]] vosk_core::Result<std::vector<std::uint8_t>> read_regular_file(const std::filesystem::path& path);
// The same for a host path given as text, which saves building a `std::filesystem::path`.
[[nodiscard]] vosk_core::Result<std::vector<std::uint8_t>> read_regular_file(const char* path);

// The whole regular file, or the host's error naming the path.
[[nodiscard]] vosk_core::Result<std::vector<std::uint8_t>> read_host_file(const std::filesystem::path& path);

// The host path of a data file that an index in `folder` names. Only a plain file name is
// accepted (no separator, not empty, "." or ".."), so an index cannot point outside its folder.
// The name as written is tried first, then a file in `folder` whose name differs only in case.
[[nodiscard]] vosk_core::Result<std::filesystem::path> data_file_path(const std::filesystem::path& folder,
                                                                      std::string_view name);

} // namespace vosk_file_readers
