#include "vosk-file-readers/src/mapped_file.hpp"

#include <cerrno>
#include <fstream>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "vosk-file-readers/src/host_filesystem_device.hpp"

namespace vosk_file_readers {
namespace {

vosk_core::Error host_error(const std::filesystem::path& path, int error_number) {
    return vosk_core::Error(std::error_code(error_number, std::generic_category()).message())
        .context(fmt::format("Failed to open {}", path.string()));
}

// Closes the descriptor on every path out of `open`.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

} // namespace

MappedFile::~MappedFile() {
    if (data_ != nullptr) {
        ::munmap(const_cast<std::uint8_t*>(data_), size_);
    }
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        MappedFile old(std::move(*this));
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

vosk_core::Result<MappedFile> MappedFile::open(const std::filesystem::path& path) {
    const Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) {
        return std::unexpected(host_error(path, errno));
    }
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) {
        return std::unexpected(host_error(path, errno));
    }
    if (!S_ISREG(info.st_mode)) {
        return std::unexpected(host_error(path, S_ISDIR(info.st_mode) ? EISDIR : EINVAL));
    }
    if (info.st_size == 0) {
        return MappedFile(); // nothing to map; an empty view
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file.fd, 0);
    if (data == MAP_FAILED) {
        return std::unexpected(host_error(path, errno));
    }
    return MappedFile(static_cast<const std::uint8_t*>(data), size);
}

vosk_core::Result<std::vector<std::uint8_t>> read_host_file(const std::filesystem::path& path) {
    VOSK_TRY(const MappedFile file, MappedFile::open(path));
    return std::vector<std::uint8_t>(file.bytes().begin(), file.bytes().end());
}

vosk_core::Result<std::filesystem::path> data_file_path(const std::filesystem::path& folder, std::string_view name) {
    const bool plain = !name.empty() && name != "." && name != ".." &&
                       name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
    if (!plain) {
        return std::unexpected(vosk_core::Error(fmt::format("Data file name {:?} is not a plain file name", name)));
    }
    std::filesystem::path exact = folder / name;
    std::error_code ec;
    if (std::filesystem::exists(exact, ec)) {
        return exact;
    }
    // Loose copies of the game often differ from the index in case; look the name up as the host
    // device does. When nothing matches, the exact path gives the host's error on open.
    if (auto found = HostFilesystemDevice(folder.empty() ? "." : folder).resolve_path(VfsPath(name))) {
        return folder.empty() ? found->filename() : *found;
    }
    return exact;
}

} // namespace vosk_file_readers
