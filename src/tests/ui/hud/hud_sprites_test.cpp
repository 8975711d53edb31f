#include "src/ui/hud/hud_sprites.hpp"

#include <limits>

#include <gtest/gtest.h>

namespace vosk_client {
namespace {

using vosk_file_readers::TsiSprite;

constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t highest = std::numeric_limits<std::int32_t>::max();

// The status-icon sheet over one 64 × 64 texture.
UiResources status_icons(std::vector<TsiSprite> sprites) {
    UiResources ui;
    UiSpriteSheet sheet;
    sheet.sprites = std::move(sprites);
    sheet.loaded_textures = {UiTexture{{}, engine::TextureId{5}, std::pair{64.0f, 64.0f}}};
    ui.sprite_sheets[static_cast<std::size_t>(UiSpriteSheetType::StateIcon)] = std::move(sheet);
    return ui;
}

// A sheet's edges are inclusive, and the sizes of rectangles a damaged sheet spans across the
// whole integer range wrap in 32 bits, as the named sprites of the UI sheets do.
TEST(HudSprites, an_indexed_sprite_is_its_inclusive_rectangle_even_across_the_integer_range) {
    const UiResources ui =
        status_icons({TsiSprite{"ICON", 4, 8, 23, 27, 0}, TsiSprite{"WIDE", lowest, 0, highest, 0, 0},
                      TsiSprite{"TALL", 0, -2, 0, highest, 0}});
    const auto icon = indexed_sprite(ui, UiSpriteSheetType::StateIcon, 0);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->width, 20.0f);
    EXPECT_EQ(icon->height, 20.0f);
    EXPECT_FLOAT_EQ(icon->uv.min.x, 4.5f / 64.0f);
    EXPECT_FLOAT_EQ(icon->uv.max.y, 27.5f / 64.0f);

    const auto wide = indexed_sprite(ui, UiSpriteSheetType::StateIcon, 1);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->width, 0.0f) << "2^32 wraps to 0";
    const auto tall = indexed_sprite(ui, UiSpriteSheetType::StateIcon, 2);
    ASSERT_TRUE(tall);
    EXPECT_EQ(tall->height, static_cast<float>(lowest + 2)) << "2^31 + 2 wraps below 0";
    EXPECT_FALSE(indexed_sprite(ui, UiSpriteSheetType::StateIcon, 3)) << "past the sheet";
}

} // namespace
} // namespace vosk_client
