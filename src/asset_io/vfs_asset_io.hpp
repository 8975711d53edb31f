#pragma once

// The asset server's reader over the game's virtual filesystem. It holds only a shared handle to
// the filesystem, so loads from several I/O workers run independently. Two pseudo-extensions
// (".no_skin", ".zmo_texture") pick another loader for the same file and are stripped before the
// read; "<n>.zone_loader" is answered from the path alone with the zone number as two little-endian
// bytes (src/zone_loader/zone_request.hpp).

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/asset/asset_reader.hpp"
#include "vosk-file-readers/src/vfs.hpp"

namespace vosk_client {

class VfsAssetIo final : public engine::AssetReader {
public:
    explicit VfsAssetIo(std::shared_ptr<const vosk_file_readers::VirtualFilesystem> vfs) : vfs_(std::move(vfs)) {}

    // A missing file and a device that fails to read it both give `NotFound` with the path less
    // its pseudo-extensions. `is_file` asks the devices whether they have the path, without opening
    // it: a cheap probe for files that are mostly absent.
    [[nodiscard]] std::expected<engine::Bytes, engine::NotFound> read(std::string_view path) const override;
    // A file the filesystem serves as a view is copied into the buffer; one it had to read into a
    // buffer of its own replaces the caller's.
    [[nodiscard]] std::expected<void, engine::NotFound> read_into(std::string_view path,
                                                                  engine::Bytes& buffer) const override;
    [[nodiscard]] std::expected<engine::AssetMetadata, engine::NotFound> metadata(std::string_view path) const override;
    [[nodiscard]] bool is_dir(std::string_view path) const override;
    [[nodiscard]] bool is_file(std::string_view path) const override;
    [[nodiscard]] std::expected<std::vector<std::string>, engine::NotFound>
    read_dir(std::string_view path) const override;
    vosk_core::Result<void> watch(std::string_view path, std::optional<std::string> reload_path) override;
    vosk_core::Result<void> watch_for_changes() override;

private:
    std::shared_ptr<const vosk_file_readers::VirtualFilesystem> vfs_;
};

namespace vfs_asset_io {

// `path` less every trailing ".no_skin", then less every trailing ".zmo_texture".
[[nodiscard]] std::string_view strip_pseudo_extensions(std::string_view path) noexcept;

} // namespace vfs_asset_io

} // namespace vosk_client
