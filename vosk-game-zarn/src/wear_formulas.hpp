#pragma once

// Which worn item loses life after an attack. Pure apart from the draws, which the caller
// supplies.

#include <optional>

#include "vosk-game-common/src/equipment.hpp"
#include "vosk-game-common/src/item_slot.hpp"
#include "vosk-game-zarn/src/ability_value_calculator.hpp"
#include "vosk-game-zarn/src/rule_numeric.hpp"

namespace vosk_game_zarn::rules {

[[nodiscard]] std::optional<vosk_game_common::ItemSlot>
decrease_weapon_life(bool is_driving, const vosk_game_common::Equipment& equipment, const Draw& draw);
[[nodiscard]] std::optional<vosk_game_common::ItemSlot>
decrease_armour_life(bool is_driving, const vosk_game_common::Equipment& equipment,
                     const vosk_data::ItemDatabase& items, const Damage& damage, const Draw& draw);

} // namespace vosk_game_zarn::rules
