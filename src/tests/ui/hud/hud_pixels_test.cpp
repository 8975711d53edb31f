/*
 * Draws HUD windows to an image and checks the colours of single pixels, which layout checks alone
 * cannot see. The gauge tests run one shared table of health values through the target frame and
 * the player frame and sample both ends of each bar. The last test places dropped items in front
 * of a camera and looks for their name labels. Each test needs a few frames before drawing, and is
 * skipped where no image can be made.
 */
#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/render/components.hpp"
#include "engine/transform/transform.hpp"
#include "src/components/item_drop.hpp"
#include "src/resources/selected_target.hpp"
#include "src/tests/ui/hud/hud_test_world.hpp"
#include "src/tests/ui/window_test_app.hpp"
#include "src/ui/shell/ui_state_windows.hpp"

namespace vosk_client {
namespace {

using test::HudCharacter;

// Leaves a gap to dark(): a colour such as (100, 80, 80) is neither, so check_bar rejects a blend
// of fill and background at either end.
bool reddish(std::array<int, 3> c) {
    return c[0] > 150 && c[1] < 90 && c[2] < 90;
}
bool dark(std::array<int, 3> c) {
    return c[0] < 70 && c[1] < 70 && c[2] < 70;
}

// Allows 12 per channel, inclusive: for an expected 230, 242 passes and 243 does not.
bool near(std::array<int, 3> c, std::array<int, 3> expected) {
    for (std::size_t i = 0; i < 3; ++i) {
        if (std::abs(c[i] - expected[i]) > 12) {
            return false;
        }
    }
    return true;
}

// A macro because GTEST_SKIP returns from the function it stands in, which has to be the test body
// itself. Inside a loop it also ends the remaining cases.
#define SKIP_WITHOUT_GL(result)                                                                                        \
    if (!(result)) {                                                                                                   \
        GTEST_SKIP() << (result).error().message();                                                                    \
    }

// The bar's two ends, clear of the centred numbers.
struct BarEnds {
    engine::Vec2 left, right;
};

// The two flags are the expected state of the bar at its left and right sample points.
struct GaugeCase {
    const char* name;
    std::int32_t hp, max_hp;
    bool left_filled, right_filled;
};

// A maximum of 0 cannot give a fraction, so it has two cases of its own: no health shows an empty
// bar, and any health above it a full one.
constexpr GaugeCase gauge_cases[] = {
    {"empty", 0, 100, false, false},        {"full", 100, 100, true, true},
    {"half", 50, 100, true, false},         {"over the maximum", 150, 100, true, true},
    {"a maximum of 0", 0, 0, false, false}, {"health over a maximum of 0", 5, 0, true, true},
};

// Tests each end for both colours, so an unfilled end must really be dark and not merely lack red.
void check_bar(const test::WindowPixels& pixels, const BarEnds& bar, const GaugeCase& c) {
    EXPECT_EQ(reddish(pixels.at(bar.left)), c.left_filled) << c.name;
    EXPECT_EQ(dark(pixels.at(bar.left)), !c.left_filled) << c.name;
    EXPECT_EQ(reddish(pixels.at(bar.right)), c.right_filled) << c.name;
    EXPECT_EQ(dark(pixels.at(bar.right)), !c.right_filled) << c.name;
}

TEST(HudPixels, target_frame_health_gauge) {
    for (const GaugeCase& c : gauge_cases) {
        test::WindowTestApp app;
        app.load();
        const engine::Entity monster =
            test::spawn_hud_monster(app.world(), HudCharacter{.name = "Jelly Bean", .hp = c.hp, .max_hp = c.max_hp});
        app.world().resource_mut<SelectedTarget>()->selected_entity = monster;
        app.frames(2);
        // The position in the table numbers the image, so "full" is drawn as hud_target_1. This
        // needs c to be a reference into the array.
        const auto pixels = app.draw_png(std::string("hud_target_") + std::to_string(&c - gauge_cases));
        SKIP_WITHOUT_GL(pixels);
        // The 200-wide frame at x = 412; the 160-wide bar 20 in, 24 above the frame's bottom (86).
        check_bar(*pixels, BarEnds{{435.0f, 68.0f}, {588.0f, 68.0f}}, c);
        EXPECT_TRUE(near(pixels->at({415.0f, 5.0f}), {230, 214, 170})) << "the top band";
    }
}

TEST(HudPixels, player_frame_health_gauge) {
    for (const GaugeCase& c : gauge_cases) {
        test::WindowTestApp app;
        app.load();
        (void)test::spawn_hud_player(app.world(), HudCharacter{.hp = c.hp, .max_hp = c.max_hp});
        app.frames(2);
        const auto pixels = app.draw_png(std::string("hud_player_") + std::to_string(&c - gauge_cases));
        SKIP_WITHOUT_GL(pixels);
        // The same cases as for the target frame, sampled near the ends of this frame's own bar.
        check_bar(*pixels, BarEnds{{18.0f, 37.0f}, {172.0f, 37.0f}}, c);
    }
}

} // namespace
} // namespace vosk_client

