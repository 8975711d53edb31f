#pragma once

// Stand-in: the loader of the game's XML dialog layouts. Until it is built every load fails, and the asset stays
// unloaded.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/asset/asset_loader.hpp"
#include "vosk-core/src/error.hpp"

namespace vosk_client {

class DialogLoader final : public engine::AssetLoader {
public:
    [[nodiscard]] std::vector<std::string> extensions() const override { return {"xml"}; }
    vosk_core::Result<void> load(std::span<const std::uint8_t> /*bytes*/,
                                 engine::LoadContext& /*context*/) const override {
        return std::unexpected(vosk_core::Error("DialogLoader cannot load assets yet"));
    }
};

} // namespace vosk_client
