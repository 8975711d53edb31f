#pragma once

// The four inventory pages and which item kinds each holds. The page names are also the text form
// that the configuration file uses, matched case-sensitively.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "vosk-data/src/enum_names.hpp"
#include "vosk-data/src/item_type.hpp"

namespace vosk_game_common {

enum class InventoryPageType : std::uint8_t { Equipment, Consumables, Materials, Vehicles };
inline constexpr std::size_t inventory_page_type_count = 4;
inline constexpr std::array<std::string_view, inventory_page_type_count> inventory_page_type_names = {
    "Equipment", "Consumables", "Materials", "Vehicles"};
constexpr std::span<const std::string_view> enum_names(InventoryPageType) noexcept {
    return inventory_page_type_names;
}

// The page that holds items of this kind.
[[nodiscard]] InventoryPageType inventory_page_type_from_item_type(vosk_data::ItemType item_type) noexcept;

} // namespace vosk_game_common

namespace vosk_data {
// Exactly "Equipment", "Consumables", "Materials" or "Vehicles"; none for any other text.
template <>
[[nodiscard]] std::optional<vosk_game_common::InventoryPageType>
try_from_str<vosk_game_common::InventoryPageType>(std::string_view text) noexcept;
} // namespace vosk_data
