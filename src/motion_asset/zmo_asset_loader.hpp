#pragma once

// The motion loaders. "zmo": per-bone tracks. "zmo_texture": per-vertex tracks packed into an
// RGBA32F image, added as the sub-asset "image" (there is no such file: the asset reader strips the
// suffix and both loaders read the same ZMO bytes). A channel index above
// `vosk_core::limits::motion_channel_index` fails the load. Stateless; loads may run on several I/O
// workers at once.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/asset/asset_loader.hpp"
#include "engine/render/cpu/image.hpp"
#include "src/motion_asset/zmo_asset.hpp"
#include "vosk-core/src/expected.hpp"
#include "vosk-file-readers/src/zmo.hpp"

namespace vosk_client {

class ZmoAssetLoader final : public engine::AssetLoader {
public:
    [[nodiscard]] std::vector<std::string> extensions() const override { return {"zmo"}; }
    vosk_core::Result<void> load(std::span<const std::uint8_t> bytes, engine::LoadContext& context) const override;
};

class ZmoTextureAssetLoader final : public engine::AssetLoader {
public:
    [[nodiscard]] std::vector<std::string> extensions() const override { return {"zmo_texture"}; }
    vosk_core::Result<void> load(std::span<const std::uint8_t> bytes, engine::LoadContext& context) const override;

    // The asset path of the texture form of the motion at `path`.
    [[nodiscard]] static std::string convert_path(std::string_view path) { return std::string(path) + ".zmo_texture"; }
    // The asset path of its packed image, for materials.
    [[nodiscard]] static std::string convert_path_texture(std::string_view path) {
        return std::string(path) + ".zmo_texture#image";
    }
};

// The bone form of a parsed motion.
[[nodiscard]] vosk_core::Result<ZmoAsset> zmo_to_bone_asset(const vosk_file_readers::ZmoFile& zmo);

// The texture form of a parsed motion: the asset (its texture handle left empty) and the image.
struct ZmoTexturePacking {
    ZmoAsset asset;
    engine::Image image;
};
[[nodiscard]] vosk_core::Result<ZmoTexturePacking> zmo_to_texture_asset(const vosk_file_readers::ZmoFile& zmo);

} // namespace vosk_client
