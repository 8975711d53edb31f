#pragma once

// Sprites of the sheets without a name list (status icons, NPC minimap icons), taken by their index
// in the sheet. Main thread, with `UiResources`.

#include <cstddef>
#include <optional>

#include "src/resources/ui_resources.hpp"
#include "src/resources/ui_sprite.hpp"

namespace vosk_client {

// The sprite at `index` of the sheet: its pixel size (right − left + 1, bottom − top + 1) and its
// texture rectangle ((pixel + 0.5) ÷ texture size). None when the sheet is missing, the index or the
// sprite's texture index is out of range, or the texture has not loaded (or loaded empty).
[[nodiscard]] std::optional<UiSprite> indexed_sprite(const UiResources& ui, UiSpriteSheetType sheet, std::size_t index);

// The single image of a sheet that is one picture (the minimap arrow): its whole texture at its
// pixel size; none while the texture has not loaded (or loaded empty).
[[nodiscard]] std::optional<UiSprite> single_image_sprite(const UiResources& ui, UiSpriteSheetType sheet);

} // namespace vosk_client
