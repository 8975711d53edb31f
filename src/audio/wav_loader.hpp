#pragma once

// Asset loader for "wav": decodes the whole file at load time (see vosk-file-readers' WavFile);
// a bad file fails the load with the reader's error. Runs on I/O workers; holds no state.

#include "engine/asset/asset_loader.hpp"

namespace vosk_client {

class WavLoader final : public engine::AssetLoader {
public:
    [[nodiscard]] std::vector<std::string> extensions() const override { return {"wav"}; }
    vosk_core::Result<void> load(std::span<const std::uint8_t> bytes, engine::LoadContext& context) const override;
};

} // namespace vosk_client
