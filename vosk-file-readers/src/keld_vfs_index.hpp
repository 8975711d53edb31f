#pragma once

// The keld archive: one data file and a hashed index (keld name hashes). Files of the kinds in
// `keld_extensions` are stored AES-128-CTR encrypted and most of them zlib-compressed; they are
// decrypted (and inflated) into a new buffer on every open, nothing is cached. Other files are
// served as views of the mapped data file. Immutable after `load`; safe from several threads.
// A wrong key cannot be detected for a file that is only encrypted: it comes back as wrong bytes.

#include <cstdint>
#include <filesystem>

#include "vosk-file-readers/src/archive_keys.hpp"
#include "vosk-file-readers/src/hashed_index.hpp"
#include "vosk-file-readers/src/vfs.hpp"

namespace vosk_file_readers {

struct KeldVfsError {
    enum class Kind { DecryptionFailed };
    Kind kind = Kind::DecryptionFailed;
    friend bool operator==(const KeldVfsError&, const KeldVfsError&) = default;
};

class KeldVfsIndex final : public VirtualFilesystemDevice {
public:
    [[nodiscard]] static vosk_core::Result<KeldVfsIndex>
    load(const std::filesystem::path& index_path, const std::filesystem::path& data_path, const KeldKeys& keys);

    [[nodiscard]] vosk_core::Result<VfsFile> open_file(const VfsPath& path) const override;
    // Whether the index lists the path; nothing is decrypted.
    [[nodiscard]] bool exists(const VfsPath& path) const override;

    [[nodiscard]] std::uint32_t header_value() const noexcept { return table_.header_value; }
    [[nodiscard]] std::size_t file_count() const noexcept { return table_.files.size(); }

private:
    hashed_index::Table table_;
    MappedFile data_;
    KeldKeys keys_;
};

} // namespace vosk_file_readers

template <>
struct fmt::formatter<vosk_file_readers::KeldVfsError> : fmt::formatter<std::string_view> {
    auto format(const vosk_file_readers::KeldVfsError&, format_context& ctx) const {
        return fmt::formatter<std::string_view>::format("Decryption failed", ctx);
    }
};
