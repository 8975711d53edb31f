/*
 * Runs the zone loading system inside a test app, from a request for a zone to the spawned
 * entities and the event that announces them. A request names a zone and says whether the other
 * zones should go; the asset is loaded from an in-memory device, a root entity with its children
 * is spawned, and CurrentZone is updated. The tests step the app frame by frame, because much of
 * the behaviour depends on whether a zone is already spawned, only cached as an asset, or still
 * loading. They read the outcome from the entities, the event log and the captured log lines.
 */
#include "src/zone_loader/zone_loader_system.hpp"

#include <map>

#include <gtest/gtest.h>

#include "engine/ecs/hierarchy.hpp"
#include "engine/physics/components.hpp"
#include "engine/transform/transform.hpp"
#include "src/components/zone_interactive_object.hpp"
#include "src/components/zone_object.hpp"
#include "src/tests/zone_loader/zone_test_app.hpp"
#include "src/zone_loader/current_zone.hpp"
#include "testing/files/him_writer.hpp"
#include "testing/files/ifo_writer.hpp"
#include "testing/files/zon_writer.hpp"
#include "testing/files/zsc_writer.hpp"

namespace vosk_client {
namespace {

namespace vfr = vosk_file_readers;
using testing::zone_entry;
using testing::ZoneTestApp;

// Zones 1 to 3 ("Z1" … "Z3", one block (31, 32) with one water plane; zone 1 has sky 2) and zone
// 4 whose ZON file is missing.
struct ZoneLoaderSystemFixture {
    ZoneLoaderSystemFixture() {
        vosk_data::ZoneList zones;
        // Ids index the list directly, so six entries cover ids 0 to 5. Entries 0 and 5 stay
        // empty.
        zones.zones.resize(6);
        for (std::uint16_t id = 1; id <= 4; ++id) {
            zones.zones[id] = zone_entry(id, fmt::format("Z{}", id));
            if (id < 4) {
                add_zone_files(fmt::format("Z{}", id));
            }
        }
        zones.zones[1]->skybox_id = vosk_data::SkyboxId(2);
        vosk_data::SkyboxDatabase skies;
        skies.skyboxes.resize(3);
        skies.skyboxes[2] = vosk_data::SkyboxData{vosk_data::SkyboxId(2), vfr::VfsPathBuf("SKY.ZMS"),
                                                  vfr::VfsPathBuf("DAY.DDS"), vfr::VfsPathBuf("NIGHT.DDS")};
        // The loader knows zone 5; the game data does not, so its spawn fails.
        auto loader_zones = std::make_shared<vosk_data::ZoneList>(zones);
        loader_zones->zones[5] = zone_entry(5, "Z1");
        app.set_zones(std::move(zones), std::move(skies), std::move(loader_zones));
    }

    void add_zone_files(const std::string& folder) {
        vfr::ZonFile zon;
        zon.grid_per_patch = 4.0f;
        zon.grid_size = 250.0f;
        // The list stops at "end", which leaves A.DDS as the only usable texture. The tile below
        // asks for texture 1 + 0 = 1 and so provokes the warning that the first test looks for.
        zon.tile_textures = {"A.DDS", "end", "B.DDS"};
        zon.tiles = {{0, 1, 0, 0, false, vfr::ZonTileRotation::None}};
        app.device->add(folder + "/ZONE.ZON", vosk_testing_files::write_zon(zon));
        app.device->add(folder + "/CNST.ZSC", vosk_testing_files::write_zsc({}));
        app.device->add(folder + "/DECO.ZSC", vosk_testing_files::write_zsc({}));
        app.device->add(folder + "/31_32.HIM", vosk_testing_files::write_him(vfr::HimFile{2, 2, {1, 2, 3, 4}}));
        vfr::IfoFile ifo;
        ifo.water_size = 100.0f;
        ifo.water_planes.push_back({{0.0f, 100.0f, 0.0f}, {500.0f, 100.0f, 500.0f}});
        app.device->add(folder + "/31_32.IFO", vosk_testing_files::write_ifo(ifo));
    }

    // Zone id → number of spawned roots.
    std::map<std::uint16_t, int> roots() {
        std::map<std::uint16_t, int> out;
        // Counting per id, rather than collecting a set, exposes a zone that was spawned twice.
        app.world().query<engine::Data<const Zone&>>().for_each([&](const Zone& zone) { ++out[zone.id.get()]; });
        return out;
    }

    // A fatal assertion in a helper returns from the helper only; the calling test carries on.
    void step() { ASSERT_TRUE(app.step(0.016)); }

    // Requests a zone and steps until it is announced.
    void show(std::uint16_t zone, bool despawn_other_zones) {
        app.request(zone, despawn_other_zones);
        // The wait ends on a non-empty event log, so events left over from an earlier request
        // would end it too soon. Taking the events afterwards empties the log for the next call.
        ASSERT_TRUE(app.run_until(
            [&](engine::TestApp&) { return !app.world().resource<testing::ZoneEventLog>()->zones.empty(); }, 5));
        EXPECT_EQ(app.take_zone_events(), std::vector<std::uint16_t>{zone});
    }

