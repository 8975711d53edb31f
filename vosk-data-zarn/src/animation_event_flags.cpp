/*
 * Builds the table that gives, for each animation event number, the set of sounds, effects and
 * actions to trigger. It starts with all slots empty and fills in the numbers in use, combining
 * flags where one event does several things.
 */
#include "vosk-data-zarn/src/animation_event_flags.hpp"

namespace vosk_data_zarn {

std::array<vosk_data::AnimationEventFlags, animation_event_count> get_animation_event_flags() noexcept {
    using F = vosk_data::AnimationEventFlags;
    // The braces empty every slot, so a number without a line below triggers nothing.
    std::array<F, animation_event_count> flags{};
    flags[1] = F::SOUND_FOOTSTEP;
    flags[2] = F::SOUND_MOVE_VEHICLE_DUMMY1 | F::EFFECT_MOVE_VEHCILE_DUMMY1;
    flags[3] = F::SOUND_MOVE_VEHICLE_DUMMY2 | F::EFFECT_MOVE_VEHCILE_DUMMY2;
    flags[10] = F::SOUND_SKILL_DUMMY_HIT_0 | F::EFFECT_SKILL_DUMMY_HIT_0;
    flags[20] = F::SOUND_SKILL_DUMMY_HIT_1 | F::EFFECT_SKILL_DUMMY_HIT_1;
    flags[21] = F::SOUND_WEAPON_ATTACK_HIT | F::EFFECT_WEAPON_ATTACK_HIT;
    flags[22] = F::SOUND_WEAPON_FIRE_BULLET | F::EFFECT_WEAPON_FIRE_BULLET;
    flags[23] = F::SOUND_WEAPON_FIRE_BULLET | F::EFFECT_WEAPON_FIRE_BULLET;
    // Events 24 and 25 both apply the pending skill effect; 24 goes with the firing sound, 25 with
    // the hit sound and hit effect.
    flags[24] = F::SOUND_SKILL_FIRE_BULLET | F::EFFECT_SKILL_ACTION | F::APPLY_PENDING_SKILL_EFFECT;
    flags[25] = F::SOUND_SKILL_HIT | F::EFFECT_SKILL_HIT | F::EFFECT_SKILL_ACTION | F::APPLY_PENDING_SKILL_EFFECT;
    flags[26] = F::EFFECT_SKILL_FIRE_BULLET;
    flags[31] = F::SOUND_WEAPON_ATTACK_START;
    flags[32] = F::SOUND_WEAPON_ATTACK_START;
    flags[33] = F::SOUND_WEAPON_ATTACK_START;
    flags[34] = F::SOUND_SKILL_FIRE_BULLET;
    // Casting stages 0 to 3 sit at 44, 64, 74 and 84. The spacing is uneven, as 54 stays empty.
    flags[44] = F::EFFECT_SKILL_CASTING_0;
    flags[56] = F::EFFECT_SKILL_FIRE_DUMMY_BULLET;
    flags[64] = F::EFFECT_SKILL_CASTING_1;
    flags[66] = F::EFFECT_SKILL_FIRE_DUMMY_BULLET;
    flags[74] = F::EFFECT_SKILL_CASTING_2;
    flags[84] = F::EFFECT_SKILL_CASTING_3;
    flags[91] = F::APPLY_RESSURRECTON;
    return flags;
}

} // namespace vosk_data_zarn
