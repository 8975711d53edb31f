// Entity models in the world, on the generated data tree: one frame that spawns 200 fully equipped
// characters and 500 NPCs (their models built by the model systems), and one frame of the model,
// collider and blink systems over 2,000 characters whose models are finished, 1 % of them changing
// their weapon. The frame budget to compare with is 16.7 ms.

#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/asset/asset_plugin.hpp"
#include "engine/render/cpu/mesh.hpp"
#include "engine/render/extract.hpp"
#include "engine/render/image_loader.hpp"
#include "src/asset_io/vfs_asset_io.hpp"
#include "src/components/character_model.hpp"
#include "src/components/collider.hpp"
#include "src/mesh_asset/zms_asset_loader.hpp"
#include "src/mesh_asset/zms_material_num_faces.hpp"
#include "src/model_loader/model_loader.hpp"
#include "src/motion_asset/zmo_asset_loader.hpp"
#include "src/resources/game_data.hpp"
#include "src/systems/models/model_plugin.hpp"
#include "testing/app/test_app.hpp"
#include "testing/files/memory_device.hpp"
#include "testing/game/model_equipment_slots.hpp"
#include "testing/sample_data/sample_data.hpp"
#include "vosk-data-zarn/src/character_motion_database.hpp"
#include "vosk-data-zarn/src/effect_database.hpp"
#include "vosk-data-zarn/src/item_database.hpp"
#include "vosk-data-zarn/src/npc_database.hpp"
#include "vosk-data-zarn/src/string_database.hpp"

namespace {

namespace vfr = vosk_file_readers;
namespace vgc = vosk_game_common;
using namespace vosk_client;

// Builds a small generated data tree in memory and drives the model systems over it, without
// reading game files from disk. `ModelWorld` shares that one filesystem between the asset server
// and the database readers and model loader, then registers the systems. Both benchmarks spawn
// entities that carry only their game data and transforms, and the app's frames turn these into
// models. The first times the frame that meets 700 new entities; the second first waits for
// finished models and then times frames in which a few weapons change. Spawning, despawning and
// weapon edits happen with the timer paused.
std::shared_ptr<const vfr::VirtualFilesystem> generated_tree() {
    auto device = std::make_unique<vosk_testing_files::MemoryDevice>();
    vosk_testing_sample_data::add_to_device(
        vosk_testing_sample_data::build_sample_data(vosk_testing_sample_data::SampleSize::Small), *device);
    std::vector<std::unique_ptr<vfr::VirtualFilesystemDevice>> devices;
    devices.push_back(std::move(device));
    return std::make_shared<const vfr::VirtualFilesystem>(std::move(devices));
}

// The model systems with what they read: the builder over the generated tree, its NPC and item
// tables, the asset stores, mesh loading and the bounding boxes the renderer computes.
struct ModelWorld {
    ModelWorld() {
        auto vfs = generated_tree();
        // The server has to be in the world before the code below fetches it back to register the
        // loaders.
        app.insert_resource(engine::AssetServer(std::make_shared<VfsAssetIo>(vfs)));
        app.add_plugin(engine::AssetPlugin{});
        const auto& server = *app.world().resource<engine::AssetServer>();
        server.add_loader(std::make_shared<engine::ImageLoader>());
        server.add_loader(std::make_shared<ZmsAssetLoader>());
        server.add_loader(std::make_shared<ZmoAssetLoader>());
        engine::init_asset<engine::Image>(app);
        engine::init_asset<engine::Mesh>(app);
        engine::init_asset<ZmsMaterialNumFaces>(app);
        engine::init_asset<ZmoAsset>(app);
        engine::init_asset<ObjectMaterial>(app);
        engine::init_asset<ParticleMaterial>(app);
        engine::init_asset<EffectMeshMaterial>(app);
        engine::init_asset<engine::SkinnedMeshInverseBindposes>(app);
        const auto strings = *vosk_data_zarn::get_string_database(*vfs, 1);
        auto motions = std::make_shared<const vosk_data::CharacterMotionDatabase>(
            *vosk_data_zarn::get_character_motion_database(*vfs, {}));
        auto npcs = *vosk_data_zarn::get_npc_database(*vfs, strings, {});
        auto items = *vosk_data_zarn::get_item_database(*vfs, strings);
        GameData data;
        // Both tables are handed to `GameData` before the loader call below moves from the same
        // variables; in the opposite order `GameData` would receive moved-from values.
        data.npc_database = npcs;
        data.item_database = items;
        app.insert_resource(std::move(data));
        app.insert_resource(*ModelLoader::create(vfs, std::move(motions), *vosk_data_zarn::get_effect_database(*vfs),
                                                 std::move(items), std::move(npcs), {}, {}));
        app.add_plugin(ModelPlugin{});
        // Registered by hand because the colliders awaited in the second benchmark depend on the
        // mesh bounding boxes.
        app.add_systems(engine::PostUpdate, engine::system<&engine::calculate_bounds_system>());
    }

