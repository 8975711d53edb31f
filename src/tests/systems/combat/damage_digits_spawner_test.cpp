/*
 * Loads the spawner's assets into a small app, spawns damage numbers through it and inspects the
 * entities that result. Each spawn yields an anchor placed above the target and a child that
 * carries the amount, the material and the rising motion. The tests cover the choice of material,
 * the place of the anchor and who owns the assets: the spawner holds strong handles, while the
 * numbers hold weak ones.
 */
#include "src/systems/combat/damage_digits_spawner.hpp"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/asset/asset_plugin.hpp"
#include "engine/ecs/hierarchy.hpp"
#include "src/animation/animation_state.hpp"
#include "src/components/client_entity.hpp"
#include "testing/app/test_app.hpp"

namespace vosk_client {
namespace {

// The asset stores have to be registered before the spawner loads, because loading dereferences
// the asset server and the material store taken from the world.
struct DigitsApp : engine::TestApp {
    DigitsApp() {
        add_plugin(engine::AssetPlugin{});
        engine::init_asset<engine::Image>(*this);
        engine::init_asset<ZmoAsset>(*this);
        engine::init_asset<DamageDigitMaterial>(*this);
        spawner = DamageDigitsSpawner::load(*world().resource<engine::AssetServer>(),
                                            *world().resource_mut<engine::Assets<DamageDigitMaterial>>());
    }

    // Spawns one number and returns its child (the number entity).
    engine::Entity spawn(const engine::GlobalTransform& target, float height, std::uint32_t damage, bool is_player) {
        // Commands are only recorded here; the entities can be found in the world once the buffer
        // has been applied.
        engine::CommandBuffer buffer;
        engine::Commands commands(world(), buffer);
        spawner.spawn(commands, target, height, damage, is_player);
        buffer.apply(world());
        engine::Entity number;
        // The number is found by its component, since the spawn result is not used. With several
        // numbers alive the last one visited would win, so the tests spawn one per app.
        world().for_each_entity([&](engine::Entity e) {
            if (world().has<DamageDigits>(e)) {
                number = e;
            }
        });
        return number;
    }

    DamageDigitsSpawner spawner;
};

TEST(DamageDigitsSpawner, loads_three_materials_and_the_motion_as_strong_handles) {
    DigitsApp app;
    for (const auto* handle :
         {&app.spawner.damage_material, &app.spawner.player_damage_material, &app.spawner.miss_material}) {
        EXPECT_TRUE(handle->is_strong());
        EXPECT_NE(app.world().resource<engine::Assets<DamageDigitMaterial>>()->get(*handle), nullptr);
    }
    // The two materials must differ, or the check of which one a target gets would prove nothing.
    EXPECT_NE(app.spawner.damage_material, app.spawner.player_damage_material);
    EXPECT_TRUE(app.spawner.figure_motion.is_strong());
}

TEST(DamageDigitsSpawner, picks_the_material_by_amount_first_then_by_target) {
    struct Case {
        std::uint32_t damage;
        bool is_player;
        // A pointer to member, because the handles differ from app to app and the expected one can
        // only be looked up after that case's app has loaded its spawner.
        engine::Handle<DamageDigitMaterial> DamageDigitsSpawner::*expected;
    };
    const Case cases[] = {
        {0, true, &DamageDigitsSpawner::miss_material},
        {0, false, &DamageDigitsSpawner::miss_material},
        {1, false, &DamageDigitsSpawner::damage_material},
        {1, true, &DamageDigitsSpawner::player_damage_material},
    };
    for (const Case& c : cases) {
        DigitsApp app;
        const engine::Entity number = app.spawn(engine::GlobalTransform(), 1.0f, c.damage, c.is_player);
        const auto* material = app.world().get<engine::Handle<DamageDigitMaterial>>(number);
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(*material, app.spawner.*c.expected) << c.damage << " " << c.is_player;
        // A weak handle means that a number neither keeps the material loaded nor releases it when
        // it goes.
        EXPECT_TRUE(material->is_weak());
        EXPECT_EQ(app.world().get<DamageDigits>(number)->damage, c.damage);
        const auto* animation = app.world().get<TransformAnimation>(number);
        ASSERT_NE(animation, nullptr);
        EXPECT_EQ(animation->state.motion, app.spawner.figure_motion);
        EXPECT_TRUE(animation->state.motion.is_weak());
        // One loop lets the motion come to an end; an endless one would never complete.
        EXPECT_EQ(animation->state.max_loop_count, std::optional<std::size_t>(1));
    }
}

TEST(DamageDigitsSpawner, anchors_the_number_straight_up_by_the_scaled_model_height) {
    // Turning half way round the z axis points the model's own up direction downwards. An offset
    // along that direction would put the anchor at y = -3, while the expected place is the same
    // for both rotations.
    const glm::quat half_turn_about_forward = glm::angleAxis(glm::pi<float>(), engine::Vec3(0, 0, 1));
    for (const engine::Quat rotation : {engine::Quat(1, 0, 0, 0), half_turn_about_forward}) {
        DigitsApp app;
        const engine::GlobalTransform target(
            engine::Affine3::from_scale_rotation_translation(engine::Vec3(1, 2, 1), rotation, engine::Vec3(10, 0, 5)));
        const engine::Entity number = app.spawn(target, 1.5f, 7, false);
        const engine::Entity anchor = app.world().get<engine::Parent>(number)->get();
        const engine::Vec3 at = app.world().get<engine::Transform>(anchor)->translation;
        EXPECT_NEAR(at.x, 10.0f, 1e-5f);
        // Height 1.5 times the y scale of 2 gives 3, added to the target's y of 0.
        EXPECT_NEAR(at.y, 3.0f, 1e-5f);
        EXPECT_NEAR(at.z, 5.0f, 1e-5f);
    }
}

TEST(DamageDigitsSpawner, numbers_going_away_leave_the_materials_loaded) {
    DigitsApp app;
    const engine::Entity number = app.spawn(engine::GlobalTransform(), 1.0f, 5, false);
    const engine::Entity anchor = app.world().get<engine::Parent>(number)->get();
    // Despawning the anchor takes the number with it, and its handles too. The frames that follow
    // give any release of assets time to show before the material is looked up.
    engine::despawn_recursive(app.world(), anchor);
    ASSERT_TRUE(app.step(0.016));
    ASSERT_TRUE(app.step(0.016));
    EXPECT_NE(app.world().resource<engine::Assets<DamageDigitMaterial>>()->get(app.spawner.damage_material), nullptr);
}

} // namespace
} // namespace vosk_client
