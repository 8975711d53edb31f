#pragma once

// What a character wears, its vehicle parts and its ammunition. A plain value; not thread-safe.

#include <array>
#include <optional>
#include <ranges>
#include <utility>
#include <vector>

#include "vosk-data/src/equipment_index.hpp"
#include "vosk-game-common/src/item.hpp"

namespace vosk_game_common {

namespace detail {
// The items of the occupied slots, in slot order.
template <std::size_t N>
auto occupied(const std::array<std::optional<EquipmentItem>, N>& slots) {
    return slots | std::views::filter([](const auto& slot) { return slot.has_value(); }) |
           std::views::transform([](const auto& slot) -> const EquipmentItem& { return *slot; });
}
} // namespace detail

// The slot an item kind equips into: face, head, body, hands, feet, back, weapon and sub-weapon
// name theirs; every other kind (jewellery among them, whose slot depends on its class) none.
[[nodiscard]] std::optional<vosk_data::EquipmentIndex> equipment_index_of(vosk_data::ItemType item_type) noexcept;

struct Equipment {
    Equipment() = default;

    // Equips each item whose kind names its slot (face, head, body, hands, feet, back, weapon,
    // sub-weapon), in list order. Returns the slots written and, in input order, every item
    // handed back: each one displaced, and each one that equips nothing (jewellery, whose slot
    // its kind cannot tell, vehicle parts and other kinds).
    std::pair<std::vector<vosk_data::EquipmentIndex>, std::vector<EquipmentItem>>
    equip_items(const std::vector<EquipmentItem>& items);

    // The items of the occupied slots, in index order. Valid while the equipment lives.
    [[nodiscard]] auto iter_equipped_items() const { return detail::occupied(equipped_items); }
    [[nodiscard]] auto iter_equipped_vehicles() const { return detail::occupied(equipped_vehicle); }

    std::array<std::optional<EquipmentItem>, vosk_data::equipment_index_count> equipped_items{};
    std::array<std::optional<EquipmentItem>, vosk_data::vehicle_part_index_count> equipped_vehicle{};
    std::array<std::optional<StackableItem>, vosk_data::ammo_index_count> equipped_ammo{};
    friend bool operator==(const Equipment&, const Equipment&) = default;
};

} // namespace vosk_game_common
