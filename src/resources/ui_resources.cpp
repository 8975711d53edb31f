/*
 * Resolves sprites from the loaded sheets into something paintable. A lookup picks a sheet, then a
 * sprite record, then the texture that record names, and gives up with an empty result at the
 * first step that fails. Named lookups translate a module id through one of two tables, while
 * sheet lookups use the enumerator as the slot. Lookups only read the catalogue, so they can be
 * repeated each frame until a texture's size is settled.
 */
#include "src/resources/ui_resources.hpp"

#include "engine/gui/painter.hpp"

namespace vosk_client {

namespace {

constexpr std::size_t no_sheet = SIZE_MAX;

// MODULEID → sheet slot for sprite lookups.
constexpr std::array<std::size_t, 10> sprite_modules = {0, 2, no_sheet, 1, 3, 4, 5, 8, 9, 10};
// MODULEID → sheet slot for texture lookups: the clan sheets are not reached.
constexpr std::array<std::size_t, 10> image_modules = {0, 2, no_sheet, 1, 3, 4, 5, no_sheet, no_sheet, 10};

// Both pointers lead into the vectors of the sheet that was searched, so they last only while
// those vectors stay unchanged.
struct Found {
    const vosk_file_readers::TsiSprite* sprite;
    const UiTexture* texture;
};

// The module table is a parameter because sprite and texture lookups reach different sheets. For
// example, module 3 leads to slot 1, and module 7 leads to slot 8 for sprites but to nothing for
// textures.
std::optional<Found> find_sprite(const UiResources& resources, const std::array<std::size_t, 10>& modules,
                                 std::int32_t module_id, std::string_view name) {
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (module_id < 0 || static_cast<std::size_t>(module_id) >= modules.size()) {
        return std::nullopt;
    }
    const std::size_t slot = modules[static_cast<std::size_t>(module_id)];
    if (slot == no_sheet || !resources.sprite_sheets[slot]) {
        return std::nullopt;
    }
    const UiSpriteSheet& sheet = *resources.sprite_sheets[slot];
    if (!sheet.sprites_by_name) {
        return std::nullopt;
    }
    const auto it = sheet.sprites_by_name->ids.find(name);
    // The name file and the sheet are separate data, so an id found by name may still lie outside
    // the sprite list.
    if (it == sheet.sprites_by_name->ids.end() || it->second < 0 ||
        static_cast<std::size_t>(it->second) >= sheet.sprites.size()) {
        return std::nullopt;
    }
    const auto& sprite = sheet.sprites[static_cast<std::size_t>(it->second)];
    // The stored index is signed; a negative one names no texture.
    if (sprite.texture_id < 0 || static_cast<std::size_t>(sprite.texture_id) >= sheet.loaded_textures.size()) {
        return std::nullopt;
    }
    return Found{&sprite, &sheet.loaded_textures[static_cast<std::size_t>(sprite.texture_id)]};
}

// A sprite of a loaded, non-empty texture, in texture coordinates.
std::optional<UiSprite> ready_sprite(const vosk_file_readers::TsiSprite& s, const UiTexture& texture) {
    if (!texture.size) {
        return std::nullopt;
    }
    const auto [w, h] = *texture.size;
    // Written as a negated comparison so that NaN is refused along with zero and negative sizes,
    // before the divisions below.
    if (!(w > 0.0f) || !(h > 0.0f)) {
        return std::nullopt; // a texture that failed to load has no sprites
    }
    // The edges are inclusive pixels and the half moves each to its pixel's centre. On a texture
    // 256 wide, left 10 and right 19 give 10.5 / 256 to 19.5 / 256, while the width below is 19 -
    // 10 + 1 = 10.
    const engine::UvRect uv{{(static_cast<float>(s.left) + 0.5f) / w, (static_cast<float>(s.top) + 0.5f) / h},
                            {(static_cast<float>(s.right) + 0.5f) / w, (static_cast<float>(s.bottom) + 0.5f) / h}};
    // The width and height wrap in 32 bits as the sheet's integers do.
    const auto width =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(s.right) - static_cast<std::uint32_t>(s.left) + 1u);
    const auto height =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(s.bottom) - static_cast<std::uint32_t>(s.top) + 1u);
    return UiSprite{texture.texture_id, uv, static_cast<float>(width), static_cast<float>(height)};
}

} // namespace

std::optional<UiSprite> UiResources::get_sprite(std::int32_t module_id, std::string_view name) const {
    const auto found = find_sprite(*this, sprite_modules, module_id, name);
    return found ? ready_sprite(*found->sprite, *found->texture) : std::nullopt;
}

// The enumerator's value is the array slot, so the enum's order and the order in which the sheets
// are stored must agree.
std::optional<UiSprite> UiResources::get_sheet_sprite(UiSpriteSheetType type, std::size_t index) const {
    const auto& sheet = sprite_sheets[static_cast<std::size_t>(type)];
    if (!sheet || index >= sheet->sprites.size()) {
        return std::nullopt;
    }
    const auto& sprite = sheet->sprites[index];
    if (sprite.texture_id < 0 || static_cast<std::size_t>(sprite.texture_id) >= sheet->loaded_textures.size()) {
        return std::nullopt;
    }
    return ready_sprite(sprite, sheet->loaded_textures[static_cast<std::size_t>(sprite.texture_id)]);
}

std::optional<UiSprite> UiResources::get_sheet_image(UiSpriteSheetType type) const {
    const auto& sheet = sprite_sheets[static_cast<std::size_t>(type)];
    // Emptiness is tested before front(), which is undefined on an empty vector.
    if (!sheet || sheet->loaded_textures.empty() || !sheet->loaded_textures.front().size) {
        return std::nullopt;
    }
    const UiTexture& texture = sheet->loaded_textures.front();
    const auto [w, h] = *texture.size;
    if (!(w > 0.0f) || !(h > 0.0f)) {
        return std::nullopt;
    }
    return UiSprite{texture.texture_id, engine::UvRect{}, w, h};
}

// The size is not examined here, so a caller must check it before relying on the image. The
// pointer refers to the sheet's own record.
const UiTexture* UiResources::get_sprite_image(std::int32_t module_id, std::string_view name) const {
    const auto found = find_sprite(*this, image_modules, module_id, name);
    return found ? found->texture : nullptr;
}

void UiSprite::draw(engine::GuiContext& gui, engine::Vec2 pos) const {
    draw_stretched(gui, engine::Rect::from_min_size(pos, engine::Vec2(width, height)));
}

void UiSprite::draw_stretched(engine::GuiContext& gui, const engine::Rect& rect) const {
    engine::Painter(gui).image(texture_id, rect, uv, engine::Color32::white());
}

} // namespace vosk_client
