#pragma once

// The [sound] section of the settings: the master switch and the volume factor of each sound
// category (linear amplitude, 0 silent, 1 full; nothing limits them). Plain values.

#include "src/audio/sound_gain.hpp"
#include "src/components/sound_category.hpp"

namespace vosk_client {

struct SoundVolumeConfig {
    float global = 0.6f;
    float background_music = 0.15f;
    float player_footstep = 0.9f;
    float player_combat = 1.0f;
    float other_footstep = 0.5f;
    float other_combat = 0.5f;
    float npc_sounds = 0.6f;
    float ui_sounds = 0.5f;

    friend bool operator==(const SoundVolumeConfig&, const SoundVolumeConfig&) = default;
};

struct SoundConfig {
    bool enabled = true;
    SoundVolumeConfig volume;

    // The linear gain of sounds of `category`: 0 when sound is off, else the global volume times
    // the category's volume, unclamped.
    [[nodiscard]] SoundGain gain(SoundCategory category) const noexcept;

    friend bool operator==(const SoundConfig&, const SoundConfig&) = default;
};

} // namespace vosk_client
