#pragma once

// The kinds of item. The variant index is significant: the item database keeps one table per kind
// in this order and rules test kinds with bit masks over it.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "vosk-data/src/enum_names.hpp"

namespace vosk_data {

enum class ItemType : std::uint8_t {
    Face,
    Head,
    Body,
    Hands,
    Feet,
    Back,
    Jewellery,
    Weapon,
    SubWeapon,
    Consumable,
    Gem,
    Material,
    Quest,
    Vehicle,
};

inline constexpr std::size_t item_type_count = 14;
inline constexpr std::array<ItemType, item_type_count> all_item_types = all_enum_values<ItemType, item_type_count>();

inline constexpr std::array<std::string_view, item_type_count> item_type_names = {
    "Face",   "Head",      "Body",       "Hands", "Feet",     "Back",  "Jewellery",
    "Weapon", "SubWeapon", "Consumable", "Gem",   "Material", "Quest", "Vehicle"};
constexpr std::span<const std::string_view> enum_names(ItemType) noexcept {
    return item_type_names;
}

// An enumeration value from its text form; none for any other text. Specialised per enumeration.
template <class E>
[[nodiscard]] std::optional<E> try_from_str(std::string_view text) noexcept;

// The kind named by its lower-case text ("face", …, "jewelry", …, "vehicle"), matched exactly.
template <>
[[nodiscard]] std::optional<ItemType> try_from_str<ItemType>(std::string_view text) noexcept;

} // namespace vosk_data
