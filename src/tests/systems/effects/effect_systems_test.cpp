/*
 * Checks how effects are spawned, played out and removed, and how status effects show visuals on
 * their holder. EffectApp writes small effect files into the fixture's memory device, fills the
 * effect-file and status-effect tables and registers four systems in Update. A test sends
 * SpawnEffectEvent requests through serve, or changes a holder's StatusEffects, then steps the app
 * and looks at the entity tree. An effect's root has a holder below it, and that carries the
 * emitter or mesh. The order of the systems matters: particles run before the effect logic, and
 * status visuals before the spawning.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/app/system_config.hpp"
#include "src/components/effect.hpp"
#include "src/components/visible_status_effects.hpp"
#include "src/systems/effects/effect_system.hpp"
#include "src/systems/effects/particle_sequence_system.hpp"
#include "src/systems/effects/spawn_effect_system.hpp"
#include "src/systems/effects/visible_status_effects_system.hpp"
#include "src/tests/model_loader/model_test_fixture.hpp"
#include "src/tests/systems/combat/combat_test_support.hpp"
#include "testing/files/ptl_writer.hpp"

namespace vosk_client {
namespace {

namespace vfr = vosk_file_readers;
namespace tf = vosk_testing_files;
namespace vgc = vosk_game_common;
using vosk_data::EffectFileId;
using vosk_data::StatusEffectId;
using vosk_data::StatusEffectType;

constexpr const char* sparks_path = "FX/SPARKS.EFT"; // effect file 1: three sparks of 1 s, emitted at once
constexpr const char* ring_path = "FX/RING.EFT";     // effect file 3: a mesh without animation
constexpr const char* empty_path = "FX/EMPTY.EFT";   // no part at all

// Ids 10, 11 and 12 share the type Poisoned but name effect 1, effect 3 and none, so a test can
// swap or blank a visual within one type. Id 20 has a type of its own, so its visual should stay
// untouched by those swaps.
std::unordered_map<std::uint16_t, vosk_data::StatusEffectData> status_effects() {
    std::unordered_map<std::uint16_t, vosk_data::StatusEffectData> out;
    const auto add = [&](std::uint16_t id, StatusEffectType type, std::optional<std::uint16_t> effect) {
        vosk_data::StatusEffectData d;
        d.id = StatusEffectId(id);
        d.status_effect_type = type;
        if (effect) {
            d.effect_id = vosk_data::EffectId(*effect);
        }
        out.emplace(id, d);
    };
    add(10, StatusEffectType::Poisoned, 1);
    add(11, StatusEffectType::Poisoned, 3);
    add(12, StatusEffectType::Poisoned, std::nullopt);
    add(20, StatusEffectType::IncreaseHp, 3);
    return out;
}

// The effect systems over the model fixture's filesystem, with an effect-file table of four rows
// (0 unused, 1 sparks, 2 empty, 3 ring) and a status-effect table.
struct EffectApp : testing::ModelTestApp {
    EffectApp() {
        vfr::PtlSequence sparks;
        sparks.texture_path = vfr::VfsPathBuf("FX/SPARK.DDS");
        // Both ends of the range are equal here and for the life, so the random source can't vary
        // the timing. At 100 a second the three sparks are out after about 0.03 s.
        sparks.emit_rate = {100.0f, 100.0f};
        // A life of 4.8 plays as about 1 s, which the play-out test measures as 10 to 12 frames of
        // 0.1 s.
        sparks.life = {4.8f, 4.8f};
        sparks.loop_count = 1;
        sparks.num_particles = 3;
        vfr::PtlFile ptl;
        ptl.sequences = {sparks};
        device->add("FX/SPARKS.PTL", tf::write_ptl(ptl));
        tf::EftFixture with_sparks;
        tf::EftFixtureParticle system;
        system.particle_file = "FX/SPARKS.PTL";
        with_sparks.particles.push_back(system);
        device->add(sparks_path, tf::write_eft(with_sparks));
        tf::EftFixture with_ring;
        tf::EftFixtureMesh ring;
        ring.mesh_file = "FX/RING.ZMS";
        ring.mesh_texture_file = "FX/RING.DDS";
        with_ring.meshes.push_back(ring);
        device->add(ring_path, tf::write_eft(with_ring));
        device->add(empty_path, tf::write_eft({}));

        auto effects = std::make_shared<vosk_data::EffectDatabase>();
        // The position in this vector is the effect-file id. With four rows the ids run from 0 to
        // 3, so an id such as 9 is past the end.
        effects->effect_files = {std::nullopt, vfr::VfsPathBuf(sparks_path), vfr::VfsPathBuf(""),
                                 vfr::VfsPathBuf(ring_path)};
        GameData data;
        data.effect_database = effects;
        data.status_effect_database =
            std::make_shared<const vosk_data::StatusEffectDatabase>(status_effects(), StatusEffectId(43), nullptr);
        insert_resource(std::move(data));
        insert_resource(VfsResource{loader.vfs});
        insert_resource(RandomSource(4));
        add_event<SpawnEffectEvent>();
        add_systems(engine::Update, engine::system<&particle_sequence_system>());
        // Running after the particles lets the effect logic see the last spark gone in the same
        // frame; in the other order the root would outlive it by a frame.
        add_systems(engine::Update, engine::system<&effect_system>().after(&particle_sequence_system));
        // Runs first so that a visual asked for here is filled by the spawning in the same frame,
        // which the one-frame swap tested below depends on.
        add_systems(engine::Update, engine::system<&visible_status_effects_system>().before(&spawn_effect_system));
        add_systems(engine::Update, engine::system<&spawn_effect_system>());
        finish();
        EXPECT_TRUE(step(0.0));
    }

    // Sends the requests and runs one frame; the effect roots that frame spawned.
    std::vector<engine::Entity> serve(std::vector<SpawnEffectEvent> requests) {
        // New roots are found by comparing with those present before the step, so a request that
        // spawns nothing leaves no gap in the result, and an existing entity that becomes a root
        // counts as new.
        const auto before = roots();
        for (SpawnEffectEvent& r : requests) {
            send_event(*this, std::move(r));
        }
        EXPECT_TRUE(step(0.0));
        std::vector<engine::Entity> out;
        for (const engine::Entity e : roots()) {
            // Keeps the query's order. Callers that index the result by request number rely on the
            // query visiting roots in the order they were spawned.
            if (std::find(before.begin(), before.end(), e) == before.end()) {
                out.push_back(e);
            }
        }
        return out;
    }

    std::vector<engine::Entity> roots() {
        std::vector<engine::Entity> out;
        world().query<engine::Data<engine::Entity, const Effect&>>().for_each(
            [&](engine::Entity e, const Effect&) { out.push_back(e); });
        return out;
    }

    // Walks depth first and puts a child ahead of its own subtree, leaving out e itself. For a
    // spark effect this gives the holder at index 0 and the emitter at index 1, which the tests
    // rely on.
    std::vector<engine::Entity> descendants(engine::Entity e) {
        std::vector<engine::Entity> out;
        if (const auto* c = world().get<engine::Children>(e)) {
            for (const engine::Entity child : *c) {
                out.push_back(child);
                const auto below = descendants(child);
                out.insert(out.end(), below.begin(), below.end());
            }
        }
        return out;
    }
};

SpawnEffectData file(std::uint16_t id) {
    return SpawnEffectData{EffectFileId(id)};
}

SpawnEffectData path(const char* p) {
    return SpawnEffectData{vfr::VfsPathBuf(p)};
}

TEST(SpawnEffectSystem, each_kind_of_request_places_its_effect) {
    EffectApp app;
    auto& w = app.world();
    const auto turned = glm::angleAxis(1.0f, engine::Vec3(0, 1, 0));
    // The local Transform is left at its default while the world transform is moved, turned and
    // doubled, so the checks show which of the two is read and that only its translation is taken
    // over.
    const engine::Entity target =
        w.spawn(engine::Transform(), engine::GlobalTransform(engine::Affine3::from_scale_rotation_translation(
                                         engine::Vec3(2.0f), turned, engine::Vec3(1, 2, 3))));
    // Has no GlobalTransform, so no effect can be placed at it, though it can still become a root
    // itself.
    const engine::Entity unplaced = w.spawn(engine::Transform());
    const engine::Transform given{engine::Vec3(4, 5, 6), turned, engine::Vec3(1.0f)};

    // At an entity: a free root standing where the entity stands, upright and unscaled.
    auto at = app.serve({SpawnEffectEvent{SpawnEffectEvent::AtEntity{target, file(1), false}}});
    ASSERT_EQ(at.size(), 1u);
    EXPECT_EQ(app.parent_of(at[0]), std::nullopt);
    EXPECT_TRUE(
        glm::all(glm::epsilonEqual(w.get<engine::Transform>(at[0])->translation, engine::Vec3(1, 2, 3), 1e-5f)));
    EXPECT_EQ(w.get<engine::Transform>(at[0])->rotation, engine::Quat(1, 0, 0, 0));
    EXPECT_EQ(w.get<engine::Transform>(at[0])->scale, engine::Vec3(1.0f));
    EXPECT_EQ(app.descendants(at[0]).size(), 2u); // the holder and its emitter

    // At a transform: a free root with that transform, kept for manual removal when asked.
    auto placed = app.serve({SpawnEffectEvent{SpawnEffectEvent::WithTransform{given, path(ring_path), true}}});
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(*w.get<engine::Transform>(placed[0]), given);
    EXPECT_TRUE(w.get<Effect>(placed[0])->manual_despawn);

    // In an entity: the entity itself becomes the root.
    const auto in = app.serve({SpawnEffectEvent{SpawnEffectEvent::InEntity{unplaced, file(3), false}}});
    EXPECT_EQ(in, std::vector{unplaced});
    EXPECT_EQ(app.descendants(unplaced).size(), 2u);

    // Nothing for: an entity without a world transform, an effect-file id past the table or on an
    // empty row, a file that is not there.
    EXPECT_TRUE(app.serve({SpawnEffectEvent{SpawnEffectEvent::AtEntity{unplaced, file(1), false}},
                           SpawnEffectEvent{SpawnEffectEvent::WithTransform{given, file(9), false}},
                           SpawnEffectEvent{SpawnEffectEvent::WithTransform{given, file(2), false}},
                           SpawnEffectEvent{SpawnEffectEvent::WithTransform{given, path("FX/NONE.EFT"), false}}})
                    .empty());
}

TEST(SpawnEffectSystem, dummy_bone_effects_hang_on_the_joint_or_on_the_entity) {
    EffectApp app;
    auto& w = app.world();
    const engine::Entity character = w.spawn(engine::Transform(), engine::GlobalTransform());
    const SpawnedCharacterModel model = app.spawn([&](ModelSpawnContext& c) {
        return app.loader.spawn_character_model(c, character, vgc::CharacterInfo{}, vgc::Equipment{});
    });
    // The joint lookup needs both components: the joint list and the index at which the dummy
    // bones begin in it.
    w.insert(character, engine::SkinnedMesh(model.skinned_mesh), DummyBoneOffset(model.dummy_bone_offset));
    const auto& joints = model.skinned_mesh.joints;
    ASSERT_EQ(joints.size(), 14u); // 6 bones, then 8 dummy bones
    ASSERT_EQ(model.dummy_bone_offset.index, 6u);
    const engine::Entity plain = w.spawn(engine::Transform());

    struct Case {
        engine::Entity entity;
        std::optional<std::size_t> dummy_bone;
        engine::Entity parent;
    };
    // The joint is the offset plus the dummy bone: 6 + 2 = 8, and 6 + 7 = 13, the last of 14. 6 +
    // 8 = 14 is past the end and falls back to the entity. 6 + SIZE_MAX would wrap round to 5, a
    // real bone, so the range has to be checked without that overflow. plain has no joints, so the
    // effect hangs on the entity.
    for (const Case& c :
         {Case{character, 2, joints[8]}, Case{character, 7, joints[13]}, Case{character, 8, character},
          Case{character, std::nullopt, character}, Case{character, SIZE_MAX, character}, Case{plain, 0, plain}}) {
        const auto spawned =
            app.serve({SpawnEffectEvent{SpawnEffectEvent::OnDummyBone{c.entity, c.dummy_bone, file(1), false}}});
        ASSERT_EQ(spawned.size(), 1u);
        EXPECT_EQ(app.parent_of(spawned[0]), c.parent) << (c.dummy_bone ? *c.dummy_bone : 999);
    }
}

TEST(EffectSystem, effects_end_when_their_parts_have_played_out) {
    EffectApp app;
    auto& w = app.world();
    const engine::Transform here;
    const auto spawned = app.serve({SpawnEffectEvent{SpawnEffectEvent::WithTransform{here, file(1), false}},
                                    SpawnEffectEvent{SpawnEffectEvent::WithTransform{here, file(1), true}},
                                    SpawnEffectEvent{SpawnEffectEvent::WithTransform{here, file(3), false}},
                                    SpawnEffectEvent{SpawnEffectEvent::WithTransform{here, path(empty_path), false}}});
    ASSERT_EQ(spawned.size(), 4u);
    const engine::Entity sparks = spawned[0];
    const engine::Entity kept = spawned[1];
    const engine::Entity ring = spawned[2];
    const engine::Entity empty = spawned[3];
    // Listed while the effect lives, because the tree can't be walked once the root is gone.
    const auto sparks_parts = app.descendants(sparks);
    ASSERT_EQ(sparks_parts.size(), 2u);
    const engine::Entity emitter = sparks_parts[1];

    // A mesh without animation is done as soon as the effect logic sees it.
    ASSERT_TRUE(app.step(0.1));
    EXPECT_FALSE(w.contains(ring));
    // Within 0.1 s all three sparks are out (and the sequence finished); they live 1 s.
    ASSERT_TRUE(w.contains(sparks));
    EXPECT_EQ(w.get<ParticleSequence>(emitter)->particles.size(), 3u);
    // A finished sequence alone doesn't end the effect; its particles have to be gone too.
    EXPECT_TRUE(w.get<ParticleSequence>(emitter)->finished);
    // The effect goes in the very frame the last spark dies, about 1 s after their birth.
    int frames = 1;
    // frames starts at 1 for the step already taken, and the bound of 30 keeps an effect that
    // never ends from hanging the test.
    while (w.contains(sparks) && frames < 30) {
        // The three sparks die together, so a living root over an emptied emitter would mean that
        // the effect outlasted its last spark, and fails here.
        EXPECT_EQ(w.get<ParticleSequence>(emitter)->particles.size(), 3u) << "frame " << frames;
        ASSERT_TRUE(app.step(0.1));
        ++frames;
    }
    EXPECT_FALSE(w.contains(sparks));
    // 10 to 12 frames are 1.0 to 1.2 s, which leaves room for the birth times and the 0.1 s steps.
    EXPECT_GE(frames, 10);
    EXPECT_LE(frames, 12);
    for (const engine::Entity part : sparks_parts) {
        EXPECT_FALSE(w.contains(part));
    }
    // Kept for its owner, and an effect with nothing in it, stay.
    EXPECT_TRUE(w.contains(kept));
    EXPECT_TRUE(w.get<ParticleSequence>(app.descendants(kept)[1])->particles.empty());
    EXPECT_TRUE(w.contains(empty));
}

TEST(VisibleStatusEffectsSystem, one_visual_per_status_effect_follows_its_holder_until_it_ends) {
    EffectApp app;
    auto& w = app.world();
    const engine::Entity holder =
        w.spawn(engine::Transform(), engine::GlobalTransform(), vgc::StatusEffects{}, VisibleStatusEffects{});
    const auto poisoned = static_cast<std::size_t>(StatusEffectType::Poisoned);
    // The slot is chosen by type, so a holder has at most one active status effect of each type
    // and setting another replaces it.
    const auto set = [&](StatusEffectType type, std::optional<std::uint16_t> id) {
        auto& active = w.get_mut<vgc::StatusEffects>(holder)->active[static_cast<std::size_t>(type)];
        active = id ? std::optional(vgc::ActiveStatusEffect{StatusEffectId(*id), 5}) : std::nullopt;
    };
    // Returns a copy of the status effect id and the visual entity, so earlier results stay
    // readable after the slot changes.
    const auto shown = [&](std::size_t type) { return w.get<VisibleStatusEffects>(holder)->effects[type]; };

    set(StatusEffectType::Poisoned, 10);
    set(StatusEffectType::IncreaseHp, 20);
    ASSERT_TRUE(app.step(0.1));
    const auto first = shown(poisoned);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->first, StatusEffectId(10));
    const engine::Entity visual = first->second;
    EXPECT_EQ(app.parent_of(visual), holder);
    ASSERT_NE(w.get<VisibleStatusEffect>(visual), nullptr);
    EXPECT_EQ(w.get<VisibleStatusEffect>(visual)->status_effect_type, StatusEffectType::Poisoned);
    const auto increase_hp = shown(static_cast<std::size_t>(StatusEffectType::IncreaseHp));
    ASSERT_TRUE(increase_hp);
    EXPECT_EQ(w.get<VisibleStatusEffect>(increase_hp->second)->status_effect_type, StatusEffectType::IncreaseHp);
    ASSERT_NE(w.get<Effect>(visual), nullptr);
    // The visual is exempt from the usual end because it has to outlast its sparks for as long as
    // the status effect runs.
    EXPECT_TRUE(w.get<Effect>(visual)->manual_despawn);
    EXPECT_EQ(app.descendants(visual).size(), 2u); // the sparks under it
    EXPECT_TRUE(shown(static_cast<std::size_t>(StatusEffectType::IncreaseHp)));

    // The same status effect again keeps the running visual, even once its sparks are done.
    for (int i = 0; i < 12; ++i) {
        set(StatusEffectType::Poisoned, 10);
        ASSERT_TRUE(app.step(0.1));
    }
    EXPECT_EQ(shown(poisoned)->second, visual);
    EXPECT_TRUE(w.contains(visual));

    // Another of the same type swaps the visual in one frame.
    set(StatusEffectType::Poisoned, 11);
    ASSERT_TRUE(app.step(0.1));
    EXPECT_FALSE(w.contains(visual));
    ASSERT_TRUE(shown(poisoned));
    EXPECT_EQ(shown(poisoned)->first, StatusEffectId(11));
    const engine::Entity ring = shown(poisoned)->second;
    EXPECT_EQ(app.descendants(ring).size(), 2u);

    // One without a visual removes the old and shows nothing; the end of the effect likewise.
    set(StatusEffectType::Poisoned, 12);
    ASSERT_TRUE(app.step(0.1));
    EXPECT_FALSE(w.contains(ring));
    EXPECT_FALSE(shown(poisoned));
    // Taken before the status effect ends, since the slot is empty afterwards.
    const engine::Entity hp_visual = shown(static_cast<std::size_t>(StatusEffectType::IncreaseHp))->second;
    set(StatusEffectType::IncreaseHp, std::nullopt);
    ASSERT_TRUE(app.step(0.1));
    EXPECT_FALSE(w.contains(hp_visual));
    EXPECT_FALSE(shown(static_cast<std::size_t>(StatusEffectType::IncreaseHp)));
    // Removed visuals must also disappear from the holder's list of children, not just from the
    // world.
    EXPECT_TRUE(app.descendants(holder).empty());
}

} // namespace
} // namespace vosk_client
