#pragma once

// One read-only namespace over the game's data: an ordered list of devices (archive indexes or a
// host directory), where an earlier device hides a file of the same path in a later one. Built
// once at start-up and never changed; every operation is const and safe from several threads.

#include <cstdint>
#include <memory>
#include <span>
#include <variant>
#include <vector>

#include "vosk-core/src/expected.hpp"
#include "vosk-file-readers/src/reader.hpp"
#include "vosk-file-readers/src/vfs_path.hpp"

namespace vosk_file_readers {

// The bytes of one opened file: a view into a data file that a device has mapped (valid while the
// filesystem lives), or a buffer owned by the receiver.
class VfsFile {
public:
    using View = ByteView;
    using Owned = std::vector<std::uint8_t>;

    VfsFile(View view) : storage_(view) {}               // NOLINT: either variant converts
    VfsFile(Owned owned) : storage_(std::move(owned)) {} // NOLINT

    [[nodiscard]] ByteView bytes() const noexcept {
        if (const View* view = std::get_if<View>(&storage_)) {
            return *view;
        }
        return std::get<Owned>(storage_);
    }
    [[nodiscard]] bool is_view() const noexcept { return std::holds_alternative<View>(storage_); }

    // The content as a buffer of its own: an owned buffer is moved out, a view is copied once.
    [[nodiscard]] Owned into_owned() && {
        if (Owned* owned = std::get_if<Owned>(&storage_)) {
            return std::move(*owned);
        }
        const View view = std::get<View>(storage_);
        return Owned(view.begin(), view.end());
    }

private:
    std::variant<View, Owned> storage_;
};

// The filesystem's own error. Its only kind says that no device has the file.
struct VfsError {
    enum class Kind { FileNotFound };
    Kind kind = Kind::FileNotFound;
    VfsPathBuf path; // always the normalised data path, never a host path

    static VfsError file_not_found(const VfsPath& path) { return VfsError{Kind::FileNotFound, VfsPathBuf(path)}; }
};

// One source of files. Implementations must be immutable after construction and safe to call
// from several threads at once. `open_file` reports a missing file with a `VfsError`; any other
// error stops the filesystem's lookup at this device.
class VirtualFilesystemDevice {
public:
    virtual ~VirtualFilesystemDevice() = default;
    [[nodiscard]] virtual vosk_core::Result<VfsFile> open_file(const VfsPath& path) const = 0;
    [[nodiscard]] virtual bool exists(const VfsPath& path) const = 0;
};

class VirtualFilesystem {
public:
    VirtualFilesystem() = default;
    explicit VirtualFilesystem(std::vector<std::unique_ptr<VirtualFilesystemDevice>> devices)
        : devices_(std::move(devices)) {}

    // Asks each device in order; a device that does not have the file passes to the next one, any
    // other error is returned at once. With no device left: `VfsError::FileNotFound`.
    [[nodiscard]] vosk_core::Result<VfsFile> open_file(const VfsPath& path) const;

    // Opens and reads a file with T's default options. An open error is returned unchanged; a read
    // error becomes "Failed to read {path}" with the reader's error as cause.
    template <VoskFile T>
    [[nodiscard]] vosk_core::Result<T> read_file(const VfsPath& path) const {
        return read_file_with<T>(path, typename T::ReadOptions{});
    }

    template <VoskFile T>
    [[nodiscard]] vosk_core::Result<T> read_file_with(const VfsPath& path,
                                                      const typename T::ReadOptions& options) const {
        VOSK_TRY(VfsFile file, open_file(path));
        auto result = [&] {
            // A format that can keep the file's bytes takes them over instead of copying them.
            if constexpr (requires { T::read_owned(std::move(file).into_owned(), options); }) {
                return T::read_owned(std::move(file).into_owned(), options);
            } else {
                VoskFileReader reader(file.bytes());
                return T::read(reader, options);
            }
        }();
        if (!result) {
            return std::unexpected(std::move(result).error().context(fmt::format("Failed to read {}", path.text())));
        }
        return result;
    }

    [[nodiscard]] const std::vector<std::unique_ptr<VirtualFilesystemDevice>>& devices() const noexcept {
        return devices_;
    }

private:
    std::vector<std::unique_ptr<VirtualFilesystemDevice>> devices_;
};

} // namespace vosk_file_readers

template <>
struct fmt::formatter<vosk_file_readers::VfsError> : fmt::formatter<std::string_view> {
    auto format(const vosk_file_readers::VfsError& e, format_context& ctx) const {
        return fmt::format_to(ctx.out(), "File {} not found", e.path.text());
    }
};
