#include "src/ui/hud/ui_minimap_system.hpp"

#include <cmath>
#include <numbers>
#include <set>

#include <gtest/gtest.h>

#include "engine/asset/asset_plugin.hpp"
#include "src/tests/ui/hud/hud_test_world.hpp"
#include "src/tests/ui/window_test_app.hpp"
#include "testing/sample_data/image_files.hpp"
#include "testing/sample_data/sample_data.hpp"

namespace vosk_client {
namespace {

using engine::Vec2;

// A zone of 16,000 units per block whose map starts at block (30, 30): the map's top-left corner is
// world (480,000, 560,000) and one image pixel is 250 units.
constexpr float block = 16000.0f;

TEST(MinimapGeometry, image_pixels_of_known_world_points) {
    const MinimapGeometry g = MinimapGeometry::of(block, 30, 30);
    EXPECT_EQ(g.world_origin, (Vec2{480000.0f, 560000.0f}));
    EXPECT_EQ(g.distance_per_pixel, 250.0f);
    struct Case {
        Vec2 world, pixel;
    };
    const Case cases[] = {
        {{480000.0f, 560000.0f}, {64.0f, 64.0f}},   // the mapped area's corner
        {{496000.0f, 544000.0f}, {128.0f, 128.0f}}, // one block right and one down
        {{520000.0f, 519600.0f}, {224.0f, 225.6f}},
        {{470000.0f, 530000.0f}, {64.0f, 184.0f}}, // left of the area: on its edge
        {{500000.0f, 570000.0f}, {144.0f, 64.0f}}, // above it: on its edge
    };
    for (const Case& c : cases) {
        const Vec2 p = g.image_pixel(c.world);
        EXPECT_FLOAT_EQ(p.x, c.pixel.x) << c.world.x << ", " << c.world.y;
        EXPECT_FLOAT_EQ(p.y, c.pixel.y) << c.world.x << ", " << c.world.y;
    }
    EXPECT_EQ(minimap_marker_top_left({855.0f, 21.0f}, {224.0f, 226.0f}, {140.0f, 142.0f}, {8.0f, 8.0f}),
              (Vec2{935.0f, 101.0f}));
}

TEST(MinimapGeometry, scroll_stays_inside_the_image_and_at_0_on_a_small_axis) {
    EXPECT_EQ(clamp_minimap_scroll({-5.0f, 400.0f}, {512.0f, 512.0f}, {168.0f, 168.0f}), (Vec2{0.0f, 344.0f}));
    EXPECT_EQ(clamp_minimap_scroll({50.0f, 50.0f}, {64.0f, 512.0f}, {168.0f, 168.0f}), (Vec2{0.0f, 50.0f}));
}

TEST(MinimapGeometry, arrow_angle_and_coordinates) {
    EXPECT_FLOAT_EQ(minimap_arrow_angle({0.0f, 0.0f, 1.0f}), 0.0f) << "along +z: down the map";
    EXPECT_FLOAT_EQ(minimap_arrow_angle({1.0f, -0.5f, 0.0f}), -std::numbers::pi_v<float> / 2.0f) << "along +x";
    EXPECT_FLOAT_EQ(std::abs(minimap_arrow_angle({0.0f, 0.0f, -3.0f})), std::numbers::pi_v<float>);
    EXPECT_EQ(minimap_arrow_angle({0.0f, -1.0f, 0.0f}), 0.0f) << "straight down: no horizontal part";
    EXPECT_EQ(minimap_arrow_angle({NAN, 0.0f, 1.0f}), 0.0f);

    EXPECT_EQ(minimap_coordinates({520040.0f, 519990.0f, 0.0f}), "5200, 5199");
    EXPECT_EQ(minimap_coordinates({150.0f, 50.0f, 0.0f}), "0001, 0000");
    EXPECT_EQ(minimap_coordinates({NAN, 1e30f, 0.0f}), "0000, 1000000000000000");
}

// The minimap over a scripted zone: zone 1 "Canyon City" with a 512 × 512 map image of one colour
// (or the given one), zone 2 with another, an NPC whose minimap icon is status icon 7, a camera
// looking along +x.
struct MinimapApp : test::WindowTestApp {
    engine::Entity player;

