// What the player carries: pick-up results, inventory and equipment updates, money, item wear and
// rewards.

#include "src/systems/game_connection/game_message_inventory.hpp"

#include <cstdint>
#include <limits>
#include <utility>

#include <fmt/format.h>

#include "src/systems/game_connection/game_message_handlers.hpp"
#include "vosk-core/src/overloaded.hpp"
#include "vosk-game-common/src/equipment.hpp"
#include "vosk-game-common/src/inventory.hpp"

namespace vosk_client {
namespace {

namespace gc = vosk_game_common;

// Puts the item into the slot when it holds the `Wanted` alternative and empties the slot
// otherwise. No item and an item of another kind end the same way: a `StackableItem` sent for a
// worn slot clears that slot.
template <class Wanted, class Slot>
void set_if_kind(Slot& slot, const std::optional<gc::Item>& item) {
    // The check on the optional has to come first, because `item->value` may only be read when an
    // item is there. A null `wanted` stands for both failing cases.
    const auto* wanted = item ? std::get_if<Wanted>(&item->value) : nullptr;
    slot = wanted ? Slot(*wanted) : Slot();
}

// Bounds-checked lookup for the slot arrays. The pointer leads to the array element itself, so
// callers change the component in place; null means that the index lies outside the array and the
// update is to be dropped.
template <class T, std::size_t N>
std::optional<T>* entry(std::array<std::optional<T>, N>& slots, auto index) {
    // The cast comes before the comparison, so one test covers both ends: an index of -1 would
    // turn into the largest `size_t` and fail `i < N`.
    const auto i = static_cast<std::size_t>(index);
    return i < N ? &slots[i] : nullptr;
}

// Inventory slots are not equipment.
void update_equipment(gc::Equipment& equipment, const gc::ItemSlot& slot, const std::optional<gc::Item>& item) {
    // The slot kind picks the array, and the array decides which item kind it accepts. The visit
    // needs a handler for each slot kind to compile, hence the empty one for inventory slots,
    // which `update_inventory_and_money` writes itself.
    std::visit(vosk_core::Overloaded{
                   [&](const gc::ItemSlot::Equipment& worn) {
                       if (auto* target = entry(equipment.equipped_items, worn.index)) {
                           set_if_kind<gc::EquipmentItem>(*target, item);
                       }
                   },
                   [&](const gc::ItemSlot::Vehicle& vehicle) {
                       if (auto* target = entry(equipment.equipped_vehicle, vehicle.index)) {
                           set_if_kind<gc::EquipmentItem>(*target, item);
                       }
                   },
                   [&](const gc::ItemSlot::Ammo& ammo) {
                       // Ammo slots hold stackable items, so an equipment item sent for one
                       // empties it.
                       if (auto* target = entry(equipment.equipped_ammo, ammo.index)) {
                           set_if_kind<gc::StackableItem>(*target, item);
                       }
                   },
                   [](const gc::ItemSlot::Inventory&) {},
               },
               slot.value);
}

// Reward items go only to inventory page slots.
void store_rewards(engine::EntityWorld& world, const ItemSlotUpdates& items) {
    auto* inventory = world.get_mut<gc::Inventory>();
    for (const auto& [slot, item] : items) {
        // Without an inventory the target is null for each entry and the loop changes nothing. An
        // empty `item` clears its slot.
        if (auto* target = inventory != nullptr ? inventory->slot_at(slot) : nullptr) {
            *target = item;
        }
    }
}

// Money plus `amount`; a sum past the top of the range leaves the money as it was, one past the
// bottom gives the bottom.
std::int64_t add_reward_money(std::int64_t money, std::int64_t amount) {
    std::int64_t sum = 0;
    // The builtin reports the overflow instead of performing it, as signed overflow is undefined
    // in C++.
    if (!__builtin_add_overflow(money, amount, &sum)) {
        return sum;
    }
    // A sum can only overflow when both operands have the same sign, so the sign of `amount` tells
    // which end was passed. With the money at the maximum, adding 1 keeps the maximum; with the
    // money at the minimum, adding -1 gives the minimum.
    return amount > 0 ? money : std::numeric_limits<std::int64_t>::min();
}

// Finds the slot first and the item second. Inventory slots hold a `gc::Item` and worn slots an
// `EquipmentItem`, so the visit fills one of two pointers, which are then reduced to a single item
// pointer. A missing component, an empty slot or an item without life leaves that pointer null and
// nothing is written.
void set_item_life(engine::EntityWorld& world, const gc::ItemSlot& slot, std::uint16_t life) {
    // Ammunition is stackable and has no life.
    std::optional<gc::Item>* carried = nullptr;
    std::optional<gc::EquipmentItem>* worn = nullptr;
    std::visit(vosk_core::Overloaded{
                   [&](const gc::ItemSlot::Inventory&) {
                       auto* inventory = world.get_mut<gc::Inventory>();
                       carried = inventory != nullptr ? inventory->slot_at(slot) : nullptr;
                   },
                   [&](const gc::ItemSlot::Equipment& equipped) {
                       auto* equipment = world.get_mut<gc::Equipment>();
                       worn = equipment != nullptr ? entry(equipment->equipped_items, equipped.index) : nullptr;
                   },
                   [&](const gc::ItemSlot::Vehicle& vehicle) {
                       auto* equipment = world.get_mut<gc::Equipment>();
                       worn = equipment != nullptr ? entry(equipment->equipped_vehicle, vehicle.index) : nullptr;
                   },
                   [](const gc::ItemSlot::Ammo&) {},
               },
               slot.value);
    // Three conditions in order: the slot was found, it is filled, and its item is equipment. A
    // stackable item in the slot gives null here, and its update is dropped.
    auto* item = carried != nullptr && *carried ? std::get_if<gc::EquipmentItem>(&(*carried)->value) : nullptr;
    // At most one of `carried` and `worn` is set, so this branch cannot pick up a second item
    // after a carried one failed the test above.
    if (item == nullptr && worn != nullptr && *worn) {
        item = &**worn;
    }
    if (item != nullptr) {
        item->life = life;
    }
}

} // namespace

// The result is empty both when no item database is loaded and when the lookup finds nothing. The
// reward handlers rely on that to leave out the chat line.
std::optional<std::string_view> item_name(const GameData& game_data, const gc::Item& item) {
    const auto* base =
        game_data.item_database ? game_data.item_database->get_base_item(item.item_reference()) : nullptr;
    return base != nullptr ? std::optional(base->name) : std::nullopt;
}

// Both components are offered the full list and each takes the slots that belong to it, so a
// missing inventory does not stop the equipment from being updated. Entries are applied in list
// order: when a slot occurs twice, the last one stays.
void update_inventory_and_money(engine::EntityWorld& world, ItemSlotUpdates items, std::optional<gc::Money> money) {
    if (auto* inventory = world.get_mut<gc::Inventory>()) {
        for (const auto& [slot, item] : items) {
            if (auto* target = inventory->slot_at(slot)) {
                *target = item;
            }
        }
        // An empty `money` means unchanged, not zero.
        if (money) {
            inventory->money = *money;
        }
    }
    if (auto* equipment = world.get_mut<gc::Equipment>()) {
        for (const auto& [slot, item] : items) {
            update_equipment(*equipment, slot, item);
        }
    }
}

// A pick-up is stored here, in the order of the frame's messages, so that a later update of the same
// slot or of the money wins; the player command handling only announces it.
void handle(GameMessageContext& context, sm::PickupDropItem message) {
    if (const auto player = context.player()) {
        // The step needs its own copy of the item, taken before the event below moves the original
        // out of the message.
        context.player_step([slot = message.item_slot, item = message.item](engine::EntityWorld& world) {
            auto* inventory = world.get_mut<gc::Inventory>();
            if (auto* target = inventory != nullptr ? inventory->slot_at(slot) : nullptr) {
                *target = item;
            }
        });
        context.player_command_events.send(
            PlayerCommandEvent{PlayerCommandEvent::PickedUpItem{message.item_slot, *player, std::move(message.item)}});
    }
}

// An overflowing sum leaves the money as it was.
void handle(GameMessageContext& context, sm::PickupDropMoney message) {
    if (const auto player = context.player()) {
        // The sum goes to a local first, so the stored money is only touched once the addition has
        // succeeded. Overflow in either direction keeps the old amount here, unlike
        // `add_reward_money`.
        context.player_step([amount = message.money.value](engine::EntityWorld& world) {
            std::int64_t sum = 0;
            auto* inventory = world.get_mut<gc::Inventory>();
            if (inventory != nullptr && !__builtin_add_overflow(inventory->money.value, amount, &sum)) {
                inventory->money.value = sum;
            }
        });
        context.player_command_events.send(
            PlayerCommandEvent{PlayerCommandEvent::PickedUpMoney{message.money, *player}});
    }
}

void handle(GameMessageContext& context, sm::PickupDropError message) {
    switch (message.error) {
    // The one error that produces no chat line.
    case gc::PickupItemDropError::NotExist:
        break;
    case gc::PickupItemDropError::NoPermission:
        context.system_line("Cannot pickup item, it does not belong to you.");
        break;
    case gc::PickupItemDropError::InventoryFull:
        context.system_line("Cannot pickup item, inventory full.");
        break;
    }
}

void handle(GameMessageContext& context, sm::UpdateInventory message) {
    // The lambda is `mutable` so that the captured items can be moved on; a const capture would be
    // copied instead.
    context.player_step([items = std::move(message.items), money = message.money](engine::EntityWorld& world) mutable {
        update_inventory_and_money(world, std::move(items), money);
    });
}

void handle(GameMessageContext& context, sm::UpdateMoney message) {
    // The message carries the new total, which replaces the old one; nothing is added.
    context.player_step([money = message.money](engine::EntityWorld& world) {
        if (auto* inventory = world.get_mut<gc::Inventory>()) {
            inventory->money = money;
        }
    });
}

void handle(GameMessageContext& context, sm::UpdateItemLife message) {
    context.player_step([slot = message.item_slot, life = message.life](engine::EntityWorld& world) {
        set_item_life(world, slot, life);
    });
}

void handle(GameMessageContext& context, sm::RewardItems message) {
    if (!context.player()) {
        return;
    }
    // The lines are built before the items are moved into the step below. An emptied slot or an
    // item without a known name gets no line, but its entry is still handed to `store_rewards`.
    for (const auto& [slot, item] : message.items) {
        if (const auto name = item ? item_name(context.game_data, *item) : std::nullopt) {
            context.system_line(fmt::format("You have earned {}.", *name));
        }
    }
    context.player_step(
        [items = std::move(message.items)](engine::EntityWorld& world) { store_rewards(world, items); });
}

void handle(GameMessageContext& context, sm::RewardMoney message) {
    if (!context.player()) {
        return;
    }
    // The line shows the amount from the message, whatever `add_reward_money` later makes of the
    // sum.
    context.system_line(fmt::format("You have earned {} Dada.", message.money.value));
    context.player_step([amount = message.money.value](engine::EntityWorld& world) {
        if (auto* inventory = world.get_mut<gc::Inventory>()) {
            inventory->money.value = add_reward_money(inventory->money.value, amount);
        }
    });
}

} // namespace vosk_client
