#pragma once

// The items a character carries, the stacking rule and the two slot behaviours built on it.
// Plain values, copied or moved between slots. A stack never holds more than 999 units: merging
// refuses to go above it, and callers never offer or store more.

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <variant>

#include "vosk-data/src/item_reference.hpp"

namespace vosk_game_common {

inline constexpr std::uint32_t max_stack_quantity = 999;

struct EquipmentItem {
    vosk_data::ItemReference item;
    std::uint16_t gem = 0;
    std::uint8_t durability = 0;
    std::uint16_t life = 0;
    std::uint8_t grade = 0;
    bool is_crafted = false;
    bool has_socket = false;
    bool is_appraised = false;
    friend bool operator==(const EquipmentItem&, const EquipmentItem&) = default;
};

struct StackableItem {
    vosk_data::ItemReference item;
    std::uint32_t quantity = 0;
    friend bool operator==(const StackableItem&, const StackableItem&) = default;
};

// Why a stacking attempt failed.
struct StackError {
    // One side is not a stackable item.
    struct NotStackable {
        friend bool operator==(const NotStackable&, const NotStackable&) = default;
    };
    // The two item references differ.
    struct NotSameItem {
        friend bool operator==(const NotSameItem&, const NotSameItem&) = default;
    };
    // The sum would exceed 999; `room` is what the existing stack could still take.
    struct PartialStack {
        std::uint32_t room = 0;
        friend bool operator==(const PartialStack&, const PartialStack&) = default;
    };

    std::variant<NotStackable, NotSameItem, PartialStack> value;
    friend bool operator==(const StackError&, const StackError&) = default;
};

struct Money {
    std::int64_t value = 0;
    friend bool operator==(const Money&, const Money&) = default;
};

struct Item {
    std::variant<EquipmentItem, StackableItem> value;

    [[nodiscard]] const vosk_data::ItemReference& item_reference() const noexcept;
    // The stack's quantity, or 1 for an equipment item.
    [[nodiscard]] std::uint32_t quantity() const noexcept;

    // A stackable item is the same as any item with its reference; an equipment item only as an
    // equal equipment item.
    [[nodiscard]] bool is_same_item(const Item& other) const noexcept;

    // Adds `offered` to this stack, or says why not and changes nothing.
    std::expected<void, StackError> try_stack_with(const StackableItem& offered) noexcept;
    std::expected<void, StackError> try_stack_with_item(const Item& offered) noexcept;

    friend bool operator==(const Item&, const Item&) = default;
};

[[nodiscard]] constexpr bool is_empty_slot(const std::optional<Item>& slot) noexcept {
    return !slot.has_value();
}

// Slot behaviours. An empty slot takes a copy of the offered item; on failure the slot is
// unchanged and the offered item stays with the caller.
[[nodiscard]] bool contains_same_item(const std::optional<Item>& slot, const Item& item) noexcept;
std::expected<std::reference_wrapper<Item>, StackError> try_stack_with_item(std::optional<Item>& slot,
                                                                            const Item& offered) noexcept;
// Never reports `NotStackable`.
std::expected<std::reference_wrapper<StackableItem>, StackError> try_stack_with(std::optional<StackableItem>& slot,
                                                                                const StackableItem& offered) noexcept;

// Takes `quantity` of `item` from the first slot, in order, that can give all of it: the whole
// item when its quantity equals the request, part of a larger stack otherwise. Slots holding too
// few units, or an equipment item asked for a quantity other than 1, are passed over. Returns the
// slot's index and the item taken.
[[nodiscard]] std::optional<std::pair<std::size_t, Item>> take_item_from_slots(std::span<std::optional<Item>> slots,
                                                                               const vosk_data::ItemReference& item,
                                                                               std::uint32_t quantity);

// The same rule on one slot.
[[nodiscard]] std::optional<Item> take_quantity_from_slot(std::optional<Item>& slot, std::uint32_t quantity);

} // namespace vosk_game_common
