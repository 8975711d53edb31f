/*
 * Turns a sound category into a linear gain: the master switch is tested first, then the global
 * factor scales the category's own.
 */
#include "src/resources/sound_config.hpp"

namespace vosk_client {
namespace {

float category_volume(const SoundVolumeConfig& volume, SoundCategory category) noexcept {
    switch (category) {
    case SoundCategory::BackgroundMusic:
        return volume.background_music;
    case SoundCategory::PlayerFootstep:
        return volume.player_footstep;
    case SoundCategory::OtherFootstep:
        return volume.other_footstep;
    case SoundCategory::PlayerCombat:
        return volume.player_combat;
    case SoundCategory::OtherCombat:
        return volume.other_combat;
    case SoundCategory::NpcSounds:
        return volume.npc_sounds;
    case SoundCategory::Ui:
        return volume.ui_sounds;
    }
    // A value with no case above ends here and is silent.
    return 0.0f;
}

} // namespace

SoundGain SoundConfig::gain(SoundCategory category) const noexcept {
    if (!enabled) {
        return SoundGain::ratio(0.0f);
    }
    // With the default volumes, background music gets 0.6 * 0.15 = 0.09.
    return SoundGain::ratio(volume.global * category_volume(volume, category));
}

} // namespace vosk_client
