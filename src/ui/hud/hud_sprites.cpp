/*
 * Looks up a sheet, then a texture in it, and turns pixel edges into a drawable `UiSprite`. A
 * missing link on that path gives none, so a caller can keep asking while textures are still
 * loading.
 */
#include "src/ui/hud/hud_sprites.hpp"

namespace vosk_client {

namespace {

const UiSpriteSheet* sheet_of(const UiResources& ui, UiSpriteSheetType sheet) {
    const auto& entry = ui.sprite_sheets[static_cast<std::size_t>(sheet)];
    // The pointer aims into `ui` and is good only as long as that sheet stays in place.
    return entry ? &*entry : nullptr;
}

std::optional<std::pair<float, float>> loaded_size(const UiTexture& texture) {
    // The negated comparisons refuse a NaN size along with zero and negative ones;
    // `indexed_sprite` divides by the result.
    if (!texture.size || !(texture.size->first > 0.0f) || !(texture.size->second > 0.0f)) {
        return std::nullopt;
    }
    return texture.size;
}

// (last − first + 1), wrapping in 32 bits as the sheet's integers do, like the UI sheets' named
// sprites: a damaged sheet's edges may span the whole integer range.
float inclusive_extent(std::int32_t first, std::int32_t last) {
    // Edges 0 and 39 give 40. The unsigned arithmetic wraps where signed overflow would be
    // undefined.
    return static_cast<float>(
        static_cast<std::int32_t>(static_cast<std::uint32_t>(last) - static_cast<std::uint32_t>(first) + 1u));
}

} // namespace

std::optional<UiSprite> indexed_sprite(const UiResources& ui, UiSpriteSheetType sheet, std::size_t index) {
    const UiSpriteSheet* s = sheet_of(ui, sheet);
    if (s == nullptr || index >= s->sprites.size()) {
        return std::nullopt;
    }
    const auto& sprite = s->sprites[index];
    const auto texture_index = static_cast<std::size_t>(sprite.texture_id);
    if (sprite.texture_id < 0 || texture_index >= s->loaded_textures.size()) {
        return std::nullopt;
    }
    const UiTexture& texture = s->loaded_textures[texture_index];
    const auto size = loaded_size(texture);
    if (!size) {
        return std::nullopt;
    }
    const auto [w, h] = *size;
    // Both edges aim at pixel centres, so filtering does not pull in the neighbours: in a texture
    // 256 wide, edges 0 and 39 become 0.5 / 256 and 39.5 / 256.
    const engine::UvRect uv{
        {(static_cast<float>(sprite.left) + 0.5f) / w, (static_cast<float>(sprite.top) + 0.5f) / h},
        {(static_cast<float>(sprite.right) + 0.5f) / w, (static_cast<float>(sprite.bottom) + 0.5f) / h}};
    return UiSprite{texture.texture_id, uv, inclusive_extent(sprite.left, sprite.right),
                    inclusive_extent(sprite.top, sprite.bottom)};
}

std::optional<UiSprite> single_image_sprite(const UiResources& ui, UiSpriteSheetType sheet) {
    const UiSpriteSheet* s = sheet_of(ui, sheet);
    if (s == nullptr || s->loaded_textures.empty()) {
        return std::nullopt;
    }
    const UiTexture& texture = s->loaded_textures.front();
    const auto size = loaded_size(texture);
    if (!size) {
        return std::nullopt;
    }
    return UiSprite{texture.texture_id, engine::UvRect{}, size->first, size->second};
}

} // namespace vosk_client
