/*
 * Checks the factor that each form of gain gives, with a default of 1.0.
 */
#include "src/audio/sound_gain.hpp"

#include <gtest/gtest.h>

namespace vosk_client {
namespace {

TEST(SoundGain, amplitude_ratio_of_both_forms) {
    EXPECT_EQ(SoundGain{}.amplitude_ratio(), 1.0f);
    EXPECT_EQ(SoundGain::ratio(0.25f).amplitude_ratio(), 0.25f);
    EXPECT_EQ(SoundGain::decibel(0.0f).amplitude_ratio(), 1.0f);
    EXPECT_NEAR(SoundGain::decibel(-6.0f).amplitude_ratio(), 0.501f, 0.001f);
    // The same number in different forms: 1 dB is a factor of about 1.122.
    EXPECT_NE(SoundGain::ratio(1.0f), SoundGain::decibel(1.0f));
}

} // namespace
} // namespace vosk_client
