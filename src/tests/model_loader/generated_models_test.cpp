// Every model the generated data names spawns, loads all its meshes, textures and motions, and
// animates.

#include <gtest/gtest.h>

#include "engine/render/cpu/mesh.hpp"
#include "src/animation/animation_state.hpp"
#include "src/animation/vosk_animation_plugin.hpp"
#include "src/mesh_asset/zms_asset_loader.hpp"
#include "src/mesh_asset/zms_material_num_faces.hpp"
#include "src/model_loader/model_loader.hpp"
#include "src/tests/app/start_up_app.hpp"
#include "testing/game/model_equipment_slots.hpp"

namespace vosk_client {
namespace {

namespace vgc = vosk_game_common;
using vosk_data::EquipmentIndex;
using vosk_data::ItemType;

// A start-up app extended with the asset collections, mesh loader and animation plugin that
// spawned models need. Tests add models through spawn and follow their assets through load_states.
struct GeneratedModelsApp : testing::StartUpApp {
    GeneratedModelsApp() {
        const auto& server = *world().resource<engine::AssetServer>();
        server.add_loader(std::make_shared<ZmsAssetLoader>());
        // These collections must exist before the first spawn, which dereferences them to build
        // its context. The face counts are registered with the meshes because the ZMS loader
        // produces both.
        engine::init_asset<engine::Mesh>(*this);
        engine::init_asset<ZmsMaterialNumFaces>(*this);
        engine::init_asset<ObjectMaterial>(*this);
        engine::init_asset<ParticleMaterial>(*this);
        engine::init_asset<EffectMeshMaterial>(*this);
        engine::init_asset<engine::SkinnedMeshInverseBindposes>(*this);
        add_plugin(VoskAnimationPlugin{});
    }

    // The fixed seed gives the same draws on each run.
    std::mt19937 rng{7}; // the effects' particle keyframes draw their start times from it

    // Runs fn with the model loader and a context over this world, then applies the commands it
    // recorded. Spawned components can be read from the world once this returns, not inside fn.
    // The context refers to local objects, so fn must not keep it. Its result is stored before it
    // is returned, so fn has to return a value.
    template <class F>
    auto spawn(F fn) {
        engine::CommandBuffer buffer;
        engine::Commands commands(world(), buffer);
        auto& w = world();
        ModelSpawnContext context{commands,
                                  *w.resource<engine::AssetServer>(),
                                  *w.resource_mut<engine::Assets<ObjectMaterial>>(),
                                  *w.resource_mut<engine::Assets<ParticleMaterial>>(),
                                  *w.resource_mut<engine::Assets<EffectMeshMaterial>>(),
                                  *w.resource_mut<engine::Assets<engine::SkinnedMeshInverseBindposes>>(),
                                  rng};
        auto result = fn(*w.resource<ModelLoader>(), context);
        // Applied after fn has finished, since the context holds references into the world's
        // resources while fn runs.
        buffer.apply(w);
        return result;
    }

