#pragma once

// The mesh loader for meshes requested without skinning ("<file>.no_skin"; the asset reader reads
// the plain file): like `ZmsAssetLoader` but without joint weights and indices, for materials whose
// vertex layout has no joints. A mesh loaded both ways is two assets. Stateless.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/asset/asset_loader.hpp"
#include "src/mesh_asset/zms_asset_loader.hpp"

namespace vosk_client {

class ZmsNoSkinAssetLoader final : public engine::AssetLoader {
public:
    [[nodiscard]] std::vector<std::string> extensions() const override { return {"no_skin"}; }
    vosk_core::Result<void> load(std::span<const std::uint8_t> bytes, engine::LoadContext& context) const override {
        return load_zms(bytes, context, false);
    }

    // The path of the unskinned variant: `path` with ".no_skin" appended.
    [[nodiscard]] static std::string convert_path(std::string_view path) { return std::string(path) + ".no_skin"; }
};

} // namespace vosk_client
