/*
 * Runs start-up on a generated data tree and checks what the stage after the game data load leaves
 * in the world: the model loader, the specular texture, the damage digits spawner, one 3D camera
 * and the GUI fonts. Most tests change the device or the resources of a StartUpApp first, then
 * call update() when start-up should succeed or run() when it should stop with status 1. A missing
 * texture is tolerated and a missing model list is not. The last two tests replace the usual
 * source of GameData, first with nothing and then with a system of their own.
 */
#include "src/startup/load_common_game_data.hpp"

#include <gtest/gtest.h>

#include "engine/asset/asset_server.hpp"
#include "engine/gui/fonts.hpp"
#include "engine/render/camera_3d.hpp"
#include "src/model_loader/model_loader.hpp"
#include "src/resources/specular_texture.hpp"
#include "src/startup/game_data_loader.hpp"
#include "src/systems/combat/damage_digits_spawner.hpp"
#include "src/tests/app/start_up_app.hpp"

namespace vosk_client {
namespace {

using testing::StartUpApp;

// Counts by the 3D tag alone and asks for no other component besides the camera, so it also finds
// a camera that lacks the bloom or projection parts.
std::size_t camera_count(engine::World& world) {
    std::size_t count = 0;
    world.query<engine::Data<const engine::Camera&>, engine::With<engine::Camera3DTag>>().for_each(
        [&](const engine::Camera&) { ++count; });
    return count;
}

TEST(LoadCommonGameData, start_up_on_the_generated_tree_inserts_the_common_resources_sharing_game_data) {
    StartUpApp app;
    ASSERT_TRUE(app.update()) << app.failure()->full_text();
    const auto& world = app.world();
    const auto* data = world.resource<GameData>();
    const auto* specular = world.resource<SpecularTexture>();
    const auto* models = world.resource<ModelLoader>();
    ASSERT_TRUE(data && specular && models);
    EXPECT_NE(world.resource<DamageDigitsSpawner>(), nullptr);
    // One image, held strongly by both.
    EXPECT_TRUE(specular->texture.is_strong());
    // Equal ids mean both handles name the same asset; the trail texture on the next line must be
    // a different one.
    EXPECT_EQ(models->specular_texture.id(), specular->texture.id());
    EXPECT_NE(models->trail_texture.id(), specular->texture.id());
    // The model loader shares the databases and the filesystem instead of copying them.
    EXPECT_EQ(models->item_database, data->item_database);
    EXPECT_EQ(models->npc_database, data->npc_database);
    EXPECT_EQ(models->effect_database, data->effect_database);
    EXPECT_EQ(models->character_motion_database, data->character_motion_list);
    EXPECT_EQ(models->vfs, world.resource<VfsResource>()->vfs);
    EXPECT_FALSE(models->skeleton_male.bones.empty());
}

TEST(LoadCommonGameData, textures_missing_from_the_data_leave_their_assets_failed_and_start_up_goes_on) {
    StartUpApp app;
    // Both files have to go before the first update, which is when start-up asks for them.
    app.device->remove("ETC/SPECULAR_SPHEREMAP.DDS");
    app.device->remove("3DDATA/EFFECT/TRAIL.DDS");
    ASSERT_TRUE(app.update()) << app.failure()->full_text();
    const auto& server = *app.world().resource<engine::AssetServer>();
    const auto& models = *app.world().resource<ModelLoader>();
    // Start-up does not wait for the textures, so their state is polled over further frames until
    // both loads have failed.
    ASSERT_TRUE(app.run_until(
        [&](engine::TestApp&) {
            return server.load_state(models.trail_texture) == engine::LoadState::Failed &&
                   server.load_state(models.specular_texture) == engine::LoadState::Failed;
        },
        5));
    EXPECT_NE(app.world().resource<DamageDigitsSpawner>(), nullptr);
}

TEST(LoadCommonGameData, a_model_file_that_cannot_be_read_stops_the_app_before_anything_is_inserted) {
    StartUpApp app;
    app.device->remove("3DDATA/PAT/LIST_PAT.ZSC");
    // run() returns the exit status and the failure stays readable on the app, so the world can
    // still be inspected after the stop.
    EXPECT_EQ(app.run(), 1);
    ASSERT_TRUE(app.failure());
    const std::string text = app.failure()->full_text();
    // rfind with position 0 can match just at the start, so a result of 0 means the text begins
    // with this prefix. The file name then follows from the cause.
    EXPECT_EQ(text.rfind("Failed to create model loader: ", 0), 0u) << text;
    EXPECT_NE(text.find("3DDATA/PAT/LIST_PAT.ZSC"), std::string::npos) << text;
    // Game data from the stage before is in place; nothing of this stage is.
    EXPECT_NE(app.world().resource<GameData>(), nullptr);
    EXPECT_EQ(app.world().resource<SpecularTexture>(), nullptr);
    EXPECT_EQ(app.world().resource<ModelLoader>(), nullptr);
    EXPECT_EQ(app.world().resource<DamageDigitsSpawner>(), nullptr);
    EXPECT_EQ(camera_count(app.world()), 0u);
    // The context itself exists even though start-up failed; the missing key shows that the GUI
    // fonts were not installed.
    EXPECT_EQ(app.world().resource<engine::GuiContext>()->fonts().font_data.count("Ubuntu-M"), 0u);
}

TEST(LoadCommonGameData, spawns_exactly_one_3d_camera_without_hdr_and_with_the_bloom_settings) {
    StartUpApp app;
    ASSERT_TRUE(app.update());
    // One more frame after start-up, so the values below must also hold once the app is running
    // and not just when the camera is spawned.
    ASSERT_TRUE(app.step(0.1));
    std::size_t count = 0;
    app.world()
        .query<engine::Data<const engine::Camera&, const engine::Projection&, const engine::Transform&,
                            const engine::BloomSettings&>,
               engine::With<engine::Camera3DTag>>()
        .for_each([&](const engine::Camera& camera, const engine::Projection& projection,
                      const engine::Transform& transform, const engine::BloomSettings& bloom) {
            ++count;
            EXPECT_TRUE(camera.active);
            EXPECT_EQ(camera.order, 0);
            EXPECT_FALSE(camera.hdr);
            EXPECT_TRUE(camera.msaa_writeback);
            const auto* perspective = std::get_if<engine::PerspectiveProjection>(&projection.value);
            // Inside the lambda a failed ASSERT returns from the lambda alone, which is enough to
            // avoid the null dereferences below; the test itself goes on.
            ASSERT_NE(perspective, nullptr);
            // The value is a quarter of pi, that is 45 degrees in radians.
            EXPECT_FLOAT_EQ(perspective->fov_y, 0.78539816f);
            EXPECT_EQ(perspective->aspect, 1.0f);
            EXPECT_EQ(perspective->near, 0.1f);
            EXPECT_EQ(perspective->far, 1000.0f);
            EXPECT_EQ(transform, engine::Transform{});
            EXPECT_EQ(bloom.intensity, 0.15f);
            EXPECT_EQ(bloom.low_frequency_boost, 0.7f);
            EXPECT_EQ(bloom.low_frequency_boost_curvature, 0.95f);
            EXPECT_EQ(bloom.high_pass_frequency, 1.0f);
            EXPECT_EQ(bloom.prefilter_settings, engine::BloomPrefilterSettings{});
            EXPECT_EQ(bloom.composite_mode, engine::BloomCompositeMode::EnergyConserving);
        });
    // With no matching camera the lambda would not run and its checks would pass unseen, so the
    // count is needed. The second count uses the looser query, which rules out an extra camera
    // without bloom settings.
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(camera_count(app.world()), 1u);
}

TEST(LoadCommonGameData, gui_fonts_keep_every_default_and_put_the_gui_font_first_in_its_family) {
    StartUpApp app;
    ASSERT_TRUE(app.update());
    const auto& fonts = app.world().resource<engine::GuiContext>()->fonts();
    const auto defaults = engine::FontDefinitions::defaults();
    for (const auto& [key, data] : defaults.font_data) {
        EXPECT_EQ(fonts.font_data.count(key), 1u) << key;
    }
    for (const auto& [family, keys] : defaults.families) {
        const auto found = fonts.families.find(family);
        ASSERT_NE(found, fonts.families.end()) << family.name;
        // Compares the whole key list, so a font appended to a default family fails here just as a
        // lost one does.
        EXPECT_EQ(found->second, keys) << family.name;
    }
    ASSERT_EQ(fonts.font_data.count("Ubuntu-M"), 1u);
    EXPECT_FALSE(fonts.font_data.at("Ubuntu-M").bytes.empty());
    const auto family = fonts.families.find(engine::FontFamily::named("Ubuntu-M"));
    ASSERT_NE(family, fonts.families.end());
    ASSERT_FALSE(family->second.empty());
    EXPECT_EQ(family->second.front(), "Ubuntu-M");
    // The font can be built.
    EXPECT_NE(app.world().resource_mut<engine::GuiContext>()->font(engine::FontFamily::named("Ubuntu-M")), nullptr);
}

TEST(LoadCommonGameData, hangul_follows_both_text_families_unless_left_out) {
    const engine::FontDefinitions with = gui_fonts(true);
    // Depends on a font installed on the machine running the test. It is an ASSERT because the
    // family lists below cannot match without that font.
    ASSERT_EQ(with.font_data.count("NanumGothic"), 1u) << "fonts-nanum is installed";
    using Keys = std::vector<std::string>;
    // The position in the list matters: the Hangul font comes after the family's own font in both
    // text families, and the monospace family does not get it.
    EXPECT_EQ(with.families.at(engine::FontFamily::proportional()), (Keys{"DejaVuSans", "NanumGothic"}));
    EXPECT_EQ(with.families.at(engine::FontFamily::named("Ubuntu-M")), (Keys{"Ubuntu-M", "NanumGothic"}));
    EXPECT_EQ(with.families.at(engine::FontFamily::monospace()), Keys{"DejaVuSansMono"});
    EXPECT_EQ(gui_fonts(false).font_data.count("NanumGothic"), 0u);
}

TEST(LoadCommonGameData, without_a_game_data_loader_the_app_stops_naming_the_data_version) {
    // Passing false leaves the app without its own game data loader, so GameData would have to
    // come from elsewhere. Here nothing provides it, and the error must quote the configured
    // version.
    StartUpApp app(false);
    Config config;
    config.game.data_version = "custom";
    app.insert_resource(config);
    EXPECT_EQ(app.run(), 1);
    ASSERT_TRUE(app.failure());
    EXPECT_NE(app.failure()->full_text().find("custom"), std::string::npos) << app.failure()->full_text();
    EXPECT_EQ(app.world().resource<ModelLoader>(), nullptr);
    EXPECT_EQ(camera_count(app.world()), 0u);
}

// A loader of another edition, as a caller of the assembly may supply one.
engine::SystemResult supplied_loader(engine::Commands commands, engine::Read<VfsResource> vfs) {
    // A load error is returned from the system at this point, so GameData is inserted just when it
    // is complete.
    VOSK_TRY(GameData data, build_game_data_zarn(*vfs->vfs));
    commands.insert_resource(std::move(data));
    return {};
}

TEST(LoadCommonGameData, game_data_from_a_supplied_loader_lets_start_up_finish) {
    StartUpApp app(false);
    Config config;
    // The same version name that stops the app in the test above. The difference is the added
    // system, which shows that start-up depends on GameData being present and not on the name.
    config.game.data_version = "custom";
    app.insert_resource(config);
    app.add_systems(engine::Startup, engine::system<&supplied_loader>());
    ASSERT_TRUE(app.update()) << app.failure()->full_text();
    EXPECT_NE(app.world().resource<ModelLoader>(), nullptr);
    EXPECT_EQ(camera_count(app.world()), 1u);
}

} // namespace
} // namespace vosk_client
