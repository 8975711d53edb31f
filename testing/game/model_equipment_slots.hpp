#pragma once

// The eight equipment slots a character model draws, each with the item kind it holds, in slot
// order: what tests and benchmarks fill to dress a character fully, and the item they put there.

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "vosk-data/src/equipment_index.hpp"
#include "vosk-data/src/item_type.hpp"
#include "vosk-game-common/src/item.hpp"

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

// The item `number` of `type`, with `gem` set in it and a socket when `socket` says.
inline vosk_game_common::EquipmentItem equipment_item(vosk_data::ItemType type, std::size_t number,
                                                      std::uint16_t gem = 0, bool socket = false) {
    vosk_game_common::EquipmentItem out;
    out.item = vosk_data::ItemReference{type, number};
    out.gem = gem;
    out.has_socket = socket;
    return out;
}

} // namespace vosk_testing_game
