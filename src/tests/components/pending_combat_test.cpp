/*
 * Checks that the lists of pending damage, skill effects and skill targets reserve room up front.
 */
#include "src/components/pending_combat.hpp"

#include <gtest/gtest.h>

namespace vosk_client {
namespace {

TEST(PendingLists, start_empty_with_room_for_32_and_grow_beyond) {
    PendingDamageList damage;
    EXPECT_TRUE(damage.entries.empty());
    EXPECT_GE(damage.entries.capacity(), 32U);
    // The 33rd entry goes past the guaranteed room of 32, so 32 is a starting size and not a cap.
    for (int i = 0; i < 33; ++i) {
        damage.entries.push_back(PendingDamage{.damage = {.amount = static_cast<std::uint32_t>(i)}});
    }
    ASSERT_EQ(damage.entries.size(), 33U);
    EXPECT_EQ(damage.entries.back().damage.amount, 32U);
    EXPECT_GE(PendingSkillEffectList{}.entries.capacity(), 32U);
    EXPECT_GE(PendingSkillTargetList{}.entries.capacity(), 32U);
}

} // namespace
} // namespace vosk_client
