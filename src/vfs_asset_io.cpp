/*
 * Serves asset reads from the virtual file system, with one exception: a path ending in
 * ".zone_loader" opens no file and is answered with the number in its own name, as two bytes.
 * Pseudo extensions come off before either route is chosen, so they don't affect which file is
 * opened. The remaining queries give fixed answers without consulting the file system.
 */
#include "src/vfs_asset_io.hpp"

namespace vosk_client {

namespace vfs_asset_io {

namespace {

// Removes repeated suffixes too, and returns a view into the caller's text. The suffix must not be
// empty: every text ends with an empty one, so the loop would not finish.
std::string_view strip_all(std::string_view text, std::string_view suffix) noexcept {
    while (text.ends_with(suffix)) {
        text.remove_suffix(suffix.size());
    }
    return text;
}

constexpr std::string_view zone_loader_suffix = ".zone_loader";

} // namespace

// ".no_skin" comes off before ".zmo_texture", so "a.zmo_texture.no_skin" becomes "a", while
// "a.no_skin.zmo_texture" keeps its ".no_skin".
std::string_view strip_pseudo_extensions(std::string_view path) noexcept {
    return strip_all(strip_all(path, ".no_skin"), ".zmo_texture");
}

std::optional<std::uint16_t> zone_request_number(std::string_view path) noexcept {
    if (!path.ends_with(zone_loader_suffix)) {
        return std::nullopt;
    }
    std::string_view digits = strip_all(path, zone_loader_suffix);
    // One leading plus sign is accepted: "+12.zone_loader" gives 12, while a bare "+" leaves no
    // digits and gives nothing.
    if (digits.starts_with('+')) {
        digits.remove_prefix(1);
    }
    if (digits.empty()) {
        return std::nullopt;
    }
    unsigned value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<unsigned>(c - '0');
        // Testing after each digit keeps the value at 65535 or less before the next
        // multiplication, so a long digit string cannot wrap around.
        if (value > 0xFFFF) {
            return std::nullopt;
        }
    }
    return static_cast<std::uint16_t>(value);
}

} // namespace vfs_asset_io

std::expected<engine::Bytes, engine::NotFound> VfsAssetIo::read(std::string_view path) const {
    const std::string_view stripped = vfs_asset_io::strip_pseudo_extensions(path);
    if (stripped.ends_with(vfs_asset_io::zone_loader_suffix)) {
        // The whole 16-bit id, little-endian; a number beyond 16 bits cannot name a zone: not found.
        if (const auto zone = vfs_asset_io::zone_request_number(stripped)) {
            // Zone 300 is 0x012C and becomes the bytes 0x2C, 0x01.
            return engine::Bytes{static_cast<std::uint8_t>(*zone & 0xFF), static_cast<std::uint8_t>(*zone >> 8)};
        }
        return std::unexpected(engine::NotFound{std::string(stripped)});
    }
    auto file = vfs_->open_file(vosk_file_readers::VfsPath(stripped));
    if (!file) {
        return std::unexpected(engine::NotFound{std::string(stripped)});
    }
    return std::move(*file).into_owned();
}

std::expected<engine::AssetMetadata, engine::NotFound> VfsAssetIo::metadata(std::string_view path) const {
    return std::unexpected(engine::NotFound{std::string(path)});
}

bool VfsAssetIo::is_dir(std::string_view) const {
    return false;
}

bool VfsAssetIo::is_file(std::string_view) const {
    return false;
}

std::expected<std::vector<std::string>, engine::NotFound> VfsAssetIo::read_dir(std::string_view) const {
    return std::vector<std::string>{};
}

vosk_core::Result<void> VfsAssetIo::watch(std::string_view, std::optional<std::string>) {
    return {};
}

vosk_core::Result<void> VfsAssetIo::watch_for_changes() {
    return {};
}

} // namespace vosk_client
