// The whole HUD over the generated zone: the zone is drawn first (its own renderer), then the HUD
// app paints that picture behind every window and draws a scripted game state over it.

#include <chrono>
#include <cstdlib>

#include <gtest/gtest.h>
#include <imgui.h>

#include "engine/asset/asset_plugin.hpp"
#include "engine/render/components.hpp"
#include "src/components/item_drop.hpp"
#include "src/resources/selected_target.hpp"
#include "src/resources/vfs_resource.hpp"
#include "src/tests/render/generated_tree.hpp"
#include "src/tests/ui/hud/hud_test_world.hpp"
#include "src/tests/ui/window_test_app.hpp"
#include "src/zone_loader/current_zone.hpp"
#include "testing/render/zone_render_app.hpp"
#include "vosk-game-common/src/status_effects.hpp"

namespace vosk_client {
namespace {

using namespace std::chrono_literals;

// The zone is drawn at this size and painted back at the same size, so one picture pixel covers
// one screen pixel. The checks at the end of the scene test index both pictures by the same
// coordinates and rely on that.
constexpr std::uint32_t width = 1024;
constexpr std::uint32_t height = 768;
// Looking north over zone 1, as the renderer's own overview does.
const vosk_testing_render::ZoneCamera overview_camera{{5100.0f, 25.0f, -5000.0f}, {5150.0f, 5.0f, -5200.0f}, 1.0f};

// The zone's picture, painted behind every GUI window.
struct Backdrop {
    // A texture registered with the HUD app's own GUI, not the zone app's.
    engine::TextureId texture;
};

// The system is registered while the HUD app is being set up, but the resource arrives only after
// the app has loaded. The optional read lets the frames in between run without a picture.
void paint_backdrop(engine::Write<engine::GuiContext> gui, engine::MaybeRead<Backdrop> backdrop) {
    if (backdrop && gui->in_frame()) {
        // ImGui's free functions work on the current context, so this GUI is made current before
        // its background draw list is asked for.
        gui->activate();
        ImGui::GetBackgroundDrawList()->AddImage(engine::to_imgui_texture(backdrop->texture), ImVec2(0, 0),
                                                 ImVec2(static_cast<float>(width), static_cast<float>(height)));
    }
}

// What the HUD app takes from the drawn zone.
struct DrawnZone {
    // Four bytes a pixel, row after row with no padding. These are held by value, as the zone app
    // that drew them is gone once draw_zone() returns.
    std::vector<std::uint8_t> pixels;
    GameData game_data;
    ZoneLoaderAsset zone; // the parts the minimap reads
    // Taken from the zone list. The test stores the bytes below under this same path, so that the
    // HUD finds the picture where the game data says it is.
    std::string minimap_path;
    std::vector<std::uint8_t> minimap_bytes;
};

// Draws zone 1 once in its own app and takes out what the HUD needs. If the app can't be created
// or the zone can't be loaded, the result is empty and `error` holds the message; otherwise
// `error` is left as it was.
std::optional<DrawnZone> draw_zone(std::string& error) {
    auto created =
        vosk_testing_render::ZoneRenderApp::create(vosk_testing_sample_data::small_sample_filesystem(), width, height);
    if (!created) {
        error = created.error().message();
        return std::nullopt;
    }
    auto& zone_app = **created;
    if (auto loaded = zone_app.load_zone(1); !loaded) {
        error = loaded.error().message();
        return std::nullopt;
    }
    // The camera must be set before the single frame that follows, because pixels() is read right
    // after it.
    zone_app.set_camera(overview_camera);
    (void)zone_app.frame();
    DrawnZone out;
    out.pixels = zone_app.pixels();
    engine::World& w = zone_app.app().world();
    out.game_data = *w.resource<GameData>();
    const CurrentZone& current = *w.resource<CurrentZone>();
    const ZoneLoaderAsset& asset = *w.resource<engine::Assets<ZoneLoaderAsset>>()->get(current.handle);
    // The asset's parts are taken one by one, so the remaining fields of `out.zone` keep their
    // defaults.
    out.zone.zone_id = asset.zone_id;
    out.zone.zon.grid_per_patch = asset.zon.grid_per_patch;
    out.zone.zon.grid_size = asset.zon.grid_size;
    out.zone.npcs = asset.npcs;
    const auto* entry = out.game_data.zone_list->get_zone(current.id);
    out.minimap_path = std::string(entry->minimap_path->text());
    auto file = w.resource<VfsResource>()->vfs->open_file(out.minimap_path);
    // A minimap picture that can't be opened is not an error here: the bytes stay empty and the
    // zone is still returned.
    if (file) {
        out.minimap_bytes = std::move(*file).into_owned();
    }
    return out;
}

// The order matters: the game data must be in place before the app loads, the picture must be
// added to the loaded app before it can be registered, and the effects' expiry needs a frame time
// that exists only after the first frame.
TEST(HudPixels, the_whole_hud_over_the_generated_zone) {
    std::string error;
    auto zone = draw_zone(error);
    if (!zone) {
        // Skipping is allowed only on a machine outside CI that has no Mesa EGL. On CI, or with
        // the driver installed, the same failure fails the test, so a broken renderer can't pass
        // as a skip.
        if (std::getenv("CI") == nullptr && !testing::mesa_egl_installed()) {
            GTEST_SKIP() << "no EGL: " << error;
        }
        FAIL() << error;
    }
    // The zone's tables stay the base, since the zone list must match the drawn zone. Just the two
    // databases that the scripted state refers to are replaced.
    GameData data = zone->game_data;
    const GameData hud = test::hud_game_data();
    data.item_database = hud.item_database; // the scripted drop's item
    // The effect ids 1 and 2 given to the player below are Poison and Vitality in this database.
    data.status_effect_database = hud.status_effect_database;

    test::WindowTestApp app([&](engine::TestApp& a) {
        engine::init_asset<ZoneLoaderAsset>(a);
        a.insert_resource(std::move(data));
        a.add_systems(engine::Update, engine::system<&paint_backdrop>());
    });
    // Added before load(), under the path that the zone list names.
    app.device->add(zone->minimap_path, zone->minimap_bytes);
    app.load();

    engine::Image picture;
    picture.width = width;
    picture.height = height;
    picture.format = engine::ImageFormat::Rgba8Srgb;
    // The single mip holds 1024 × 768 × 4 = 3,145,728 bytes, the zone's pixels unchanged.
    picture.mips.emplace_back(zone->pixels.begin(), zone->pixels.end());
    auto picture_handle = app.world().resource_mut<engine::Assets<engine::Image>>()->add(std::move(picture));
    // From this insertion on, paint_backdrop() has something to draw.
    app.insert_resource(Backdrop{app.gui().register_texture(std::move(picture_handle))});

    // The scene's camera, for the drop's label and the minimap's arrow.
    const engine::Vec3 forward = glm::normalize(overview_camera.look_at - overview_camera.position);
    // The field of view and aspect ratio repeat those of the drawn picture, so that a label
    // projected from the world lands on the matching place in the backdrop.
    engine::Projection projection{
        engine::PerspectiveProjection{overview_camera.fov_y, 1024.0f / 768.0f, 0.1f, 5000.0f}};
    (void)app.world().spawn(engine::Camera3DTag{}, projection,
                            engine::GlobalTransform(engine::Transform{overview_camera.position,
                                                                      glm::quatLookAtRH(forward, engine::Vec3(0, 1, 0)),
                                                                      engine::Vec3(1.0f)}));
    // Close to the line of sight: at z = -5110 the camera's axis passes x = 5127.5 and y = 14, so
    // the drop lies slightly to the side of it and 8 below.
    const engine::Vec3 drop_at{5130.0f, 6.0f, -5110.0f};
    (void)app.world().spawn(ItemDrop{vosk_game_common::DroppedItem{vosk_game_common::Item{
                                vosk_game_common::StackableItem{{vosk_data::ItemType::Material, 1}, 20}}}},
                            engine::GlobalTransform(engine::Transform::from_translation(drop_at)));
    (void)app.world().spawn(
        ItemDrop{vosk_game_common::DroppedItem{vosk_game_common::Money{1500}}},
        engine::GlobalTransform(engine::Transform::from_translation(drop_at + engine::Vec3{-6.0f, 0.0f, -8.0f})));

    // The player stands where the camera looks from; a monster is the selected target.
    const engine::Entity player = test::spawn_hud_player(
        app.world(), test::HudCharacter{.hp = 700, .max_hp = 1000, .mp = 30, .max_mp = 80, .xp = 0},
        overview_camera.position.x * 100.0f, -overview_camera.position.z * 100.0f);
    const engine::Entity monster =
        test::spawn_hud_monster(app.world(), test::HudCharacter{.name = "Jelly Bean", .hp = 60, .max_hp = 100});
    app.world().resource_mut<SelectedTarget>()->selected_entity = monster;
    app.frame(); // the frame clock starts
    // The expiry below is an instant on this clock, which is why it is read after a frame has run.
    const auto now = app.world().resource<engine::Time>()->frame_instant();
    auto& effects = *app.world().get_mut<vosk_game_common::StatusEffects>(player);
    const auto poisoned = static_cast<std::size_t>(vosk_data::StatusEffectType::Poisoned);
    const auto vitality = static_cast<std::size_t>(vosk_data::StatusEffectType::IncreaseMaxHp);
    // Both arrays are indexed by effect type, while the stored id names the database record.
    // Vitality is given no expiry time, so the bar is shown one effect with a time and one
    // without.
    effects.active[vitality] = vosk_game_common::ActiveStatusEffect{vosk_data::StatusEffectId(2)};
    effects.active[poisoned] = vosk_game_common::ActiveStatusEffect{vosk_data::StatusEffectId(1)};
    effects.expire_times[poisoned] = now + 12900ms;

    // The zone app's handle belongs to another world's assets. The HUD app therefore gets an asset
    // of its own, built from the copied parts, with a new handle.
    ZoneLoaderAsset zone_asset;
    zone_asset.zone_id = zone->zone.zone_id;
    zone_asset.zon = zone->zone.zon;
    zone_asset.npcs = zone->zone.npcs;
    auto zone_handle = app.world().resource_mut<engine::Assets<ZoneLoaderAsset>>()->add(std::move(zone_asset));
    app.insert_resource(CurrentZone{zone->zone.zone_id, std::move(zone_handle)});
    app.frames(4);
    app.move({260.0f, 50.0f}); // over the first status icon: its tooltip
    app.frames(2);

    const auto pixels = app.draw_png("hud_over_generated_zone");
    ASSERT_TRUE(pixels) << pixels.error().message();
    // The red, green and blue of a zone pixel; alpha is left out. For (512, 700) the index is (700
    // × 1024 + 512) × 4 = 2,869,248.
    const auto zone_at = [&](std::uint32_t x, std::uint32_t y) {
        const std::size_t i = (std::size_t{y} * width + x) * 4;
        return std::array<int, 3>{zone->pixels[i], zone->pixels[i + 1], zone->pixels[i + 2]};
    };
    EXPECT_EQ(pixels->at({512.0f, 700.0f}), zone_at(512, 700)) << "the zone shows where no window stands";
    EXPECT_NE(pixels->at({415.0f, 5.0f}), zone_at(415, 5)) << "the target frame";
    // A width above zero shows that the window was laid out; its contents are not checked here.
    EXPECT_GT(app.window_rect("Player Info").width(), 0.0f);
    EXPECT_GT(app.window_rect("Minimap").width(), 0.0f);
    EXPECT_GT(app.window_rect("Player Status Effects").width(), 0.0f);
}

} // namespace
} // namespace vosk_client
