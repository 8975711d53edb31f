#include "src/systems/sounds/item_sound_roles.hpp"

namespace vosk_client {

WeaponSounds weapon_sounds(const vosk_data::WeaponItemData& weapon) noexcept {
    return {weapon.sound_id_40.get(), weapon.sound_id_41.get(), weapon.hit_sound_row, weapon.effect_id_38.get()};
}

VehiclePartSounds vehicle_part_sounds(const vosk_data::VehicleItemData& part) noexcept {
    // The sounds sit beside the effects they go with: the hit sound after the hit effect, the
    // standing and moving sounds after the leg's move effect. The tables hold no switch for the leg
    // sound, so it never stays silent.
    return {part.sound_id_48.get(), part.sound_id_47.get(), part.sound_id_43.get(), part.effect_id_44.get(), false};
}

std::optional<vosk_data::EffectId> ammo_bullet_effect(const vosk_data::MaterialItemData& ammo) noexcept {
    return ammo.effect_id_17.get();
}

std::optional<vosk_data::SoundId> effect_fire_sound(const vosk_data::EffectData& effect) noexcept {
    // Column 16 is the sound of the projectile's hit.
    return effect.sound_id_17.get();
}

std::optional<vosk_data::SoundId> npc_attack_sound(const vosk_data::NpcData& npc) noexcept {
    return npc.column_31_sound_id.get();
}

std::optional<vosk_data::SoundId> npc_effect_sound(const vosk_data::NpcData& npc) noexcept {
    return npc.trigger_sound_id.get();
}

} // namespace vosk_client