    // Load states of every mesh, base texture and listed motion, as (loaded, not yet, failed).
    std::array<std::size_t, 3> load_states(const std::vector<MotionHandle>& motions) {
        // Index 0 counts loaded, 1 pending and 2 failed assets. Any state other than Loaded or
        // Failed counts as pending.
        std::array<std::size_t, 3> counts{};
        const auto& server = *world().resource<engine::AssetServer>();
        const auto count = [&](engine::AssetId id) {
            const engine::LoadState state = server.load_state(id);
            ++counts[state == engine::LoadState::Loaded ? 0 : state == engine::LoadState::Failed ? 2 : 1];
        };
        // The query matches entities that have both a mesh and an ObjectMaterial, so effect
        // meshes, which use another material type, are not counted. An asset shared by several
        // entities is counted once for each, so the totals are uses, not distinct files.
        const auto& materials = *world().resource<engine::Assets<ObjectMaterial>>();
        world()
            .query<engine::Data<const engine::Handle<engine::Mesh>&, const engine::Handle<ObjectMaterial>&>>()
            .for_each([&](const engine::Handle<engine::Mesh>& mesh, const engine::Handle<ObjectMaterial>& material) {
                count(mesh.id());
                // Requires the material to be in its collection already and to have a base
                // texture; neither is checked here.
                count(materials.get(material)->base_texture->id());
            });
        for (const MotionHandle& motion : motions) {
            count(motion.id());
        }
        return counts;
    }
};

TEST(GeneratedModels, every_model_spawns_loads_and_animates) {
    GeneratedModelsApp app;
    // The first update has to come before the model loader is used; the next line confirms that
    // the resource is there.
    ASSERT_TRUE(app.update());
    ASSERT_NE(app.world().resource<ModelLoader>(), nullptr);
    const auto& items = *app.world().resource<ModelLoader>()->item_database;
    // The length of the weapon list sets the range of n for all the equipment types below, as well
    // as for faces and hair. Number 0 is skipped.
    const std::size_t item_count = items.list_size(ItemType::Weapon);
    std::vector<MotionHandle> motions;
    std::vector<engine::Entity> characters;
    std::vector<SpawnedCharacterModel> spawned;
    for (std::size_t n = 1; n < item_count; ++n) {
        vgc::Equipment equipment;
        for (const auto& [slot, type] : vosk_testing_game::model_equipment_slots) {
            equipment.equipped_items[static_cast<std::size_t>(slot)] = vosk_testing_game::equipment_item(type, n);
        }
        equipment.equipped_vehicle[0] = vosk_testing_game::equipment_item(ItemType::Vehicle, n);
        vgc::CharacterInfo info;
        // Odd numbers are male and even ones female, so two or more rounds cover both.
        info.gender = n % 2 == 0 ? vgc::CharacterGender::Female : vgc::CharacterGender::Male;
        info.face = static_cast<std::uint8_t>(n);
        info.hair = static_cast<std::uint8_t>(n);
        const engine::Entity character = app.world().spawn(engine::Transform());
        const engine::Entity cart = app.world().spawn(engine::Transform());
        const engine::Entity drop = app.world().spawn(engine::Transform());
        app.spawn([&](const ModelLoader& loader, ModelSpawnContext& c) {
            spawned.push_back(loader.spawn_character_model(c, character, info, equipment));
            EXPECT_TRUE(loader.spawn_vehicle_model(c, cart, character, equipment)) << n;
            const auto dropped = loader.spawn_item_drop_model(
                c, drop, vgc::DroppedItem{vgc::Item{vosk_testing_game::equipment_item(ItemType::Body, n)}});
            motions.push_back(dropped.motion);
            (void)loader.spawn_personal_store_model(c, character, n);
            // spawn stores the callback's result, which a void callback would not have.
            return 0;
        });
        // Filled in step with spawned, so the same index in both lists means the same character.
        // The animation check at the end relies on this for the first entry.
        characters.push_back(character);
        for (const MotionHandle& m : spawned.back().model.action_motions) {
            // An action without a motion has an empty handle. It has no asset to wait for, so it
            // is left out of the load counts.
            if (!m.is_empty()) {
                motions.push_back(m);
            }
        }
    }
    const auto& npcs = *app.world().resource<ModelLoader>()->npc_database;
    std::size_t npc_count = 0;
    for (const vosk_data::NpcData* npc : npcs.iter()) {
        const engine::Entity entity = app.world().spawn(engine::Transform());
        const auto model = app.spawn([&](const ModelLoader& loader, ModelSpawnContext& c) {
            return loader.spawn_npc_model(c, entity, npc->id);
        });
        // The model is optional, and the checks that follow dereference it, so a failed spawn has
        // to stop the test here.
        ASSERT_TRUE(model) << npc->id.get();
        EXPECT_EQ(model->skinned_mesh.joints.size(), 25u);
        EXPECT_FALSE(model->model.model_parts.empty());
        for (const MotionHandle& m : model->model.action_motions) {
            if (!m.is_empty()) {
                motions.push_back(m);
            }
        }
        ++npc_count;
    }
    // Without these lower bounds, empty generated data would pass, because the loops would have
    // nothing to check.
    EXPECT_GT(npc_count, 0u);
    EXPECT_GT(motions.size(), 10u);
    // Waits until nothing is pending. A failed asset is no longer pending either, so a failure
    // ends the wait and is reported by the check on states[2] instead of by a timeout.
    ASSERT_TRUE(app.run_until([&](engine::TestApp&) { return app.load_states(motions)[1] == 0; }, 20));
    const auto states = app.load_states(motions);
    EXPECT_EQ(states[2], 0u);
    EXPECT_GT(states[0], 100u);
    EXPECT_EQ(app.logs().count("model_loader"), 0u);
    EXPECT_EQ(app.logs().count("Failed to load"), 0u);

    // A character plays its first motion: its right forearm turns.
    const auto& first = spawned.front();
    const engine::Entity elbow = first.skinned_mesh.joints[9];
    // A copy, taken before the animation is inserted, because playing it overwrites the joint's
    // transform.
    const engine::Quat rest = app.world().get<engine::Transform>(elbow)->rotation;
    // The empty optional sets no loop limit. The skinned mesh goes in with the animation because
    // it lists the joint entities to be moved.
    app.world().insert(characters.front(), SkeletalAnimation::repeat(first.model.action_motions[0], std::nullopt),
                       first.skinned_mesh);
    ASSERT_TRUE(app.update());
    ASSERT_TRUE(app.step(0.2));
    // Two unit quaternions describe the same rotation when their dot product is 1 or -1, hence the
    // absolute value. A result below 0.9999 means a turn of more than about 1.6 degrees, beyond
    // what rounding could cause.
    EXPECT_LT(std::abs(glm::dot(app.world().get<engine::Transform>(elbow)->rotation, rest)), 0.9999f);
}

} // namespace
} // namespace vosk_client
