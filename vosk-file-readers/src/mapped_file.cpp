#include "vosk-file-readers/src/mapped_file.hpp"

#include <array>
#include <cerrno>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "vosk-file-readers/src/host_filesystem_device.hpp"

namespace vosk_file_readers {
namespace {

vosk_core::Error errno_error(int error_number) {
    return vosk_core::Error(std::error_code(error_number, std::generic_category()).message());
}

vosk_core::Error host_error(const std::filesystem::path& path, vosk_core::Error error) {
    return std::move(error).context(fmt::format("Failed to open {}", path.string()));
}

// Owns a file descriptor and closes it.
struct Descriptor {
    int fd = -1;
    Descriptor() = default;
    explicit Descriptor(int fd_) : fd(fd_) {}
    Descriptor(Descriptor&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
    Descriptor& operator=(Descriptor&&) = delete;
    ~Descriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

struct OpenFile {
    Descriptor file;
    std::size_t size = 0;
};

// Opens a regular file for reading. Non-blocking, so that a FIFO is refused at once instead of
// waiting for a writer; a folder, FIFO, device or socket is refused before anything is read.
vosk_core::Result<OpenFile> open_regular(const char* path) {
    OpenFile out{Descriptor(::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)), 0};
    if (out.file.fd < 0) {
        return std::unexpected(errno_error(errno));
    }
    struct stat info {};
    if (::fstat(out.file.fd, &info) != 0) {
        return std::unexpected(errno_error(errno));
    }
    if (S_ISDIR(info.st_mode)) {
        return std::unexpected(errno_error(EISDIR));
    }
    if (!S_ISREG(info.st_mode)) {
        return std::unexpected(vosk_core::Error("Not a regular file"));
    }
    out.size = static_cast<std::size_t>(info.st_size);
    return out;
}

// Reads up to `size` bytes into `bytes`, fewer when the file ends first; gives the count read.
vosk_core::Result<std::size_t> read_into(int fd, std::uint8_t* bytes, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, bytes + got, size - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return std::unexpected(errno_error(errno));
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    return got;
}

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
    auto opened = open_regular(path.c_str());
    if (!opened) {
        return std::unexpected(host_error(path, std::move(opened.error())));
    }
    if (opened->size == 0) {
        return MappedFile(); // nothing to map; an empty view
    }
    void* data = ::mmap(nullptr, opened->size, PROT_READ, MAP_PRIVATE, opened->file.fd, 0);
    if (data == MAP_FAILED) {
        return std::unexpected(host_error(path, errno_error(errno)));
    }
    return MappedFile(static_cast<const std::uint8_t*>(data), opened->size);
}

vosk_core::Result<std::vector<std::uint8_t>> read_regular_file(const std::filesystem::path& path) {
    return read_regular_file(path.c_str());
}

vosk_core::Result<std::vector<std::uint8_t>> read_regular_file(const char* path) {
    VOSK_TRY(const OpenFile opened, open_regular(path));
    // The size is a first guess: the file may have changed since it was looked at.
    std::vector<std::uint8_t> bytes(opened.size);
    VOSK_TRY(const std::size_t got, read_into(opened.file.fd, bytes.data(), bytes.size()));
    bytes.resize(got);
    std::array<std::uint8_t, 4096> more; // only what is read into it is used
    for (;;) {
        VOSK_TRY(const std::size_t extra, read_into(opened.file.fd, more.data(), more.size()));
        if (extra == 0) {
            return bytes;
        }
        bytes.insert(bytes.end(), more.begin(), more.begin() + static_cast<std::ptrdiff_t>(extra));
    }
}

vosk_core::Result<std::vector<std::uint8_t>> read_host_file(const std::filesystem::path& path) {
    auto bytes = read_regular_file(path);
    if (!bytes) {
        return std::unexpected(host_error(path, std::move(bytes.error())));
    }
    return bytes;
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
