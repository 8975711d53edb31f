#include "src/components/cooldowns.hpp"

#include <gtest/gtest.h>

namespace vosk_client {
namespace {

using namespace std::chrono_literals;
using vosk_data::SkillId;

TEST(Cooldowns, share_is_the_larger_of_global_and_named_slot) {
    struct Case {
        CooldownSlot global;
        CooldownSlot skill;
        std::optional<float> expected;
    };
    const std::pair<std::chrono::nanoseconds, std::chrono::nanoseconds> zero{0ns, 0ns};
    for (const Case& c : {
             Case{std::pair{200ms, 250ms}, std::pair{3s, 10s}, 0.8f},
             Case{std::pair{50ms, 250ms}, std::pair{3s, 10s}, 0.3f}, Case{std::nullopt, std::pair{5s, 10s}, 0.5f},
             Case{std::pair{200ms, 250ms}, std::nullopt, 0.8f}, Case{std::nullopt, std::nullopt, std::nullopt},
             Case{std::pair{200ms, 250ms}, zero, 0.8f}, Case{std::nullopt, zero, 0.0f}, // zero length: 0.0, never NaN
         }) {
        Cooldowns cooldowns;
        cooldowns.global_cooldown = c.global;
        cooldowns.skill_cooldowns[SkillId(3)] = c.skill;
        cooldowns.skill_group_cooldowns[7] = c.skill;
        cooldowns.consumable_cooldowns[1] = c.skill;
        for (const std::optional<float> got :
             {cooldowns.get_skill_cooldown_percent(SkillId(3)), cooldowns.get_skill_group_cooldown_percent(7),
              cooldowns.get_consumable_cooldown_percent(ConsumableCooldownGroup::ManaRecovery)}) {
            ASSERT_EQ(got.has_value(), c.expected.has_value());
            if (got) {
                EXPECT_FLOAT_EQ(*got, *c.expected);
            }
        }
    }
}

TEST(Cooldowns, ended_key_stays_and_reads_as_no_cooldown) {
    Cooldowns cooldowns;
    EXPECT_FALSE(cooldowns.has_skill_cooldown(SkillId(4)));
    cooldowns.set_skill_cooldown(SkillId(4), 2s);
    cooldowns.set_skill_group_cooldown(9, 1s);
    EXPECT_TRUE(cooldowns.has_skill_cooldown(SkillId(4)));
    EXPECT_TRUE(cooldowns.has_skill_group_cooldown(9));
    EXPECT_EQ(cooldowns.skill_cooldowns.at(SkillId(4)),
              (std::pair{std::chrono::nanoseconds(2s), std::chrono::nanoseconds(2s)}));
    EXPECT_FLOAT_EQ(*cooldowns.get_skill_cooldown_percent(SkillId(4)), 1.0f);

    cooldowns.skill_cooldowns[SkillId(4)].reset();
    EXPECT_FALSE(cooldowns.has_skill_cooldown(SkillId(4)));
    EXPECT_EQ(cooldowns.skill_cooldowns.count(SkillId(4)), 1U);
    EXPECT_FALSE(cooldowns.has_skill_group_cooldown(8));
    EXPECT_FALSE(cooldowns.get_skill_cooldown_percent(SkillId(4)).has_value());
}

} // namespace
} // namespace vosk_client
