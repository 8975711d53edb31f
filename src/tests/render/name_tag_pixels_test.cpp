#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/app/system_config.hpp"
#include "src/systems/name_tags/name_tag_system.hpp"
#include "src/systems/name_tags/name_tag_update_systems.hpp"
#include "src/systems/name_tags/name_tag_visibility_system.hpp"
#include "src/tests/render/render_test_app.hpp"
#include "src/tests/systems/name_tags/name_tag_fixture.hpp"
#include "testing/files/png_writer.hpp"

namespace vosk_client {
namespace {

namespace vgc = vosk_game_common;

constexpr std::uint32_t view_width = 240;
constexpr std::uint32_t view_height = 120;

struct Region {
    std::uint32_t left, top, right, bottom; // read-back rows: 0 is the top of the view
};

// Pixels of `p` in `r` within `tolerance` of the colour on every channel.
int count(const std::vector<std::uint8_t>& p, Region r, testing::Rgba c, int tolerance) {
    int n = 0;
    for (std::uint32_t y = r.top; y < r.bottom; ++y) {
        for (std::uint32_t x = r.left; x < r.right; ++x) {
            const std::uint8_t* q = p.data() + (std::size_t{y} * view_width + x) * 4;
            n += std::abs(q[0] - c.r) <= tolerance && std::abs(q[1] - c.g) <= tolerance &&
                 std::abs(q[2] - c.b) <= tolerance;
        }
    }
    return n;
}

// The widest run of a colour on one row of a region.
int widest_run(const std::vector<std::uint8_t>& p, Region r, testing::Rgba c, int tolerance) {
    int best = 0;
    for (std::uint32_t y = r.top; y < r.bottom; ++y) {
        int run = 0;
        for (std::uint32_t x = r.left; x < r.right; ++x) {
            const std::uint8_t* q = p.data() + (std::size_t{y} * view_width + x) * 4;
            const bool hit = std::abs(q[0] - c.r) <= tolerance && std::abs(q[1] - c.g) <= tolerance &&
                             std::abs(q[2] - c.b) <= tolerance;
            run = hit ? run + 1 : 0;
            best = std::max(best, run);
        }
    }
    return best;
}

// A player, a selected monster at half health and a titled NPC side by side, drawn through the
// world UI pass once their tags exist.
TEST(NameTagPixels, player_monster_and_npc_tags_with_the_selected_monster_in_full) {
    engine::TestApp app;
    app.add_plugin(engine::AssetPlugin{});
    app.add_plugin(engine::TransformPlugin{});
    app.add_plugin(engine::VisibilityPlugin{});
    engine::RenderPlugin render;
    render.context = [] { return engine::gpu::create_surfaceless_context(); };
    render.settings = engine::Renderer::Settings{view_width, view_height, 1, 256};
    app.add_plugin(std::move(render));
    app.add_plugin(VoskRenderPlugin{});
    testing::add_name_tag_world(app);
    using engine::system;
    app.add_systems(engine::Update, system<&name_tag_system>());
    app.add_systems(engine::Update, system<&name_tag_update_color_system>().after(&name_tag_system));
    app.add_systems(engine::Update, system<&name_tag_update_healthbar_system>().after(&name_tag_system));
    app.add_systems(engine::Update, system<&name_tag_visibility_system>().after(&name_tag_system));
    app.finish();
    if (app.failure()) {
        if (std::getenv("CI") == nullptr && !testing::mesa_egl_installed()) {
            GTEST_SKIP() << "no EGL (Mesa is not installed): " << app.failure()->message();
        }
        FAIL() << "no OpenGL 4.5 device through EGL surfaceless: " << app.failure()->message();
    }
    engine::World& w = app.world();
    *w.resource_mut<ZoneLighting>() = testing::neutral_lighting();
    w.insert_resource(engine::ClearColor::from_srgb(0.25f, 0.35f, 0.5f, 1.0f));
    engine::Projection projection;
    projection.value = engine::PerspectiveProjection{1.5707964f, float(view_width) / float(view_height), 0.1f, 2000.0f};
    w.spawn(engine::Camera{}, engine::Camera3DTag{}, projection, engine::Transform::from_xyz(0, 1.8f, 5),
            engine::GlobalTransform{});

    testing::NameTagOwner hero{"Hero", ClientEntityType::Character, 1, 2, 10};
    hero.position = engine::Vec3(-6.5f, 0, 0);
    const engine::Entity player = testing::spawn_name_tag_owner(w, hero);
    w.insert(player, PlayerCharacter{});
    testing::NameTagOwner jelly{"Jelly", ClientEntityType::Monster, 2, 100, 12, true};
    jelly.hp = 50;
    const engine::Entity monster = testing::spawn_name_tag_owner(w, jelly);
    testing::NameTagOwner smith{"[Smith] Bran", ClientEntityType::Npc, 3, 1, 30, true};
    smith.position = engine::Vec3(6.5f, 0, 0);
    testing::spawn_name_tag_owner(w, smith);
    w.resource_mut<SelectedTarget>()->selected_entity = monster;
    for (int frame = 0; frame < 6; ++frame) {
        ASSERT_TRUE(app.step(0.016).has_value());
    }
    const auto pixels = w.resource<engine::RenderDevice>()->renderer->main_target().read_rgba8();
    vosk_testing_files::write_png_for_a_look("name_tags_player_monster_npc", view_width, view_height, pixels);

    // Anchors 1.8 m up at x = −6.5, 0 and 6.5, 5 m away with 10 m to either side: columns 42, 120
    // and 198, all on the middle row 60.
    const Region left{0, 0, 70, view_height};
    const Region middle{70, 0, 170, view_height};
    const Region right{170, 0, view_width, view_height};
    // Glyph edges are antialiased: the text's own colour shows in the strokes' cores.
    constexpr int text_tolerance = 24;
    // The player's name is white; its bar (grey under an orange fill) shows, centred on the name.
    EXPECT_GT(count(pixels, left, {255, 255, 255, 255}, text_tolerance), 20) << "player's white name";
    EXPECT_GT(count(pixels, left, {255, 140, 0, 255}, 8), 20) << "player's own health bar";
    EXPECT_EQ(count(pixels, left, {255, 255, 0, 255}, 8), 0) << "no target marks on the player";
    // The monster (2 levels above the player) is FFE47A with marks and a half bar under the name.
    EXPECT_GT(count(pixels, middle, {255, 228, 122, 255}, text_tolerance), 20) << "monster's name";
    EXPECT_EQ(count(pixels, middle, {255, 255, 0, 255}, 8), 2 * 12 * 12) << "two 12 × 12 target marks";
    EXPECT_EQ(widest_run(pixels, middle, {255, 0, 0, 255}, 8), 24) << "the fill at half of 48 pixels";
    EXPECT_EQ(widest_run(pixels, middle, {60, 60, 60, 255}, 8), 24) << "the rest of the background";
    // The NPC's title and personal name in their two colours, no bar.
    EXPECT_GT(count(pixels, right, {255, 206, 174, 255}, text_tolerance), 20) << "NPC title";
    EXPECT_GT(count(pixels, right, {231, 255, 174, 255}, text_tolerance), 20) << "NPC personal name";
    EXPECT_LT(widest_run(pixels, right, {60, 60, 60, 255}, 8), 6) << "no bar on an NPC";
    // The outline: dark pixels around the text, none far from it.
    EXPECT_GT(count(pixels, left, {0, 0, 0, 255}, 40), 20) << "outline around the player's name";
    EXPECT_EQ(count(pixels, {0, 0, view_width, 6}, {0, 0, 0, 255}, 40), 0) << "nothing at the top edge";
}

} // namespace
} // namespace vosk_client
