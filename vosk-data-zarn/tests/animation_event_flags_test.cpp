/*
 * Pins the table that maps an animation event number, 0 to 99, to its set of flags. Events without
 * a meaning give an empty set.
 */
#include "vosk-data-zarn/src/animation_event_flags.hpp"

#include <gtest/gtest.h>

namespace {

using vosk_data::AnimationEventFlags;

TEST(AnimationEventFlags, event_table) {
    const auto flags = vosk_data_zarn::get_animation_event_flags();
    EXPECT_EQ(flags.size(), 100u);
    EXPECT_EQ(flags[23], flags[22]);
    EXPECT_TRUE(flags[99].empty());
    EXPECT_TRUE(flags[0].empty());
    EXPECT_EQ(flags[91], AnimationEventFlags::APPLY_RESSURRECTON);
    EXPECT_EQ(flags[91].bits(), 1u << 30);
    EXPECT_EQ(flags[1], AnimationEventFlags::SOUND_FOOTSTEP);
    EXPECT_TRUE(
        flags[25].contains(AnimationEventFlags::APPLY_PENDING_SKILL_EFFECT | AnimationEventFlags::EFFECT_SKILL_HIT));
    // One event can raise several flags: event 2 sets bits 1 and 24 together.
    EXPECT_EQ(flags[2].bits(), (1u << 1) | (1u << 24));
    EXPECT_EQ(AnimationEventFlags::APPLY_PENDING_SKILL_EFFECT.bits(), 0x80000000u);
    EXPECT_EQ(AnimationEventFlags::NONE.bits(), 0u);
    std::size_t non_empty = 0;
    for (const auto& f : flags) {
        non_empty += f.empty() ? 0 : 1;
    }
    // Guards the rest of the table: an entry added or lost changes this total.
    EXPECT_EQ(non_empty, 22u);
}

} // namespace