namespace vosk_client {
namespace {

// A camera at (0, 0, 10) looking down −Z at the origin.
void spawn_camera(engine::World& world) {
    engine::PerspectiveProjection perspective;
    perspective.aspect = 1024.0f / 768.0f;
    (void)world.spawn(engine::Camera3DTag{}, engine::Projection{perspective},
                      engine::GlobalTransform(engine::Transform::from_xyz(0.0f, 0.0f, 10.0f)));
}

engine::Entity spawn_drop(engine::World& world, vosk_game_common::DroppedItem item, engine::Vec3 at) {
    return world.spawn(ItemDrop{std::move(item)}, engine::GlobalTransform(engine::Transform::from_translation(at)));
}

TEST(HudPixels, item_drop_names_hang_below_their_drops) {
    test::WindowTestApp app([](engine::TestApp& a) { a.insert_resource(test::hud_game_data()); });
    app.load();
    // The camera looks from z = 10 towards smaller z, so the drop at z = 20 lies behind it, while
    // the one at the origin appears in the middle of the screen.
    spawn_camera(app.world());
    (void)spawn_drop(app.world(), vosk_game_common::DroppedItem{vosk_game_common::Money{1500}}, {0.0f, 0.0f, 0.0f});
    (void)spawn_drop(app.world(), vosk_game_common::DroppedItem{vosk_game_common::Money{7}}, {0.0f, 0.0f, 20.0f});
    const auto unknown = vosk_game_common::DroppedItem{vosk_game_common::Item{
        vosk_game_common::EquipmentItem{vosk_data::ItemReference{vosk_data::ItemType::Weapon, 77}}}};
    (void)spawn_drop(app.world(), unknown, {-3.0f, 0.0f, 0.0f});
    (void)spawn_drop(app.world(), unknown, {3.0f, 0.0f, 0.0f});
    app.frames(3);
    // Two drops over three frames still log once. The weapon is type 7 here but code 8 in the item
    // browser's command, so the two numbers are not interchangeable.
    EXPECT_EQ(app.logs().count("A dropped item is not in the item database: type 7, number 77"), 1u)
        << "one warning per item, not per drop or frame";
    const auto pixels = app.draw_png("hud_item_drop_names");
    SKIP_WITHOUT_GL(pixels);
    const auto at = [&](float x, float y) { return pixels->at({x, y}); };
    EXPECT_EQ(at(512.0f, 376.0f), test::window_test_background) << "nothing above the drop";
    EXPECT_TRUE(dark(at(512.0f, 383.0f))) << "the box starts 2 points above the text";
    // Counts over the 80 by 16 area where the text is expected, so the check does not depend on
    // the exact shape of the letters.
    int yellow_pixels = 0;
    for (float x = 472.0f; x < 552.0f; x += 1.0f) {
        for (float y = 384.0f; y < 400.0f; y += 1.0f) {
            const auto c = at(x, y);
            yellow_pixels += c[0] > 200 && c[1] > 200 && c[2] < 80 ? 1 : 0;
        }
    }
    EXPECT_GT(yellow_pixels, 20) << "1500 Dada in yellow";
    EXPECT_EQ(at(300.0f, 390.0f), test::window_test_background) << "no label for the unknown item";
}

} // namespace
} // namespace vosk_client