    explicit MinimapApp(vosk_testing_files::Bytes zone_1_map = vosk_testing_sample_data::sample_dds(512,
                                                                                                    {70, 110, 60, 255}))
        : test::WindowTestApp([](engine::TestApp& a) {
              engine::init_asset<ZoneLoaderAsset>(a);
              GameData data = test::hud_game_data();
              auto zones = std::make_shared<vosk_data::ZoneList>();
              zones->zones.resize(3);
              for (std::uint16_t id : {1, 2}) {
                  vosk_data::ZoneListEntry entry;
                  entry.id = vosk_data::ZoneId(id);
                  entry.name = id == 1 ? "Canyon City" : "Valley of Luxem Tower";
                  entry.minimap_path = vosk_file_readers::VfsPathBuf(fmt::format("3DDATA/MAPS/HUD/MAP{}.DDS", id));
                  entry.minimap_start_x = 30;
                  entry.minimap_start_y = 30;
                  zones->zones[id] = entry;
              }
              data.zone_list = zones;
              vosk_data::NpcDatabase npcs;
              npcs.npcs.resize(2);
              auto& npc = npcs.npcs[1].emplace();
              npc.id = vosk_data::NpcId(1);
              npc.name = "Judith";
              npc.minimap_icon_index = 7;
              data.npc_database = std::make_shared<vosk_data::NpcDatabase>(std::move(npcs));
              a.insert_resource(std::move(data));
          }) {
        device->add("3DDATA/MAPS/HUD/MAP1.DDS", std::move(zone_1_map));
        device->add("3DDATA/MAPS/HUD/MAP2.DDS", vosk_testing_sample_data::sample_dds(512, {60, 60, 140, 255}));
        load();
        player = test::spawn_hud_player(world(), test::HudCharacter{}, 520000.0f, 519600.0f);
        // Looking along +x: −z turned a quarter clockwise about +y.
        const engine::Transform camera = engine::Transform::from_rotation(
            glm::angleAxis(-std::numbers::pi_v<float> / 2.0f, engine::Vec3{0.0f, 1.0f, 0.0f}));
        (void)world().spawn(engine::Camera3DTag{}, engine::GlobalTransform(camera));
        enter_zone(1);
    }

    void enter_zone(std::uint16_t id, float grid_size = 250.0f) {
        ZoneLoaderAsset zone;
        zone.zone_id = vosk_data::ZoneId(id);
        zone.zon.grid_per_patch = 4.0f;
        zone.zon.grid_size = grid_size;
        zone.npcs.push_back(ZoneNpc{{510000.0f, 530000.0f, 0.0f}, vosk_data::NpcId(1)});
        auto handle = world().resource_mut<engine::Assets<ZoneLoaderAsset>>()->add(std::move(zone));
        insert_resource(CurrentZone{vosk_data::ZoneId(id), std::move(handle)});
        frames(4); // the image loads
    }

