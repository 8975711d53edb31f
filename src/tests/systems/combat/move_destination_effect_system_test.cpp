/*
 * Drives the marker shown at a move destination through show and hide events and looks at the
 * effect entities left after each frame. The app builds its own virtual file system with one
 * effect file and an effect database whose marker row names it. At most one marker is alive at a
 * time, so a new show replaces the old marker and a hide removes it completely.
 */
#include "src/systems/combat/move_destination_effect_system.hpp"

#include <gtest/gtest.h>

#include "engine/app/system_config.hpp"
#include "engine/asset/asset_plugin.hpp"
#include "src/components/effect.hpp"
#include "src/tests/systems/combat/combat_test_support.hpp"
#include "testing/files/eft_writer.hpp"
#include "testing/files/memory_device.hpp"

namespace vosk_client {
namespace {

using Show = MoveDestinationEffectEvent::Show;
using Hide = MoveDestinationEffectEvent::Hide;

// Holds everything the system needs to spawn an effect. The effect file is always on the memory
// device; `with_file` only decides whether the database row points to it.
struct MarkerApp : engine::TestApp {
    explicit MarkerApp(bool with_file = true) {
        add_plugin(engine::AssetPlugin{});
        engine::init_asset<ParticleMaterial>(*this);
        engine::init_asset<EffectMeshMaterial>(*this);
        add_event<MoveDestinationEffectEvent>();
        auto device = std::make_unique<vosk_testing_files::MemoryDevice>();
        device->add(vosk_file_readers::VfsPath("3DDATA/EFFECT/MARKER.EFT"),
                    vosk_testing_files::write_eft(vosk_testing_files::EftFixture{}));
        std::vector<std::unique_ptr<vosk_file_readers::VirtualFilesystemDevice>> devices;
        devices.push_back(std::move(device));
        insert_resource(VfsResource{std::make_shared<vosk_file_readers::VirtualFilesystem>(std::move(devices))});
        GameData data;
        auto effects = std::make_shared<vosk_data::EffectDatabase>();
        // One more than the index, so the marker's row exists even when it is left empty.
        effects->effect_files.resize(move_destination_effect_file + 1);
        if (with_file) {
            effects->effect_files[move_destination_effect_file] =
                vosk_file_readers::VfsPathBuf("3DDATA/EFFECT/MARKER.EFT");
        }
        data.effect_database = std::move(effects);
        insert_resource(std::move(data));
        insert_resource(RandomSource(4));
        add_systems(engine::Update, engine::system<&move_destination_effect_system>());
        // Runs one frame without events, so the tests start from an app that has already been
        // stepped.
        EXPECT_TRUE(step(0.0));
    }
    // The markers alive: (position, manual despawn).
    std::vector<std::pair<engine::Vec3, bool>> markers() {
        std::vector<std::pair<engine::Vec3, bool>> out;
        world().query<engine::Data<const Effect&, const engine::Transform&>>().for_each(
            [&](const Effect& e, const engine::Transform& t) { out.emplace_back(t.translation, e.manual_despawn); });
        return out;
    }
    // All events are sent before the single step, so the system sees them together in one frame.
    void frame(std::vector<MoveDestinationEffectEvent> events) {
        for (auto& e : events) {
            send_event(*this, std::move(e));
        }
        EXPECT_TRUE(step(0.01));
    }
};

TEST(MoveDestinationEffectSystem, shows_one_marker_at_a_time) {
    MarkerApp app;
    // Hiding when no marker is shown must do nothing.
    app.frame({{Hide{}}});
    EXPECT_TRUE(app.markers().empty());
    app.frame({{Show{engine::Vec3(1, 2, 3)}}});
    // The true is the manual despawn flag: the marker stays until an event removes it.
    EXPECT_EQ(app.markers(), (std::vector{std::pair{engine::Vec3(1, 2, 3), true}}));
    // Two shows in one frame: the marker from the frame before and the first of these must both be
    // gone, leaving only the last position.
    app.frame({{Show{engine::Vec3(4, 5, 6)}}, {Show{engine::Vec3(7, 8, 9)}}});
    EXPECT_EQ(app.markers(), (std::vector{std::pair{engine::Vec3(7, 8, 9), true}}));
    app.frame({{Hide{}}});
    EXPECT_TRUE(app.markers().empty());
    // Counts every entity and not just those with an effect component, so child parts left behind
    // by the hide would show up here.
    EXPECT_EQ(app.world().query<engine::Data<engine::Entity>>().count(), 0u);
}

TEST(MoveDestinationEffectSystem, shows_nothing_without_the_marker_file) {
    MarkerApp app(false);
    app.frame({{Show{engine::Vec3(1, 2, 3)}}});
    // An empty row must not leave even a bare entity behind.
    EXPECT_EQ(app.world().query<engine::Data<engine::Entity>>().count(), 0u);
}

} // namespace
} // namespace vosk_client