    ZoneTestApp app;
};

// The fixture is kept apart from the gtest base so that plain TESTs can build a fresh app for each
// pass of a loop.
struct ZoneLoaderSystemTest : ::testing::Test, ZoneLoaderSystemFixture {};

TEST_F(ZoneLoaderSystemTest, spawns_a_root_with_sky_terrain_and_water_and_announces_it) {
    show(1, true);
    const auto* current = app.world().resource<CurrentZone>();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->id.get(), 1);
    const auto* zone = app.world().resource<engine::Assets<ZoneLoaderAsset>>()->get(current->handle);
    ASSERT_NE(zone, nullptr);
    // The y of 33 × 16000 is the start of row 65 - 33 = 32, so the position is the first corner of
    // block (31, 32) and reads its first height, 1.
    EXPECT_EQ(zone->get_terrain_height(31.0f * 16000.0f, 33.0f * 16000.0f), 1.0f);

    engine::Entity root;
    app.world().query<engine::Data<engine::Entity, const Zone&>>().for_each(
        [&](engine::Entity e, const Zone&) { root = e; });
    EXPECT_EQ(app.world().resource<DebugInspector>()->entity, root);
    // The checks below address the children by index, so they also fix the order in which the
    // parts of a zone are attached.
    const auto* children = app.world().get<engine::Children>(root);
    ASSERT_NE(children, nullptr);
    ASSERT_EQ(children->size(), 3u); // sky, terrain, water

    const engine::Entity sky = (*children)[0];
    EXPECT_NE(app.world().get<engine::Handle<SkyMaterial>>(sky), nullptr);
    EXPECT_EQ(app.world().get<engine::Transform>(sky)->scale, engine::Vec3(10.0f));

    const engine::Entity terrain = (*children)[1];
    EXPECT_EQ(*app.world().get<ZoneObject>(terrain), ZoneObject::terrain({31, 32}));
    // A block is 160 units wide in the world. Row 32 becomes z = -(65 - 32) × 160 = -5280.
    EXPECT_EQ(app.world().get<engine::Transform>(terrain)->translation,
              engine::Vec3(31.0f * 160.0f, 0.0f, -33.0f * 160.0f));
    EXPECT_EQ(*app.world().get<engine::CollisionGroups>(terrain), (engine::CollisionGroups{0x2, 0xF0020}));
    const auto* material = app.world().resource<engine::Assets<TerrainMaterial>>()->get(
        *app.world().get<engine::Handle<TerrainMaterial>>(terrain));
    ASSERT_NE(material, nullptr);
    ASSERT_EQ(material->textures.size(), 2u) << "lightmap and A.DDS; the list ends at \"end\"";
    // Loading a path again yields the id it already has, so equal ids mean equal paths.
    EXPECT_EQ(material->textures[1].id(),
              app.world().resource<engine::AssetServer>()->load<engine::Image>("A.DDS").id());
    EXPECT_TRUE(app.logs().contains("Invalid tile layer2 id 1, tile.layer2: 1 + tile.offset2: 0"));

