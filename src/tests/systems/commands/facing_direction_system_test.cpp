/*
 * Checks how a facing angle eases toward its goal, first through turn_toward alone and then
 * through facing_direction_system, which carries the angle into an entity's Transform. Angles are
 * in radians, and an empty result means no turn is needed.
 */
#include "src/systems/commands/facing_direction_system.hpp"

#include <numbers>

#include <gtest/gtest.h>

#include "engine/app/system_config.hpp"
#include "testing/app/test_app.hpp"

namespace vosk_client {
namespace {

constexpr float half_turn = std::numbers::pi_v<float>;

struct TurnCase {
    const char* what;
    float desired;
    float actual;
    float dt;
    std::optional<float> expected;
};

TEST(FacingDirectionSystem, turns_by_an_eased_step_the_short_way) {
    // The rate is per second, so a 60 fps frame turns by at most 18.849556 / 60, about 0.314.
    const float m60 = 18.849556f / 60.0f;
    const TurnCase cases[] = {
        {"inside the dead band nothing turns", 1.0f, 1.0005f, 1.0f / 60, std::nullopt},
        {"a half-turn at 60 fps steps the full rate", half_turn, 0.0f, 1.0f / 60, m60},
        {"negative gap turns down", 0.0f, half_turn, 1.0f / 60, half_turn - m60},
        {"3.1 from -3.1 turns down through -pi, not across zero", 3.1f, -3.1f, 1.0f / 600, -3.1f - 0.3f * m60 / 10},
        {"near the goal the step is 0.3 of the rate", 0.2f, 0.0f, 1.0f / 60, 0.3f * m60},
        {"a step past the goal lands on it", 0.05f, 0.0f, 1.0f / 60, 0.05f},
        {"a long frame lands on the goal", 2.0f, 0.0f, 1.0f, 2.0f},
    };
    for (const TurnCase& c : cases) {
        // For 3.1 from -3.1 the raw gap of 6.2 wraps to about -0.083, so the turn goes down; at
        // 1/600 s the eased step is 0.3 * 0.0314, about 0.0094.
        const std::optional<float> turned = turn_toward(c.desired, c.actual, c.dt);
        ASSERT_EQ(turned.has_value(), c.expected.has_value()) << c.what;
        if (c.expected) {
            EXPECT_NEAR(*turned, *c.expected, 1e-5f) << c.what;
        }
    }
}

TEST(FacingDirectionSystem, writes_the_rotation_about_up_and_leaves_a_settled_entity_alone) {
    engine::TestApp app;
    app.add_systems(engine::Update, engine::system<&facing_direction_system>());
    auto& world = app.world();
    const engine::Entity turning =
        world.spawn(FacingDirection{half_turn / 2, 0.0f}, engine::Transform::from_xyz(1, 2, 3));
    // A tilt about X cannot come from a facing angle about up, so any write to the settled entity
    // would show.
    const engine::Quat foreign = glm::angleAxis(1.0f, engine::Vec3(1, 0, 0));
    const engine::Entity settled = world.spawn(FacingDirection{0.5f, 0.5f}, engine::Transform::from_rotation(foreign));
    ASSERT_TRUE(app.step(0.0)); // the first frame has no delta
    // One second is far more than the pi/2 gap needs, so the angle lands exactly on the goal.
    ASSERT_TRUE(app.step(1.0));
    const auto* facing = world.get<FacingDirection>(turning);
    EXPECT_EQ(facing->actual, half_turn / 2);
    const engine::Transform* t = world.get<engine::Transform>(turning);
    EXPECT_EQ(t->translation, engine::Vec3(1, 2, 3));
    // Facing pi/2 (toward -Y in game units) is no rotation: model forward is +Z in the world.
    EXPECT_NEAR(glm::angle(t->rotation), 0.0f, 1e-5f);
    EXPECT_EQ(world.get<engine::Transform>(settled)->rotation, foreign);
}

} // namespace
} // namespace vosk_client
