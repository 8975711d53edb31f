#pragma once

// Which item fields the combat effects read, by role: the effect rows of weapons, ammunition and
// vehicle parts, and the ammunition slot a ranged weapon draws from. One place, so that the roles
// are read the same way everywhere.

#include <optional>

#include "vosk-data/src/equipment_index.hpp"
#include "vosk-data/src/ids.hpp"
#include "vosk-data/src/item_database.hpp"
#include "vosk-game-common/src/equipment.hpp"

namespace vosk_client {

struct WeaponEffects {
    std::optional<vosk_data::EffectId> bullet_effect_id;
    std::optional<vosk_data::EffectId> hit_effect_id;
};

struct VehiclePartEffects {
    std::optional<vosk_data::EffectId> hit_effect_id;
    std::optional<vosk_data::EffectId> bullet_effect_id;
    std::optional<vosk_data::EffectFileId> move_effect_file;
};

// The equipped weapon's rows; with no weapon equipped, those of weapon number 0.
[[nodiscard]] WeaponEffects weapon_effects(const vosk_game_common::Equipment& equipment,
                                           const vosk_data::ItemDatabase& items);
[[nodiscard]] VehiclePartEffects vehicle_part_effects(const vosk_game_common::Equipment& equipment,
                                                      vosk_data::VehiclePartIndex part,
                                                      const vosk_data::ItemDatabase& items);
// The ammunition slot of a ranged weapon class; none for every other class.
[[nodiscard]] std::optional<vosk_data::AmmoIndex> ammo_slot_of(vosk_data::ItemClass weapon_class) noexcept;
// The bullet row of the equipped weapon, replaced by that of its ammunition when it has one.
[[nodiscard]] std::optional<vosk_data::EffectId> weapon_bullet_effect_id(const vosk_game_common::Equipment& equipment,
                                                                         const vosk_data::ItemDatabase& items);

} // namespace vosk_client
