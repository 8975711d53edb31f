#pragma once

// Which record fields carry the sounds of weapons, ammunition, vehicle parts, effects and NPCs, by
// role. One place, so that every sound system reads a role from the same column.

#include <cstdint>
#include <optional>

#include "vosk-data/src/effect_database.hpp"
#include "vosk-data/src/ids.hpp"
#include "vosk-data/src/item_database.hpp"
#include "vosk-data/src/npc_database.hpp"

namespace vosk_client {

struct WeaponSounds {
    std::optional<vosk_data::SoundId> attack_start;
    std::optional<vosk_data::SoundId> attack_fire;
    std::uint32_t hit_sound_type = 0; // row of the hit-sound grid
    std::optional<vosk_data::EffectId> bullet_effect;
};

struct VehiclePartSounds {
    std::optional<vosk_data::SoundId> stop;
    std::optional<vosk_data::SoundId> move;
    std::optional<vosk_data::SoundId> hit;
    std::optional<vosk_data::EffectId> bullet_effect;
    // A leg part whose move and stop sounds stay silent.
    bool disable_leg_sound = false;
};

[[nodiscard]] WeaponSounds weapon_sounds(const vosk_data::WeaponItemData& weapon) noexcept;
[[nodiscard]] VehiclePartSounds vehicle_part_sounds(const vosk_data::VehicleItemData& part) noexcept;
// The projectile row of an ammunition item.
[[nodiscard]] std::optional<vosk_data::EffectId> ammo_bullet_effect(const vosk_data::MaterialItemData& ammo) noexcept;
// The sound of firing an effect row as a projectile.
[[nodiscard]] std::optional<vosk_data::SoundId> effect_fire_sound(const vosk_data::EffectData& effect) noexcept;
[[nodiscard]] std::optional<vosk_data::SoundId> npc_attack_sound(const vosk_data::NpcData& npc) noexcept;
// The sound that goes with the NPC's own effect.
[[nodiscard]] std::optional<vosk_data::SoundId> npc_effect_sound(const vosk_data::NpcData& npc) noexcept;

} // namespace vosk_client
