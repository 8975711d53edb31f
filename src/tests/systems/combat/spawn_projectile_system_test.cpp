/*
 * Checks where a launched projectile starts and which effect is requested along with it. Each
 * possible start point is an entity with its own x coordinate, so the x of the new projectile
 * tells which one was chosen. The app runs the spawn system alone; nothing moves the projectile
 * afterwards, and its translation is still the start point when the test reads it.
 */
#include "src/systems/combat/spawn_projectile_system.hpp"

#include <gtest/gtest.h>

#include "engine/app/system_config.hpp"
#include "src/systems/effects/effect_requests.hpp"
#include "src/tests/systems/combat/combat_test_support.hpp"

namespace vosk_client {
namespace {

struct LaunchApp : engine::TestApp {
    LaunchApp() {
        add_event<SpawnProjectileEvent>();
        add_event<SpawnEffectEvent>();
        GameData data;
        auto effects = std::make_shared<vosk_data::EffectDatabase>();
        // Rows are found by their number, so row 6 needs a list of seven. The resize comes before
        // the reference to the row is taken, since growing the list later could leave that
        // reference dangling.
        effects->effects.resize(7);
        auto& row = effects->effects[6].emplace();
        row.id = vosk_data::EffectId(6);
        row.effect_file_ids.push_back(vosk_data::EffectFileId(60));
        data.effect_database = std::move(effects);
        insert_resource(std::move(data));
        add_systems(engine::Update, engine::system<&spawn_projectile_system>());
        EXPECT_TRUE(step(0.0));
    }
    // Gives the entity a global transform and nothing else, which is enough for a source, a joint,
    // a weapon or a target here.
    engine::Entity at(float x) { return world().spawn(engine::GlobalTransform(engine::Transform::from_xyz(x, 0, 0))); }
    // The start points of the projectiles launched so far.
    std::vector<float> starts() {
        std::vector<float> out;
        world().query<engine::Data<const Projectile&, const engine::Transform&>>().for_each(
            [&](const Projectile&, const engine::Transform& t) { out.push_back(t.translation.x); });
        return out;
    }
};

TEST(SpawnProjectileSystem, starts_at_the_dummy_bone_else_the_weapon_else_the_source) {
    struct Case {
        const char* name;
        bool skinned;
        bool weapon;
        std::optional<std::size_t> dummy_bone;
        float start;
    };
    // With offset 1, dummy bone 1 is joint 1 + 1 = 2, the one at 12. Dummy bone 5 would be joint 6
    // of three, so the weapon at 20 takes over. The last case has neither joints nor weapon and
    // falls back to the source at 1, although it asks for a bone.
    for (const Case& c : {Case{"dummy bone 1 after offset 1", true, true, 1, 12.0f},
                          Case{"a dummy bone past the joints", true, true, 5, 20.0f},
                          Case{"no dummy bone asked: the weapon", true, true, std::nullopt, 20.0f},
                          Case{"no weapon: the source", false, false, 1, 1.0f}}) {
        LaunchApp app;
        const engine::Entity source = app.at(1.0f);
        if (c.skinned) {
            app.world().insert(source, engine::SkinnedMesh{{}, {app.at(10.0f), app.at(11.0f), app.at(12.0f)}},
                               DummyBoneOffset{1});
        }
        if (c.weapon) {
            CharacterModel model;
            model.model_parts[static_cast<std::size_t>(CharacterModelPart::Weapon)].second = {app.at(20.0f)};
            app.world().insert(source, std::move(model));
        }
        send_event(app, SpawnProjectileEvent{
                            source, c.dummy_bone, {app.at(50.0f)}, 5.0f, vosk_data::EffectId(6), {}, {}, true, 0});
        ASSERT_TRUE(app.step(0.1));
        // Comparing the whole list also checks that exactly one projectile was launched.
        EXPECT_EQ(app.starts(), std::vector<float>{c.start}) << c.name;
        const auto effects = take_events<SpawnEffectEvent>(app);
        ASSERT_EQ(effects.size(), 1u) << c.name;
        // The effect is requested as OnDummyBone in all four cases, including those whose start
        // point fell back to something else.
        const auto* on = std::get_if<SpawnEffectEvent::OnDummyBone>(&effects[0].value);
        ASSERT_NE(on, nullptr);
        EXPECT_EQ(on->data, effect_file(vosk_data::EffectFileId(60)));
    }
}

TEST(SpawnProjectileSystem, a_source_without_a_place_launches_nothing) {
    LaunchApp app;
    // The source is a bare entity without a global transform, while the target has a place, so the
    // missing start point is what stops the launch.
    send_event(app, SpawnProjectileEvent{app.world().spawn(), std::nullopt, {app.at(5.0f)}, 5.0f, {}, {}, {}, true, 0});
    ASSERT_TRUE(app.step(0.1));
    EXPECT_TRUE(app.starts().empty());
}

} // namespace
} // namespace vosk_client
