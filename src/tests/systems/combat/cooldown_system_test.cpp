/*
 * Runs the cooldown system for half a second over a component with one slot of each kind filled,
 * and checks which slots end and which keep a shorter remaining time.
 */
#include "src/systems/combat/cooldown_system.hpp"

#include <gtest/gtest.h>

#include "engine/app/system_config.hpp"
#include "testing/app/test_app.hpp"

namespace vosk_client {
namespace {

using namespace std::chrono_literals;

TEST(CooldownSystem, counts_every_slot_down_and_ends_those_with_no_more_than_the_frame_left) {
    engine::TestApp app;
    app.add_systems(engine::Update, engine::system<&cooldown_system>());
    Cooldowns c;
    // Each pair is the time left and the full length. With 500 ms left and a 500 ms frame this
    // slot sits on the boundary, where it must end instead of staying at zero.
    c.global_cooldown = std::pair{std::chrono::nanoseconds(500ms), std::chrono::nanoseconds(1s)};
    c.consumable_cooldowns[1] = std::pair{std::chrono::nanoseconds(2s), std::chrono::nanoseconds(3s)};
    c.set_skill_cooldown(vosk_data::SkillId(5), 400ms);
    c.set_skill_group_cooldown(2, 5s);
    const engine::Entity e = app.world().spawn(std::move(c));
    ASSERT_TRUE(app.step(0.0));
    ASSERT_TRUE(app.step(0.5));
    const Cooldowns& after = *app.world().get<Cooldowns>(e);
    EXPECT_FALSE(after.global_cooldown);
    ASSERT_TRUE(after.consumable_cooldowns[1]);
    EXPECT_EQ(after.consumable_cooldowns[1]->first, 1500ms);
    EXPECT_EQ(after.consumable_cooldowns[1]->second, 3s);
    // An ended skill cooldown keeps its key in the map and loses only its value, so the key and
    // the value are checked separately.
    ASSERT_TRUE(after.skill_cooldowns.contains(vosk_data::SkillId(5)));
    EXPECT_FALSE(after.skill_cooldowns.at(vosk_data::SkillId(5)));
    ASSERT_TRUE(after.skill_group_cooldowns.at(2));
    EXPECT_EQ(after.skill_group_cooldowns.at(2)->first, 4500ms);
}

} // namespace
} // namespace vosk_client