    const engine::Entity water = (*children)[2];
    EXPECT_EQ(*app.world().get<ZoneObject>(water), ZoneObject::water());
    EXPECT_EQ(*app.world().get<engine::CollisionGroups>(water), (engine::CollisionGroups{0x4, 0x10000}));
    const auto* water_material = app.world().resource<engine::Assets<WaterMaterial>>()->get(
        *app.world().get<engine::Handle<WaterMaterial>>(water));
    ASSERT_NE(water_material, nullptr);
    EXPECT_EQ(water_material->textures.size(), 25u);
}

TEST(ZoneLoaderSystem, a_zone_requested_twice_before_it_exists_is_loaded_once_and_spawned_twice) {
    for (const bool second_despawns : {false, true}) {
        ZoneLoaderSystemFixture test;
        // Both requests are queued before the first step, so neither finds an asset or a spawned
        // root.
        test.app.request(1, false);
        test.app.request(1, second_despawns);
        ASSERT_TRUE(test.app.run_until(
            [&](engine::TestApp&) { return test.app.world().resource<testing::ZoneEventLog>()->zones.size() == 2; },
            5));
        // The two requests share one asset, although each gets its own event.
        EXPECT_EQ(test.app.world().resource<engine::Assets<ZoneLoaderAsset>>()->size(), 1u);
        EXPECT_EQ(test.roots()[1], second_despawns ? 1 : 2) << second_despawns;
    }
}

TEST_F(ZoneLoaderSystemTest, a_spawned_zone_answers_in_the_same_run_and_despawns_nothing) {
    show(1, true);
    show(2, false);
    // Zone 1 already has a root, so this request is answered without a spawn. Its despawn flag has
    // no effect either: zone 2 stays.
    app.request(1, true);
    step();
    EXPECT_EQ(app.take_zone_events(), std::vector<std::uint16_t>{1});
    EXPECT_EQ(roots(), (std::map<std::uint16_t, int>{{1, 1}, {2, 1}}));
}

TEST_F(ZoneLoaderSystemTest, other_zones_go_when_the_requested_zone_is_ready_and_come_back_from_the_cache) {
    show(2, false);
    show(3, false);
    app.request(1, true);
    // One step is too short for the load. The old zones have to stay until their replacement can
    // be spawned, or there would be no ground in between.
    step();
    EXPECT_EQ(roots(), (std::map<std::uint16_t, int>{{2, 1}, {3, 1}})) << "the asset of zone 1 is not ready yet";
    // The condition takes the events itself, so the log is empty again when the wait is over.
    ASSERT_TRUE(app.run_until([&](engine::TestApp&) { return !app.take_zone_events().empty(); }, 5));
    EXPECT_EQ(roots(), (std::map<std::uint16_t, int>{{1, 1}}));
    std::size_t terrain = 0;
    app.world().query<engine::Data<const ZoneObject&>>().for_each([&](const ZoneObject&) { ++terrain; });
    // The objects of zones 2 and 3 must go with their roots; any left behind would raise this
    // count.
    EXPECT_EQ(terrain, 2u) << "zone 1's terrain and water only";
    EXPECT_EQ(app.world().resource<CurrentZone>()->id.get(), 1);

    // Zone 2's asset is cached: it is spawned in the run of the request, from memory.
    app.device->remove("Z2/ZONE.ZON");
    app.request(2, true);
    step();
    EXPECT_EQ(app.take_zone_events(), std::vector<std::uint16_t>{2});
    EXPECT_EQ(roots(), (std::map<std::uint16_t, int>{{2, 1}}));
    EXPECT_EQ(app.world().resource<CurrentZone>()->id.get(), 2);
    // Zone 2 names no sky: its root holds only the terrain and the water.
    app.world().query<engine::Data<const Zone&, const engine::Children&>>().for_each(
        [&](const Zone&, const engine::Children& children) { EXPECT_EQ(children.size(), 2u); });
}

TEST(ZoneLoaderSystem, a_later_request_that_replaces_the_zones_wins_over_one_still_loading) {
    // Zone 1 is still loading when zone 2 is asked for in its place: zone 2 is spawned already,
    // or spawned at once from its cached asset. Zone 1 must not replace it once its asset is ready.
    for (const bool second_spawned : {true, false}) {
        ZoneLoaderSystemFixture test;
        test.show(2, true);
        if (!second_spawned) {
            test.show(3, true); // zone 2 despawned, its asset cached
        }
        test.app.request(1, true);
        test.app.request(2, true);
        // Several frames are run so that the load of zone 1 has time to finish and would show up
        // if it were still acted upon.
        for (int frame = 0; frame < 6; ++frame) {
            test.step();
        }
        EXPECT_EQ(test.app.take_zone_events(), std::vector<std::uint16_t>{2}) << second_spawned;
        EXPECT_EQ(test.roots(), (std::map<std::uint16_t, int>{{2, 1}})) << second_spawned;
        EXPECT_EQ(test.app.world().resource<CurrentZone>()->id.get(), 2) << second_spawned;
    }
}

TEST_F(ZoneLoaderSystemTest, failures_are_logged_with_the_zone_id_and_nothing_stays_pending) {
    // The three requests fail at different stages: zone 4 while its files are read, zone 200
    // against the list of six entries, and zone 5 when its loaded asset is spawned.
    app.request(4, true);
    app.request(200, false);
    app.request(5, false);
    for (int frame = 0; frame < 5; ++frame) {
        step();
    }
    // A failed load sends no event; a failed spawn still does.
    EXPECT_EQ(app.take_zone_events(), std::vector<std::uint16_t>{5});
    EXPECT_EQ(app.logs().count("Failed to load zone 4: Failed to read Z4/ZONE.ZON", spdlog::level::err), 1u);
    EXPECT_EQ(app.logs().count("Failed to spawn zone 5: Invalid Zone Id", spdlog::level::err), 1u);
    EXPECT_EQ(app.logs().count("Ignoring request for zone 200: it is beyond the zone list", spdlog::level::warn), 1u);
    EXPECT_TRUE(roots().empty());
    // None of the three failures may leave a current zone behind.
    EXPECT_EQ(app.world().resource<CurrentZone>(), nullptr);

    // The dropped request left nothing behind: a new one fails once more, on its own.
    app.request(4, false);
    for (int frame = 0; frame < 3; ++frame) {
        step();
    }
    // The search text is a prefix, so the count takes in the first failure as well as the new one.
    EXPECT_EQ(app.logs().count("Failed to load zone 4: ", spdlog::level::err), 2u);
    EXPECT_TRUE(app.take_zone_events().empty());
}

} // namespace
} // namespace vosk_client
