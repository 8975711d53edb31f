/*
 * Checks how a sprite name becomes a texture, a uv rectangle and a size, and how the catalogue
 * behind those lookups is loaded. The first tests fill UiResources by hand and run no app; the
 * middle ones run an app over files in memory, some missing on purpose, until the catalogue
 * reports itself loaded. A texture's size carries its state: none while it is pending, 0 by 0 when
 * it failed, and its real size otherwise. Callers name a module, which is not the same number as
 * the slot in sprite_sheets.
 */
#include "src/resources/ui_resources.hpp"

#include <limits>

#include <gtest/gtest.h>

#include "src/tests/ui/ui_test_app.hpp"
#include "testing/files/cursor_executable_writer.hpp"
#include "testing/files/id_writer.hpp"
#include "testing/files/png_writer.hpp"
#include "testing/files/tga_writer.hpp"
#include "testing/files/tsi_writer.hpp"
#include "testing/sample_data/sample_data.hpp"

namespace vosk_client {
namespace {

using vosk_file_readers::IdFile;
using vosk_file_readers::TsiFile;
using vosk_file_readers::TsiSprite;
using vosk_testing_files::Bytes;

// A sheet with name list: texture 0 is 256 x 256; texture 1 has no size yet.
UiSpriteSheet named_sheet() {
    UiSpriteSheet sheet;
    // The numbers are left, top, right and bottom, both ends included, then the texture index.
    // With two textures in the sheet, the indices 7 and -1 point at nothing.
    sheet.sprites = {TsiSprite{"CORNER", 0, 0, 31, 31, 0}, TsiSprite{"LATE", 2, 4, 5, 9, 1},
                     TsiSprite{"NO_TEXTURE", 0, 0, 1, 1, 7}, TsiSprite{"NEGATIVE_TEXTURE", 0, 0, 1, 1, -1}};
    sheet.loaded_textures = {UiTexture{{}, engine::TextureId{11}, std::pair{256.0f, 256.0f}},
                             UiTexture{{}, engine::TextureId{12}, std::nullopt}};
    sheet.sprites_by_name = IdFile{};
    // The sheet has four sprites, so BEYOND names the first index past the end and NEGATIVE one
    // before the start.
    sheet.sprites_by_name->ids = {{"CORNER", 0},           {"LATE", 1},   {"NO_TEXTURE", 2},
                                  {"NEGATIVE_TEXTURE", 3}, {"BEYOND", 4}, {"NEGATIVE", -1}};
    return sheet;
}

// Modules 0, 3, 1, 7 and 9 live in slots 0, 1, 2, 8 and 10. The slots left empty serve the lookups
// that must find nothing.
UiResources catalogue() {
    UiResources ui;
    ui.sprite_sheets[0] = named_sheet(); // module 0
    ui.sprite_sheets[1] = named_sheet(); // module 3
    ui.sprite_sheets[2] = named_sheet(); // module 1: the item sheet, without names
    ui.sprite_sheets[2]->sprites_by_name.reset();
    ui.sprite_sheets[8] = named_sheet();  // module 7: sprites yes, image no
    ui.sprite_sheets[10] = named_sheet(); // module 9
    return ui;
}

TEST(UiResources, a_sprite_resolves_to_its_texture_rectangle_and_size) {
    const UiResources ui = catalogue();
    for (const int module : {0, 3, 7, 9}) {
        const auto sprite = ui.get_sprite(module, "CORNER");
        ASSERT_TRUE(sprite) << module;
        EXPECT_EQ(sprite->texture_id, engine::TextureId{11});
        // The rectangle runs between texel centres: 0.5 / 256 = 0.001953125 and 31.5 / 256 =
        // 0.123046875. The size still counts both edge texels, 31 - 0 + 1 = 32.
        EXPECT_EQ(sprite->uv, (engine::UvRect{{0.001953125f, 0.001953125f}, {0.123046875f, 0.123046875f}}));
        EXPECT_EQ(sprite->width, 32.0f);
        EXPECT_EQ(sprite->height, 32.0f);
    }
}

TEST(UiResources, lookups_that_find_nothing) {
    UiResources ui = catalogue();
    // Each row breaks a different step of the lookup, from the module through the name and the
    // sprite index to the texture, and each must give no sprite rather than read out of range.
    const std::vector<std::tuple<int, const char*, const char*>> none = {
        {2, "CORNER", "module 2 has no sheet"},
        {10, "CORNER", "module 10 has no sheet"},
        {-1, "CORNER", "negative module"},
        {1, "CORNER", "the item sheet has no name list"},
        {4, "CORNER", "the skill-icon slot is empty"},
        {0, "corner", "names match case-sensitively"},
        {0, "BEYOND", "index beyond the sprites"},
        {0, "NEGATIVE", "negative index"},
        {0, "NO_TEXTURE", "texture index beyond the textures"},
        {0, "NEGATIVE_TEXTURE", "negative texture index"},
        {0, "LATE", "texture not loaded yet"},
    };
    for (const auto& [module, name, why] : none) {
        EXPECT_FALSE(ui.get_sprite(module, name)) << why;
    }
    // The image record is there before its image has loaded, but not for the clan sheets.
    EXPECT_EQ(ui.get_sprite_image(0, "LATE"), &ui.sprite_sheets[0]->loaded_textures[1]);
    EXPECT_EQ(ui.get_sprite_image(7, "CORNER"), nullptr);
    EXPECT_EQ(ui.get_sprite_image(2, "CORNER"), nullptr);

    // Once the size is known the same name resolves. The sprite's size comes from its own edges, 5
    // - 2 + 1 = 4 and 9 - 4 + 1 = 6, and not from the texture's 16 by 32.
    ui.sprite_sheets[0]->loaded_textures[1].size = std::pair{16.0f, 32.0f};
    const auto late = ui.get_sprite(0, "LATE");
    ASSERT_TRUE(late);
    EXPECT_EQ(late->width, 4.0f);
    EXPECT_EQ(late->height, 6.0f);
    // Zero means the load failed; dividing the edges by it would give no usable uv.
    ui.sprite_sheets[0]->loaded_textures[1].size = std::pair{0.0f, 0.0f};
    EXPECT_FALSE(ui.get_sprite(0, "LATE")) << "a texture that failed to load gives no sprite";
}

// Four bytes for each pixel, all 128; the tests look at sizes and never at colours.
Bytes rgba(std::uint32_t w, std::uint32_t h) {
    return Bytes(std::size_t{w} * h * 4, 128);
}

// UI.TSI with its names and two textures (one missing), ITEM1.TSI, the minimap arrow and an
// executable with two of the twelve cursors. Everything else is missing.
void fill_small_tree(vosk_testing_files::MemoryDevice& device) {
    TsiFile ui;
    // The second texture is listed here but never added to the device, so LOST has a valid entry
    // whose image cannot load.
    ui.textures = {{"UI1.PNG"}, {"GONE.PNG"}};
    ui.sprites = {TsiSprite{"FRAME", 0, 0, 31, 15, 0}, TsiSprite{"LOST", 0, 0, 3, 3, 1}};
    IdFile names;
    names.ids = {{"FRAME", 0}, {"LOST", 1}};
    TsiFile items;
    items.textures = {{"ITEM.PNG"}};
    items.sprites = {TsiSprite{"", 0, 0, 39, 39, 0}};
    device.add("3DDATA/CONTROL/RES/UI.TSI", vosk_testing_files::write_tsi(ui));
    device.add("3DDATA/CONTROL/XML/UI_STRID.ID", vosk_testing_files::write_id(names));
    device.add("3DDATA/CONTROL/RES/UI1.PNG", vosk_testing_files::write_png(64, 32, rgba(64, 32)));
    device.add("3DDATA/CONTROL/RES/ITEM1.TSI", vosk_testing_files::write_tsi(items));
    device.add("3DDATA/CONTROL/RES/ITEM.PNG", vosk_testing_files::write_png(40, 40, rgba(40, 40)));
    device.add("3DDATA/CONTROL/RES/EXUI.TSI", vosk_testing_files::write_tsi(items)); // its name list is missing
    device.add("3DDATA/CONTROL/RES/MINIMAP_ARROW.TGA",
               vosk_testing_files::write_tga({.width = 8, .height = 4, .pixels = rgba(8, 4)}));
    // The first cursor is 32 by 32 with its hotspot at (5, 3), the values the default cursor is
    // checked for later.
    device.add("drell.exe", vosk_testing_files::write_cursor_executable(
                                {{196, 1, 32, 32, 5, 3, rgba(32, 32)}, {197, 2, 16, 16, 8, 8, rgba(16, 16)}}));
}

TEST(UiResources, the_catalogue_settles_every_texture_and_cursor_then_turns_loaded) {
    testing::UiTestApp app;
    fill_small_tree(*app.device);
    // One step is enough for the catalogue to exist; its textures and cursors may settle in later
    // ones.
    ASSERT_TRUE(app.step(0.016));
    ASSERT_NE(app.ui(), nullptr);
    EXPECT_NE(app.world().resource<UiRequestedCursor>(), nullptr);
    EXPECT_EQ(app.ui()->dialog_files.size(), 54u);
    // The named field and the entry in the map refer to the same asset, so a dialog reached either
    // way is one and the same.
    EXPECT_EQ(app.ui()->dialog_inventory.id(), app.ui()->dialog_files.at("DLGITEM.XML").id());
    // Missing files must not hold this up: a failed texture counts as settled, or the flag would
    // never turn true here.
    ASSERT_TRUE(app.run_until([](engine::TestApp& a) { return a.world().resource<UiResources>()->loaded; }, 10));

    const UiResources& ui = *app.ui();
    const auto frame = ui.get_sprite(0, "FRAME");
    ASSERT_TRUE(frame);
    // The texture is 64 by 32, so x is divided by 64 and y by 32, again from texel centre to texel
    // centre.
    EXPECT_EQ(frame->uv, (engine::UvRect{{0.5f / 64.0f, 0.5f / 32.0f}, {31.5f / 64.0f, 15.5f / 32.0f}}));
    EXPECT_EQ(frame->width, 32.0f);
    EXPECT_EQ(frame->height, 16.0f);
    EXPECT_FALSE(ui.get_sprite(0, "LOST")) << "its texture failed to load";
    EXPECT_EQ(ui.sprite_sheets[0]->loaded_textures[1].size, (std::pair{0.0f, 0.0f}));
    EXPECT_FALSE(ui.sprite_sheets[1]) << "a sheet without its name list is not kept";
    EXPECT_TRUE(ui.sprite_sheets[2]);
    EXPECT_FALSE(ui.sprite_sheets[3]);
    // Unlike a sheet without its name list, a slot whose only image is missing is kept, with a
    // texture of size 0 by 0.
    EXPECT_EQ(ui.sprite_sheets[6]->loaded_textures[0].size, (std::pair{0.0f, 0.0f})) << "SOKET.DDS is missing";
    EXPECT_EQ(ui.sprite_sheets[7]->loaded_textures[0].size, (std::pair{8.0f, 4.0f}));
    EXPECT_TRUE(app.logs().contains("Error loading ui resource: "));

    // std::get throws if the cursor fell back to a system one, so this line also checks that the
    // image was found.
    const auto& normal = std::get<engine::CustomCursor>(*ui.cursor(UiCursorType::Default).cursor);
    EXPECT_EQ(normal.width, 32u);
    EXPECT_EQ(normal.hotspot_x, 5u);
    EXPECT_EQ(normal.hotspot_y, 3u);
    EXPECT_TRUE(std::holds_alternative<engine::CustomCursor>(*ui.cursor(UiCursorType::CameraRotate).cursor));
    // The executable lacks this cursor, and it alone falls back to the arrow; the ones found keep
    // their images.
    EXPECT_EQ(*ui.cursor(UiCursorType::Attack).cursor, engine::CursorIcon(engine::SystemCursorIcon::Arrow));
}

TEST(UiResources, without_the_executable_every_cursor_is_the_system_arrow) {
    testing::UiTestApp app;
    fill_small_tree(*app.device);
    // Removed before the first step, so the loader never sees the file. The catalogue must still
    // turn loaded.
    app.device->remove("drell.exe");
    ASSERT_TRUE(app.run_until([](engine::TestApp& a) { return a.world().resource<UiResources>()->loaded; }, 10));
    for (const UiCursor& cursor : app.ui()->cursors) {
        EXPECT_EQ(*cursor.cursor, engine::CursorIcon(engine::SystemCursorIcon::Arrow));
    }
}

} // namespace
} // namespace vosk_client

