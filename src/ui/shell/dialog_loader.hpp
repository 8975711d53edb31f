#pragma once

// The asset loader of the game's XML dialog layouts ("xml"; the server matches extensions without
// regard to letter case, so ".XML" names reach it). The bytes must be UTF-8 (no other encoding is
// tried); the text is read by `read_dialog`, and the dialog, unresolved, becomes the load's only
// asset. Any fault fails the load with its message. Stateless; runs on an I/O worker.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/asset/asset_loader.hpp"
#include "src/ui/widgets/dialog.hpp"
#include "vosk-core/src/error.hpp"

namespace vosk_client {

class DialogLoader final : public engine::AssetLoader {
public:
    [[nodiscard]] std::vector<std::string> extensions() const override { return {"xml"}; }
    vosk_core::Result<void> load(std::span<const std::uint8_t> bytes, engine::LoadContext& context) const override;
};

// The loader's body without the framework: a dialog from the bytes of a file.
[[nodiscard]] vosk_core::Result<Dialog> load_dialog(std::span<const std::uint8_t> bytes);

} // namespace vosk_client
