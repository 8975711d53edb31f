/*
 * Checks that a category's gain is its own volume times the global one, with no limit on the
 * result, and that switching sound off gives 0 without changing the stored volumes. The expected
 * numbers carry the digits a float shows once widened to double, so they are compared exactly.
 */
#include "src/resources/sound_config.hpp"

#include <gtest/gtest.h>

namespace vosk_client {
namespace {

// Compares as the widened 64-bit values the settings window and the file show.
void expect_gain(const SoundConfig& sound, SoundCategory category, double expected) {
    const SoundGain gain = sound.gain(category);
    EXPECT_EQ(gain.kind, SoundGain::Kind::Ratio);
    EXPECT_EQ(static_cast<double>(gain.value), expected) << static_cast<int>(category);
}

TEST(SoundConfigGain, default_volumes_per_category) {
    const SoundConfig sound;
    // The global default is 0.6, so music at 0.15 gives 0.09 and NPC sounds at 0.6 give 0.36.
    expect_gain(sound, SoundCategory::BackgroundMusic, 0.09000000357627869);
    expect_gain(sound, SoundCategory::PlayerFootstep, 0.5400000214576721);
    expect_gain(sound, SoundCategory::OtherFootstep, 0.30000001192092896);
    expect_gain(sound, SoundCategory::PlayerCombat, 0.6000000238418579);
    expect_gain(sound, SoundCategory::OtherCombat, 0.30000001192092896);
    expect_gain(sound, SoundCategory::NpcSounds, 0.36000001430511475);
    expect_gain(sound, SoundCategory::Ui, 0.30000001192092896);
}

TEST(SoundConfigGain, disabled_sound_is_silent_and_keeps_the_volumes) {
    SoundConfig sound;
    sound.enabled = false;
    // Counts through the categories by number, so Ui has to stay the last one for the loop to
    // reach them all.
    for (int category = 0; category <= static_cast<int>(SoundCategory::Ui); ++category) {
        expect_gain(sound, static_cast<SoundCategory>(category), 0.0);
    }
    EXPECT_EQ(sound.volume, SoundVolumeConfig{});
}

TEST(SoundConfigGain, nothing_clamps_the_product) {
    SoundConfig sound;
    sound.volume.global = 1.0f;
    expect_gain(sound, SoundCategory::PlayerCombat, 1.0);
    expect_gain(sound, SoundCategory::BackgroundMusic, 0.15000000596046448);
    sound.volume.global = 2.0f;
    // 0.6 * 2 gives 1.2, above full volume, and -1 * 2 below gives -2; both come back unchanged.
    expect_gain(sound, SoundCategory::NpcSounds, 1.2000000476837158);
    sound.volume.ui_sounds = -1.0f;
    expect_gain(sound, SoundCategory::Ui, -2.0);
}

} // namespace
} // namespace vosk_client
