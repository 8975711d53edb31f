#pragma once

// Stand-in: the loader of the cursor groups in the game's own client executable. Until it is built every load fails,
// and the asset stays unloaded.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/asset/asset_loader.hpp"
#include "vosk-core/src/error.hpp"

namespace vosk_client {

class ExeResourceLoader final : public engine::AssetLoader {
public:
    [[nodiscard]] std::vector<std::string> extensions() const override { return {"exe"}; }
    vosk_core::Result<void> load(std::span<const std::uint8_t> /*bytes*/,
                                 engine::LoadContext& /*context*/) const override {
        return std::unexpected(vosk_core::Error("ExeResourceLoader cannot load assets yet"));
    }
};

} // namespace vosk_client