    engine::Entity spawn_other(std::uint32_t character_id, std::uint32_t team, Vec2 at) {
        vosk_game_common::CharacterInfo info;
        info.unique_id = character_id;
        return world().spawn(std::move(info), Position{engine::Vec3{at.x, at.y, 0.0f}}, vosk_game_common::Team{team});
    }
};

// The normal frame: 170 × 190 in the top-right corner; the map view from (855, 21), 168 × 168.
constexpr Vec2 view_origin{1024.0f - 170.0f + 1.0f, 21.0f};
constexpr Vec2 view_size{168.0f, 168.0f};

TEST(HudPixels, minimap_markers_stand_at_their_world_points) {
    MinimapApp app;
    const engine::Rect window = app.window_rect("Minimap");
    EXPECT_EQ(window, engine::Rect::from_min_size({1024.0f - 170.0f, 0.0f}, {170.0f, 190.0f}));

    // The view centres on the player: scroll = p(player) − v ÷ 2.
    const MinimapGeometry g = MinimapGeometry::of(block, 30, 30);
    const Vec2 scroll = g.image_pixel({520000.0f, 519600.0f}) - view_size * 0.5f;
    const auto screen = [&](Vec2 world) { return view_origin + g.image_pixel(world) - scroll; };

    PartyInfo party;
    party.members.push_back(vosk_game_common::PartyMemberInfo{vosk_game_common::PartyMemberInfoOffline{7, "Bo"}});
    app.world().insert(app.player, std::move(party));
    const Vec2 member{515000.0f, 525000.0f};
    const Vec2 stranger{526000.0f, 525000.0f};
    const Vec2 enemy{526000.0f, 514000.0f};
    const Vec2 at_the_edge{520000.0f + 250.0f * 83.0f, 514000.0f}; // its marker reaches past the view
    (void)app.spawn_other(7, 2, member);
    (void)app.spawn_other(8, 2, stranger);
    (void)app.spawn_other(9, 5, enemy);
    (void)app.spawn_other(10, 2, at_the_edge);
    app.frames(2);
    const auto pixels = app.draw_png("hud_minimap");
    if (!pixels) {
        GTEST_SKIP() << pixels.error().message();
    }
    const auto near = [](std::array<int, 3> c, std::array<int, 3> e) {
        return std::abs(c[0] - e[0]) < 16 && std::abs(c[1] - e[1]) < 16 && std::abs(c[2] - e[2]) < 16;
    };
    constexpr std::array<int, 3> map{70, 110, 60};
    constexpr std::array<int, 3> party_green{60, 220, 90};
    constexpr std::array<int, 3> avatar_white{245, 245, 245};
    constexpr std::array<int, 3> state_icon{200, 90, 90};
    EXPECT_TRUE(near(pixels->at(screen(member)), party_green)) << "the party member";
    EXPECT_TRUE(near(pixels->at(screen(member) + Vec2{5.0f, 0.0f}), map)) << "an 8-pixel marker";
    EXPECT_TRUE(near(pixels->at(screen(stranger)), avatar_white)) << "a player of the same team";
    EXPECT_TRUE(near(pixels->at(screen(enemy)), state_icon)) << "another team: status icon 73";
    EXPECT_TRUE(near(pixels->at(screen(at_the_edge) - Vec2{2.0f, 0.0f}), map)) << "partly outside: not drawn";
    EXPECT_TRUE(near(pixels->at(screen({510000.0f, 530000.0f}) + Vec2{8.0f, 8.0f}), state_icon))
        << "the NPC's 20-pixel icon";
    const Vec2 arrow = screen({520000.0f, 519600.0f});
    EXPECT_EQ(arrow, view_origin + view_size * 0.5f);
    EXPECT_TRUE(near(pixels->at(arrow), {255, 220, 0})) << "the player's arrow";
    EXPECT_LT(pixels->at({860.0f, 186.0f})[0], 40) << "the coordinate bar";

    // A drag moves the map with the pointer; the player's next step centres it again.
    const Vec2 grab = view_origin + Vec2{20.0f, 150.0f};
    app.move(grab);
    app.frame();
    app.world().resource_mut<test::ScriptedGuiInput>()->next.emplace_back(
        engine::GuiPointerButton{engine::MouseButton::Left, true});
    app.frame();
    for (int step = 1; step <= 4; ++step) {
        app.move(grab + Vec2{0.0f, -10.0f * static_cast<float>(step)});
        app.frame();
    }
    app.world().resource_mut<test::ScriptedGuiInput>()->next.emplace_back(
        engine::GuiPointerButton{engine::MouseButton::Left, false});
    app.frames(2);
    const auto dragged = app.draw_png("hud_minimap_dragged");
    ASSERT_TRUE(dragged);
    EXPECT_TRUE(near(dragged->at(screen(member) - Vec2{0.0f, 40.0f}), party_green)) << "40 pixels up with the pointer";
    app.world().get_mut<Position>(app.player)->position.x += 250.0f;
    app.frames(2);
    const auto recentred = app.draw_png("hud_minimap_recentred");
    ASSERT_TRUE(recentred);
    EXPECT_TRUE(near(recentred->at(screen(member) - Vec2{1.0f, 0.0f}), party_green)) << "centred on the player again";

    // Hidden: the frame and the name stay; the map, markers, arrow and bar go.
    app.click(view_origin + Vec2{149.0f + 8.0f, -21.0f + 10.0f}); // 103
    app.frames(2);
    const auto hidden = app.draw_png("hud_minimap_hidden");
    ASSERT_TRUE(hidden);
    EXPECT_EQ(hidden->at(screen(member)), test::window_test_background);
    EXPECT_EQ(hidden->at({860.0f, 186.0f}), test::window_test_background);
    EXPECT_EQ(app.window_rect("Minimap").width(), 170.0f);
}

// The generated zone's map is its ground: the view shows more than one kind of ground, and when the
// player walks east the ground slides left under the arrow, which stays in the middle.
TEST(HudPixels, the_player_arrow_moves_over_the_generated_zones_ground) {
    const auto tree = vosk_testing_sample_data::build_sample_data(vosk_testing_sample_data::SampleSize::Small);
    MinimapApp app(tree.files.at("3DDATA/MAPS/SAMPLE/Z001/MINIMAP.DDS"));
    app.world().get_mut<Position>(app.player)->position = engine::Vec3{512000.0f, 528000.0f, 0.0f};
    app.frames(2);
    const auto before = app.draw_png("hud_minimap_generated");
    if (!before) {
        GTEST_SKIP() << before.error().message();
    }
    constexpr float step = 16.0f; // image pixels: 4,000 units
    app.world().get_mut<Position>(app.player)->position.x += step * 250.0f;
    app.frames(2);
    const auto after = app.draw_png("hud_minimap_generated_walked");
    ASSERT_TRUE(after);

    const Vec2 arrow = view_origin + view_size * 0.5f;
    EXPECT_EQ(after->at(arrow), (std::array<int, 3>{255, 220, 0})) << "the arrow stays in the middle";
    std::set<std::array<int, 3>> grounds;
    int slid = 0;
    int compared = 0;
    // Rows above the arrow and the NPC's icon, across the view.
    for (float y = view_origin.y + 4.0f; y < arrow.y - 30.0f; y += 9.0f) {
        for (float x = view_origin.x + 2.0f; x + step < view_origin.x + view_size.x - 2.0f; x += 3.0f) {
            const auto c = before->at({x + step, y});
            grounds.insert({c[0] / 32, c[1] / 32, c[2] / 32});
            const auto moved = after->at({x, y});
            slid += std::abs(moved[0] - c[0]) + std::abs(moved[1] - c[1]) + std::abs(moved[2] - c[2]) <= 6 ? 1 : 0;
            ++compared;
        }
    }
    EXPECT_GE(grounds.size(), 3u) << "grass, earth, stone, sand";
    EXPECT_GT(slid, compared * 9 / 10) << "the view followed the player over the same map";
}

TEST(UiMinimap, a_zone_change_releases_the_old_maps_gui_texture) {
    MinimapApp app;
    const std::size_t textures = app.gui().texture_count();
    app.enter_zone(2);
    EXPECT_EQ(app.gui().texture_count(), textures) << "one map texture at a time";
    app.enter_zone(1);
    EXPECT_EQ(app.gui().texture_count(), textures);
}

// A zone file whose grid size gives no usable block size cannot place anything on its map: the map
// stays hidden there, and the next zone shows its map as usual.
TEST(HudPixels, minimap_of_a_zone_without_a_block_size_stays_hidden) {
    MinimapApp app;
    constexpr Vec2 bar{860.0f, 186.0f};
    for (const float grid_size : {0.0f, -250.0f, NAN, INFINITY}) {
        app.enter_zone(2, grid_size);
        app.frames(2);
        const auto pixels = app.draw_png("hud_minimap_no_block_size");
        if (!pixels) {
            GTEST_SKIP() << pixels.error().message();
        }
        EXPECT_EQ(pixels->at(view_origin + view_size * 0.5f), test::window_test_background) << grid_size;
        EXPECT_EQ(pixels->at(bar), test::window_test_background) << grid_size;
        app.enter_zone(1);
        app.frames(2);
        const auto shown = app.draw_png("hud_minimap_after_no_block_size");
        ASSERT_TRUE(shown);
        EXPECT_LT(shown->at(bar)[0], 40) << grid_size << ": the next zone's coordinate bar";
    }
}

// A position that is not a number stands on the mapped area's corner, so the view and its scroll
// stay usable.
TEST(MinimapGeometry, a_position_that_is_not_a_number_stands_on_the_corner) {
    const MinimapGeometry g = MinimapGeometry::of(block, 30, 30);
    EXPECT_EQ(g.image_pixel({NAN, 530000.0f}), (Vec2{64.0f, 184.0f}));
    EXPECT_EQ(g.image_pixel({496000.0f, NAN}), (Vec2{128.0f, 64.0f}));
}

TEST(UiMinimap, expanding_switches_panes_and_back) {
    MinimapApp app;
    app.click({1024.0f - 170.0f + 138.0f, 10.0f}); // 102: expand
    app.frame();
    EXPECT_EQ(app.window_rect("Minimap"), engine::Rect::from_min_size({1024.0f - 240.0f, 0.0f}, {240.0f, 260.0f}));
    app.click({1024.0f - 240.0f + 208.0f, 10.0f}); // 52: back to normal
    app.frame();
    EXPECT_EQ(app.window_rect("Minimap").width(), 170.0f);
}

} // namespace
} // namespace vosk_client