namespace vosk_client {
namespace {

TEST(UiResources, the_generated_data_completes_the_catalogue_and_every_named_sprite_resolves) {
    testing::UiTestApp app;
    vosk_testing_sample_data::add_to_device(
        vosk_testing_sample_data::build_sample_data(vosk_testing_sample_data::SampleSize::Small), *app.device);
    ASSERT_TRUE(app.run_until([](engine::TestApp& a) { return a.world().resource<UiResources>()->loaded; }, 10));
    const UiResources& ui = *app.ui();
    for (std::size_t slot = 0; slot < ui_sprite_sheet_count; ++slot) {
        ASSERT_TRUE(ui.sprite_sheets[slot]) << slot;
        for (const UiTexture& texture : ui.sprite_sheets[slot]->loaded_textures) {
            // Reading the size is allowed because a loaded catalogue has settled each texture; a
            // failed one would be 0 wide.
            EXPECT_GT(texture.size->first, 0.0f) << "slot " << slot << " has a texture that did not load";
        }
    }
    for (const UiCursor& cursor : ui.cursors) {
        EXPECT_TRUE(std::holds_alternative<engine::CustomCursor>(*cursor.cursor));
    }
    std::size_t resolved = 0;
    // Module and slot in pairs, for two of the sheets that have name lists; the lookup takes the
    // module and the direct access the slot.
    for (const auto& [module, slot] : {std::pair{0, 0u}, std::pair{3, 1u}}) {
        const UiSpriteSheet& sheet = *ui.sprite_sheets[slot];
        for (const auto& [name, index] : sheet.sprites_by_name->ids) {
            const auto sprite = ui.get_sprite(module, name);
            ASSERT_TRUE(sprite) << name;
            const TsiSprite& s = sheet.sprites.at(static_cast<std::size_t>(index));
            const auto [w, h] = *sheet.loaded_textures.at(static_cast<std::size_t>(s.texture_id)).size;
            EXPECT_EQ(sprite->texture_id, sheet.loaded_textures[static_cast<std::size_t>(s.texture_id)].texture_id);
            // Multiplying by the texture's size turns the uv back into texels, which must be the
            // sprite's edge plus one half.
            EXPECT_EQ(sprite->uv.min.x * w, static_cast<float>(s.left) + 0.5f) << name;
            EXPECT_EQ(sprite->uv.max.y * h, static_cast<float>(s.bottom) + 0.5f) << name;
            EXPECT_EQ(sprite->width, static_cast<float>(s.right - s.left + 1)) << name;
            ++resolved;
        }
    }
    // Keeps the test from passing on empty name lists, where the loop above would check nothing.
    EXPECT_GT(resolved, 40u);
}

constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t highest = std::numeric_limits<std::int32_t>::max();

// The status-icon sheet over one 64 × 64 texture.
UiResources status_icons(std::vector<TsiSprite> sprites) {
    // Sprites of this sheet are looked up by sheet type and index, so it needs no name list.
    UiResources ui;
    UiSpriteSheet sheet;
    sheet.sprites = std::move(sprites);
    sheet.loaded_textures = {UiTexture{{}, engine::TextureId{5}, std::pair{64.0f, 64.0f}}};
    ui.sprite_sheets[static_cast<std::size_t>(UiSpriteSheetType::StateIcon)] = std::move(sheet);
    return ui;
}

// A sheet's edges are inclusive, and the sizes of rectangles a damaged sheet spans across the
// whole integer range wrap in 32 bits, as the named sprites of the UI sheets do.
TEST(UiResources, a_sheet_sprite_is_its_inclusive_rectangle_even_across_the_integer_range) {
    const UiResources ui =
        status_icons({TsiSprite{"ICON", 4, 8, 23, 27, 0}, TsiSprite{"WIDE", lowest, 0, highest, 0, 0},
                      TsiSprite{"TALL", 0, -2, 0, highest, 0}});
    const auto icon = ui.get_sheet_sprite(UiSpriteSheetType::StateIcon, 0);
    ASSERT_TRUE(icon);
    // Both edges count: 23 - 4 + 1 = 20 across and 27 - 8 + 1 = 20 down.
    EXPECT_EQ(icon->width, 20.0f);
    EXPECT_EQ(icon->height, 20.0f);
    EXPECT_FLOAT_EQ(icon->uv.min.x, 4.5f / 64.0f);
    EXPECT_FLOAT_EQ(icon->uv.max.y, 27.5f / 64.0f);

    const auto wide = ui.get_sheet_sprite(UiSpriteSheetType::StateIcon, 1);
    ASSERT_TRUE(wide);
    // The count from the lowest to the highest integer is 2^32, which is 0 in 32 bits. The lookup
    // still returns a sprite, so callers can meet one without width.
    EXPECT_EQ(wide->width, 0.0f) << "2^32 wraps to 0";
    const auto tall = ui.get_sheet_sprite(UiSpriteSheetType::StateIcon, 2);
    ASSERT_TRUE(tall);
    // The edges -2 and 2^31 - 1 give 2^31 - 1 + 2 + 1 = 2^31 + 2, which wraps to -2^31 + 2. A
    // height can therefore be negative.
    EXPECT_EQ(tall->height, static_cast<float>(lowest + 2)) << "2^31 + 2 wraps below 0";
    // The sheet holds three sprites, so 3 is the first index past its end.
    EXPECT_FALSE(ui.get_sheet_sprite(UiSpriteSheetType::StateIcon, 3)) << "past the sheet";
}

} // namespace
} // namespace vosk_client
