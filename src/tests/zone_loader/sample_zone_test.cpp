// The generated sample zone loaded the way the client loads it: start-up registers the zone loader
// over the generated zone list, and the zone loader system loads, spawns and changes zones.

#include <gtest/gtest.h>

#include "src/components/effect.hpp"
#include "src/components/zone_interactive_object.hpp"
#include "src/components/zone_object.hpp"
#include "src/tests/app/start_up_app.hpp"
#include "src/tests/zone_loader/zone_test_app.hpp"
#include "src/zone_loader/current_zone.hpp"
#include "testing/sample_data/zone_terrain_files.hpp"

namespace vosk_client {
namespace {

namespace sample = vosk_testing_sample_data;

// The start-up app with zone loading added, so that a test can switch zones by event and count
// what was spawned.
struct SampleZoneApp : testing::StartUpApp {
    SampleZoneApp() { testing::add_zone_loading(*this); }

    void show(std::uint16_t zone) {
        world().resource_mut<engine::Events<LoadZoneEvent>>()->send(LoadZoneEvent{vosk_data::ZoneId(zone), true});
        // An ASSERT returns only from `show`, so the test itself goes on after a failed wait.
        ASSERT_TRUE(run_until(
            [](engine::TestApp& app) { return !app.world().resource<testing::ZoneEventLog>()->zones.empty(); }, 10));
        // Takes the log and leaves it empty. Without that, the wait in a second `show` would end
        // at once on the entry of the previous zone.
        EXPECT_EQ(std::exchange(world().resource_mut<testing::ZoneEventLog>()->zones, {}),
                  std::vector<std::uint16_t>{zone});
    }

    std::size_t count(const ZoneObject& kind) {
        std::size_t n = 0;
        // Compares only which alternative the variant holds, not its content, so `terrain({})`
        // stands for terrain objects of every block.
        world().query<engine::Data<const ZoneObject&>>().for_each(
            [&](const ZoneObject& o) { n += o.value.index() == kind.value.index() ? 1 : 0; });
        return n;
    }
};

// Game position of sample (column, row) of block (bx, by), in centimetres.
std::pair<float, float> sample_position(std::size_t bx, std::size_t by, float column, float row) {
    // A block is 16000 cm wide with 64 steps of 250 cm. Rows run against the y axis, so a higher
    // block or row number means a smaller y. Block (31, 30), column 62, row 2 gives x = 31.96875 ×
    // 16000 = 511500 and y = 34.96875 × 16000 = 559500.
    const float bs = 16000.0f;
    return {(static_cast<float>(bx) + column / 64.0f) * bs, (65.0f - static_cast<float>(by) - row / 64.0f) * bs};
}

TEST(SampleZone, loads_through_the_asset_server_and_the_system_and_changes_to_another_zone) {
    SampleZoneApp app;
    ASSERT_TRUE(app.update());
    app.show(1);

    const auto* current = app.world().resource<CurrentZone>();
    ASSERT_NE(current, nullptr);
    const ZoneLoaderAsset& zone = *app.world().resource<engine::Assets<ZoneLoaderAsset>>()->get(current->handle);
    std::size_t blocks = 0;
    for (const auto& block : zone.blocks) {
        blocks += block ? 1 : 0;
    }
    EXPECT_EQ(blocks, sample::terrain_blocks_per_side * sample::terrain_blocks_per_side);
    // One terrain entity is expected for each block present, so a block that loads but doesn't
    // spawn fails here.
    EXPECT_EQ(app.count(ZoneObject::terrain({})), blocks);
    EXPECT_EQ(app.count(ZoneObject::water()), 2u);

    // Heights at samples equal the height map's values; tiles follow the tile maps.
    struct Point {
        std::size_t bx, by, column, row;
    };
    // The points lie exactly on height samples and include a block's first sample (0, 0) and its
    // sample (63, 63); the tolerance is half a centimetre.
    for (const Point& p : {Point{30, 30, 0, 0}, Point{31, 32, 17, 40}, Point{33, 33, 63, 63}, Point{32, 30, 5, 60}}) {
        const auto [x, y] = sample_position(p.bx, p.by, static_cast<float>(p.column), static_cast<float>(p.row));
        EXPECT_NEAR(zone.get_terrain_height(x, y), sample::sample_terrain_height(p.bx, p.by, p.column, p.row), 0.5f)
            << p.bx << "_" << p.by << " " << p.column << ", " << p.row;
    }
    // A tile spans four samples, so column 62 falls in tile 15 and row 2 in tile 0.
    const auto [tx, ty] = sample_position(31, 30, 62.0f, 2.0f); // tile (15, 0) of block (31, 30): tile 2
    EXPECT_EQ(zone.get_tile_index(tx, ty), 1u);
    EXPECT_EQ(zone.npcs.size(), 1u);

    app.show(2);
    // By the time the new zone is reported, the old zone's objects must be gone. Zone 2 is
    // expected to have no terrain or water of its own, so anything counted would be left over.
    EXPECT_EQ(app.count(ZoneObject::terrain({})), 0u);
    EXPECT_EQ(app.count(ZoneObject::water()), 0u);
    std::vector<std::uint16_t> roots;
    app.world().query<engine::Data<const Zone&>>().for_each([&](const Zone& z) { roots.push_back(z.id.get()); });
    // Comparing the whole list also catches a second zone root left beside the new one.
    EXPECT_EQ(roots, std::vector<std::uint16_t>{2});
    EXPECT_EQ(app.world().resource<CurrentZone>()->id.get(), 2);
}

TEST(SampleZone, every_kind_of_object_spawns_with_nothing_logged) {
    SampleZoneApp app;
    ASSERT_TRUE(app.update());
    app.show(1);
    // Further frames let systems that act on the spawned objects run, so that their log lines are
    // checked too.
    for (int frame = 0; frame < 5; ++frame) {
        ASSERT_TRUE(app.update());
    }
    // Objects and their parts are counted separately: the two cnst objects have five parts between
    // them. The numbers follow the generated sample zone and must change along with it.
    const std::pair<ZoneObject, std::size_t> kinds[] = {
        {ZoneObject::event_object({}), 1},    {ZoneObject::event_object_part({}), 1},
        {ZoneObject::warp_object({}), 1},     {ZoneObject::warp_object_part({}), 2},
        {ZoneObject::cnst_object({}), 2},     {ZoneObject::cnst_object_part({}), 5},
        {ZoneObject::deco_object({}), 2},     {ZoneObject::deco_object_part({}), 4},
        {ZoneObject::animated_object({}), 1}, {ZoneObject::effect_object({}), 1},
        {ZoneObject::sound_object({}), 1},
    };
    for (const auto& [kind, expected] : kinds) {
        EXPECT_EQ(app.count(kind), expected) << kind.value.index();
    }
    std::size_t night_effects = 0;
    app.world().query<engine::Data<const NightTimeEffect&>>().for_each(
        [&](const NightTimeEffect&) { ++night_effects; });
    EXPECT_EQ(night_effects, 1u);
    for (const vosk_core::CapturedLine& line : app.logs().lines()) {
        // spdlog levels rise with severity, so this accepts info and below and fails on warnings
        // and errors.
        EXPECT_LT(line.level, spdlog::level::warn) << line.target << ": " << line.text;
    }
}

} // namespace
} // namespace vosk_client
