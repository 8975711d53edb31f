#pragma once

// The loader of the game's client executable: every numbered cursor group becomes the labelled
// sub-asset "cursor_{id}" (an `ExeResourceCursor`); the executable itself gives no main asset.
// Groups named by strings or with a malformed directory are skipped; a group that cannot be
// assembled or decoded, or that is not 8-bit RGBA ("Unexpected .ico format"), fails the whole load.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/asset/asset_loader.hpp"
#include "src/resources/exe_resource_cursor.hpp"
#include "vosk-core/src/expected.hpp"

namespace vosk_client {

// R, G, B, A groups to B, G, R, A (bytes 0 and 2 swapped); a trailing partial group is dropped.
[[nodiscard]] std::vector<std::uint8_t> convert_cursor_pixels(std::span<const std::uint8_t> rgba);

struct ExeCursorGroup {
    std::uint32_t id = 0;
    ExeResourceCursor cursor;
};

// Every numbered cursor group of an executable's bytes, in resource-directory order.
[[nodiscard]] vosk_core::Result<std::vector<ExeCursorGroup>> read_exe_cursors(std::span<const std::uint8_t> bytes);

class ExeResourceLoader final : public engine::AssetLoader {
public:
    [[nodiscard]] std::vector<std::string> extensions() const override { return {"exe"}; }
    vosk_core::Result<void> load(std::span<const std::uint8_t> bytes, engine::LoadContext& context) const override;
};

} // namespace vosk_client
