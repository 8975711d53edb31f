#pragma once

// Stand-in: the mesh loader for meshes requested without skinning ("<file>.no_skin"). Until it is built every load
// fails, and the asset stays unloaded.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/asset/asset_loader.hpp"
#include "vosk-core/src/error.hpp"

namespace vosk_client {

class ZmsNoSkinAssetLoader final : public engine::AssetLoader {
public:
    [[nodiscard]] std::vector<std::string> extensions() const override { return {"no_skin"}; }
    vosk_core::Result<void> load(std::span<const std::uint8_t> /*bytes*/,
                                 engine::LoadContext& /*context*/) const override {
        return std::unexpected(vosk_core::Error("ZmsNoSkinAssetLoader cannot load assets yet"));
    }
};

} // namespace vosk_client
