/*
 * Holds the stacking and taking rules for items and optional slots. Merging into an existing stack
 * ends in stack_onto, which checks the item reference and the 999 limit before it changes the
 * target. Taking works in two layers: take_item_from_slots finds slots by reference, and
 * take_quantity_from_slot decides whether one of them can give the full amount.
 */
#include "vosk-game-common/src/item.hpp"

namespace vosk_game_common {

namespace {

// The shared rule once the target is known to be a stack and the offer stackable.
std::expected<void, StackError> stack_onto(StackableItem& target, const StackableItem& offered) noexcept {
    // Checked before the quantities, so different items report NotSameItem even when the sum would
    // also be too large.
    if (target.item != offered.item) {
        return std::unexpected(StackError{StackError::NotSameItem{}});
    }
    // Compared in 64 bits: quantities are u32 and must not wrap.
    if (std::uint64_t{target.quantity} + offered.quantity > max_stack_quantity) {
        // With 990 in the target and 20 offered, the sum is 1010 and room is 9. The guard keeps
        // the unsigned subtraction from wrapping when the target is above the limit.
        const std::uint32_t room = target.quantity < max_stack_quantity ? max_stack_quantity - target.quantity : 0;
        return std::unexpected(StackError{StackError::PartialStack{room}});
    }
    target.quantity += offered.quantity;
    return {};
}

} // namespace

const vosk_data::ItemReference& Item::item_reference() const noexcept {
    // The explicit return type makes the lambda hand back a reference into this Item instead of a
    // copy.
    return std::visit([](const auto& item) -> const vosk_data::ItemReference& { return item.item; }, value);
}

std::uint32_t Item::quantity() const noexcept {
    const auto* stack = std::get_if<StackableItem>(&value);
    return stack ? stack->quantity : 1;
}

bool Item::is_same_item(const Item& other) const noexcept {
    if (const auto* stack = std::get_if<StackableItem>(&value)) {
        return stack->item == other.item_reference();
    }
    const auto* other_equipment = std::get_if<EquipmentItem>(&other.value);
    return other_equipment && *other_equipment == std::get<EquipmentItem>(value);
}

std::expected<void, StackError> Item::try_stack_with(const StackableItem& offered) noexcept {
    auto* target = std::get_if<StackableItem>(&value);
    if (!target) {
        return std::unexpected(StackError{StackError::NotStackable{}});
    }
    return stack_onto(*target, offered);
}

std::expected<void, StackError> Item::try_stack_with_item(const Item& offered) noexcept {
    const auto* stack = std::get_if<StackableItem>(&offered.value);
    // Both sides are checked here because the offer must be unpacked before try_stack_with can
    // take it.
    if (!stack || !std::holds_alternative<StackableItem>(value)) {
        return std::unexpected(StackError{StackError::NotStackable{}});
    }
    return try_stack_with(*stack);
}

bool contains_same_item(const std::optional<Item>& slot, const Item& item) noexcept {
    return slot && slot->is_same_item(item);
}

std::expected<std::reference_wrapper<Item>, StackError> try_stack_with_item(std::optional<Item>& slot,
                                                                            const Item& offered) noexcept {
    if (!slot) {
        slot = offered;
        return std::ref(*slot);
    }
    if (auto stacked = slot->try_stack_with_item(offered); !stacked) {
        return std::unexpected(stacked.error());
    }
    return std::ref(*slot);
}

std::expected<std::reference_wrapper<StackableItem>, StackError> try_stack_with(std::optional<StackableItem>& slot,
                                                                                const StackableItem& offered) noexcept {
    if (!slot) {
        slot = offered;
        return std::ref(*slot);
    }
    if (auto stacked = stack_onto(*slot, offered); !stacked) {
        return std::unexpected(stacked.error());
    }
    return std::ref(*slot);
}

std::optional<Item> take_quantity_from_slot(std::optional<Item>& slot, std::uint32_t quantity) {
    if (!slot) {
        return std::nullopt;
    }
    const std::uint32_t available = slot->quantity();
    // An exact match empties the slot, so no stack is left behind with zero units. Equipment
    // counts as 1 and leaves by this path.
    if (available == quantity) {
        std::optional<Item> taken = std::move(slot);
        // Moving from an optional leaves it engaged, so the reset is what makes the slot empty.
        slot.reset();
        return taken;
    }
    auto* stack = std::get_if<StackableItem>(&slot->value);
    // With 50 held and 20 asked for, the slot keeps 30 and a new stack of 20 is returned.
    if (available > quantity && stack) {
        stack->quantity -= quantity;
        return Item{StackableItem{stack->item, quantity}};
    }
    return std::nullopt;
}

std::optional<std::pair<std::size_t, Item>> take_item_from_slots(std::span<std::optional<Item>> slots,
                                                                 const vosk_data::ItemReference& item,
                                                                 std::uint32_t quantity) {
    for (std::size_t index = 0; index < slots.size(); ++index) {
        if (!slots[index] || slots[index]->item_reference() != item) {
            continue;
        }
        // Amounts are not gathered across slots: two stacks of 5 cannot serve a request for 8, and
        // both stay as they were.
        if (auto taken = take_quantity_from_slot(slots[index], quantity)) {
            return std::pair{index, std::move(*taken)};
        }
    }
    return std::nullopt;
}

} // namespace vosk_game_common
