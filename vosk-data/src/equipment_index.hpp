/*
 * Defines three slot enumerations and ties each to its printable names through an `enum_names`
 * overload, which `enum_name` and the fmt formatter pick by argument type. An enumerator's value
 * is its position in the name array beside it, so enumerators, count and names must change
 * together.
 */
#pragma once

// Equipment slots, vehicle parts and ammunition slots of a character. The slot order differs from
// `ItemType`: `Back` comes before `Hands`, and jewellery has three slots.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "vosk-data/src/enum_names.hpp"

namespace vosk_data {

// Never cast between this and `ItemType`: `Back` is 3 here but 5 there, and `Hands` is 4 here but
// 3 there.
enum class EquipmentIndex : std::uint8_t {
    Face,
    Head,
    Body,
    Back,
    Hands,
    Feet,
    Weapon,
    SubWeapon,
    Necklace,
    Ring,
    Earring,
};
inline constexpr std::size_t equipment_index_count = 11;
inline constexpr std::array<std::string_view, equipment_index_count> equipment_index_names = {
    "Face", "Head", "Body", "Back", "Hands", "Feet", "Weapon", "SubWeapon", "Necklace", "Ring", "Earring"};
// The argument only selects the overload; its value is ignored. It must stay constexpr because
// `enum_name` calls it at compile time.
constexpr std::span<const std::string_view> enum_names(EquipmentIndex) noexcept {
    return equipment_index_names;
}

enum class VehiclePartIndex : std::uint8_t { Body, Engine, Leg, Arms };
inline constexpr std::size_t vehicle_part_index_count = 4;
inline constexpr std::array<std::string_view, vehicle_part_index_count> vehicle_part_index_names = {"Body", "Engine",
                                                                                                    "Leg", "Arms"};
constexpr std::span<const std::string_view> enum_names(VehiclePartIndex) noexcept {
    return vehicle_part_index_names;
}

enum class AmmoIndex : std::uint8_t { Arrow, Bullet, Throw };
inline constexpr std::size_t ammo_index_count = 3;
inline constexpr std::array<std::string_view, ammo_index_count> ammo_index_names = {"Arrow", "Bullet", "Throw"};
constexpr std::span<const std::string_view> enum_names(AmmoIndex) noexcept {
    return ammo_index_names;
}

} // namespace vosk_data
