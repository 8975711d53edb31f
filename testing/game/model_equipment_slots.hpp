#pragma once

// The eight equipment slots a character model draws, each with the item kind it holds, in slot
// order: what tests and benchmarks fill to dress a character fully.

#include <array>
#include <utility>

#include "vosk-data/src/equipment_index.hpp"
#include "vosk-data/src/item_type.hpp"

namespace vosk_testing_game {

inline constexpr std::array<std::pair<vosk_data::EquipmentIndex, vosk_data::ItemType>, 8> model_equipment_slots = {{
    {vosk_data::EquipmentIndex::Face, vosk_data::ItemType::Face},
    {vosk_data::EquipmentIndex::Head, vosk_data::ItemType::Head},
    {vosk_data::EquipmentIndex::Body, vosk_data::ItemType::Body},
    {vosk_data::EquipmentIndex::Back, vosk_data::ItemType::Back},
    {vosk_data::EquipmentIndex::Hands, vosk_data::ItemType::Hands},
    {vosk_data::EquipmentIndex::Feet, vosk_data::ItemType::Feet},
    {vosk_data::EquipmentIndex::Weapon, vosk_data::ItemType::Weapon},
    {vosk_data::EquipmentIndex::SubWeapon, vosk_data::ItemType::SubWeapon},
}};

} // namespace vosk_testing_game