    // Gender follows the parity of n and the item number runs from 1 to 5, so ten different looks
    // repeat: character 7 is female and wears item 3 in each listed slot.
    engine::Entity spawn_character(std::size_t n) {
        vgc::CharacterInfo info;
        info.gender = n % 2 == 0 ? vgc::CharacterGender::Male : vgc::CharacterGender::Female;
        info.face = 1;
        info.hair = 1;
        return app.world().spawn(info, full_equipment(1 + n % 5), engine::Transform(), engine::GlobalTransform());
    }

    // Slots that are not in the table keep their default value. The slot serves as the index into
    // the equipment, while the type and the number together name the item.
    static vgc::Equipment full_equipment(std::size_t item) {
        vgc::Equipment equipment;
        for (const auto& [slot, type] : vosk_testing_game::model_equipment_slots) {
            vgc::EquipmentItem equipped;
            equipped.item = vosk_data::ItemReference{type, item};
            equipment.equipped_items[static_cast<std::size_t>(slot)] = equipped;
        }
        return equipment;
    }

    engine::TestApp app;
};

void spawn_200_characters_and_500_npcs(benchmark::State& state) {
    // One app lives through all iterations, so its asset stores persist and only the first timed
    // frame starts before any model was requested.
    ModelWorld models;
    auto& world = models.app.world();
    std::vector<engine::Entity> spawned;
    for (auto _ : state) {
        state.PauseTiming();
        for (std::size_t c = 0; c < 200; ++c) {
            spawned.push_back(models.spawn_character(c));
        }
        for (std::size_t n = 0; n < 500; ++n) {
            // Cycles through NPC ids 1 to 7, so each of them is built about 71 times in a frame.
            spawned.push_back(
                world.spawn(vgc::Npc{vosk_data::NpcId(1 + n % 7), 0}, engine::Transform(), engine::GlobalTransform()));
        }
        // Only the update that follows is timed; creating the bare entities is not part of the
        // result.
        state.ResumeTiming();
        (void)models.app.update();
        state.PauseTiming();
        // Recursive, so that the children attached to an entity go with it. The untimed update
        // afterwards lets the systems handle the removals before the next round spawns again.
        for (const engine::Entity e : spawned) {
            engine::despawn_recursive(world, e);
        }
        // Without this the next round would despawn entities that are already gone.
        spawned.clear();
        (void)models.app.update();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * 700));
}
BENCHMARK(spawn_200_characters_and_500_npcs)->Unit(benchmark::kMillisecond);

void presentation_frame_2000_characters_1_percent_reequipped(benchmark::State& state) {
    ModelWorld models;
    auto& world = models.app.world();
    std::vector<engine::Entity> characters;
    for (std::size_t c = 0; c < 2000; ++c) {
        characters.push_back(models.spawn_character(c));
    }
    // Until every model has its collider (meshes loaded, boxes computed).
    (void)models.app.run_until(
        [&](engine::TestApp&) {
            // Stops at the first character without a collider, so a full pass over the list
            // happens only near the end of the wait.
            for (const engine::Entity e : characters) {
                if (world.get<ColliderEntity>(e) == nullptr) {
                    return false;
                }
            }
            return true;
        },
        100);
    std::size_t round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (std::size_t k = 0; k < 20; ++k) {
            // Within a round the 20 picks differ, since 19 * 97 = 1843 stays below 2000; round 3
            // with k = 5 gives 60 + 485 = 545. The multiples of 97 also leave 20 different
            // remainders modulo 20, so 100 rounds reach each character exactly once before the
            // pattern repeats.
            const engine::Entity e = characters[(round * 20 + k * 97) % characters.size()];
            // Refers to the slot in place, which must hold an item: `full_equipment` has to have
            // filled the weapon slot.
            auto& weapon = world.get_mut<vgc::Equipment>(e)
                               ->equipped_items[static_cast<std::size_t>(vosk_data::EquipmentIndex::Weapon)];
            // Steps 1 to 2 and so on, and 5 back to 1. The number stays within the range used at
            // spawning and never equals the previous one, so each pick is a real change.
            weapon->item.item_number = 1 + (weapon->item.item_number % 5);
        }
        ++round;
        state.ResumeTiming();
        (void)models.app.step(1.0 / 60.0);
    }
    // Counts all 2,000 characters present in the frame, not just the 20 whose weapon changed.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * 2000));
}
BENCHMARK(presentation_frame_2000_characters_1_percent_reequipped)->Unit(benchmark::kMillisecond);

} // namespace
