/*
 * Turns item slots and item events into messages for the server, and tells the player in chat
 * about pick-ups and refused uses. A slot is first resolved to an item by `inventory_item`, then
 * the item's data record decides whether and how a message is built. Requests that fail a check
 * mostly end silently. The inventory and bank are only read here; the one piece of player state
 * written is the consumable cooldown, which `use_item` starts just before it sends.
 */
#include <chrono>

#include <fmt/format.h>

#include "src/systems/commands/player_command_context.hpp"
#include "vosk-core/src/log.hpp"
#include "vosk-core/src/overloaded.hpp"
#include "vosk-game-common/src/equipment.hpp"

namespace vosk_client::player_command_detail {

namespace {

namespace msg = vosk_game_common::client_message;
using Event = PlayerCommandEvent;
using vosk_game_common::ItemSlot;

constexpr std::size_t slots_per_page = 30;

// Item classes by their ordinal in `ItemClass`.
constexpr std::uint8_t class_ring = 23;
constexpr std::uint8_t class_skill_item = 44;
constexpr std::uint8_t class_repair_tool = 46;
constexpr std::uint8_t class_quest_scroll = 47;
constexpr std::uint8_t class_first_ammo = 63;
constexpr std::uint8_t class_last_ammo = 65;
constexpr std::uint8_t class_first_vehicle = 68;
constexpr std::uint8_t class_last_vehicle = 75;

// The classes are compared as numbers because ammunition and vehicle parts are recognised by
// ranges of ordinals.
std::uint8_t ordinal(vosk_data::ItemClass item_class) {
    return static_cast<std::uint8_t>(item_class);
}

// The skill a skill item casts: its column 20 as a skill number, when it is one.
std::optional<vosk_data::SkillId> skill_of(const vosk_data::ConsumableItemData& consumable) {
    // The range check comes before the narrowing cast, which would otherwise wrap: 65537 would
    // turn into skill 1.
    if (consumable.value_20 <= 0 || consumable.value_20 > 0xFFFF) {
        return std::nullopt;
    }
    return vosk_data::SkillId(static_cast<std::uint16_t>(consumable.value_20));
}

// For these types `use_item` insists on a selected entity; for the others it sends the message
// without a target.
bool needs_target(vosk_data::SkillType type) {
    using T = vosk_data::SkillType;
    return type == T::FireBullet || type == T::TargetBoundDuration || type == T::TargetBound ||
           type == T::TargetStateDuration;
}

// Null when the item database is absent, which callers treat like an item without a record.
const vosk_data::BaseItemData* base_record(const Context& c, const vosk_game_common::Item& item) {
    return c.game_data.item_database ? c.game_data.item_database->get_base_item(item.item_reference()) : nullptr;
}

std::optional<vosk_data::EquipmentIndex> equipment_index(const Context& c, const vosk_game_common::Item& item) {
    using vosk_data::EquipmentIndex;
    using vosk_data::ItemType;
    switch (item.item_reference().item_type) {
    case ItemType::Jewellery: {
        const auto* record = base_record(c, item);
        // The item type alone does not tell the pieces of jewellery apart, so the class does: 23
        // gives 0 (ring), 24 gives 1 (necklace), 25 gives 2 (earring). The subtraction is done in
        // `int`, so a lower class becomes negative, and a missing record gives -1; both fail the
        // range check below.
        const int jewel = record != nullptr ? ordinal(record->class_) - class_ring : -1;
        constexpr EquipmentIndex by_class[] = {EquipmentIndex::Ring, EquipmentIndex::Necklace, EquipmentIndex::Earring};
        return jewel >= 0 && jewel < 3 ? std::optional(by_class[jewel]) : std::nullopt;
    }
    default:
        return vosk_game_common::equipment_index_of(item.item_reference().item_type);
    }
}

void equip_ammo(Context& c, const ItemSlot& slot) {
    const vosk_game_common::Item* item = inventory_item(c.player.inventory, slot);
    const auto* record = item != nullptr ? base_record(c, *item) : nullptr;
    // Zero stands for a missing item or record. It lies outside the ammunition range, so the one
    // test below rejects those cases too.
    const std::uint8_t item_class = record != nullptr ? ordinal(record->class_) : 0;
    if (item_class >= class_first_ammo && item_class <= class_last_ammo) {
        // The enum value is the offset in the range: class 64 gives index 1.
        const auto index = static_cast<vosk_data::AmmoIndex>(item_class - class_first_ammo);
        c.send(vosk_game_common::ClientMessage{msg::ChangeAmmo{index, slot}});
    }
}

void equip_vehicle(Context& c, const ItemSlot& slot) {
    const vosk_game_common::Item* item = inventory_item(c.player.inventory, slot);
    const auto* record = item != nullptr ? base_record(c, *item) : nullptr;
    const std::uint8_t item_class = record != nullptr ? ordinal(record->class_) : 0;
    if (item_class >= class_first_vehicle && item_class <= class_last_vehicle) {
        // Two neighbouring classes share one part index through the integer division: 68 and 69
        // give 0, 70 and 71 give 1, up to 74 and 75 with 3.
        const auto index = static_cast<vosk_data::VehiclePartIndex>((item_class - class_first_vehicle) / 2);
        c.send(vosk_game_common::ClientMessage{msg::ChangeVehiclePart{index, slot}});
    }
}

void equip_equipment(Context& c, const ItemSlot& slot) {
    const vosk_game_common::Item* item = inventory_item(c.player.inventory, slot);
    if (item == nullptr) {
        return;
    }
    // An item whose type or jewellery class has no equipment index is ignored without a message.
    if (const auto index = equipment_index(c, *item)) {
        c.send(vosk_game_common::ClientMessage{msg::ChangeEquipment{*index, slot}});
    }
}

// The pick-up itself is stored by the server message handling, in message order.
void picked_up_item(Context& c, const Event::PickedUpItem& e) {
    // The record is needed only for the name, so an unknown item produces no chat line.
    if (const auto* record = base_record(c, e.item)) {
        c.chat(fmt::format("You have earned {}.", record->name));
    }
}

void picked_up_money(Context& c, const Event::PickedUpMoney& e) {
    c.chat(fmt::format("You have earned {} Dada.", e.money.value));
}

// Messages name entities by `ClientEntityId`, so the local selection is translated here. The
// result is empty when nothing is selected or the selected entity has no such id.
std::optional<ClientEntityId> selected_server_id(const Context& c) {
    if (!c.selected_target.selected_entity) {
        return std::nullopt;
    }
    const auto found = c.targets.client_entities.get(*c.selected_target.selected_entity);
    return found ? std::optional(found->get().id) : std::nullopt;
}

void bank_withdraw(Context& c, std::size_t bank_slot) {
    const Bank* bank = c.player.bank;
    // The order matters: the bank may be absent, the index must be in range before it is used, and
    // the slot must be filled before its item is read.
    if (bank != nullptr && bank_slot < bank->slots.size() && bank->slots[bank_slot]) {
        c.send(vosk_game_common::ClientMessage{msg::BankWithdrawItem{bank_slot, *bank->slots[bank_slot], false}});
    }
}

} // namespace

const vosk_game_common::Item* inventory_item(const vosk_game_common::Inventory& inventory, const ItemSlot& slot) {
    const auto* s = std::get_if<ItemSlot::Inventory>(&slot.value);
    // Slots of another kind, such as those not in the inventory pages, and indices of 30 or more
    // stop here, before anything is indexed.
    if (s == nullptr || s->index >= slots_per_page) {
        return nullptr;
    }
    // The order must match the numeric values of `page_type`, which indexes this array unchecked.
    // A new page type needs an entry here, or the lookup reads past the end.
    const vosk_game_common::InventoryPage* pages[] = {&inventory.equipment, &inventory.consumables,
                                                      &inventory.materials, &inventory.vehicles};
    const auto& item = pages[static_cast<std::size_t>(s->page_type)]->slots[s->index];
    // The pointer refers to the item inside the inventory, so it must not be kept after the slot
    // changes.
    return item ? &*item : nullptr;
}

void use_item(Context& c, const ItemSlot& slot) {
    const vosk_game_common::Item* item = inventory_item(c.player.inventory, slot);
    const GameData& data = c.game_data;
    // All three data sources are dereferenced for the cooldown group below, so each must be
    // present first.
    if (item == nullptr || item->item_reference().item_type != vosk_data::ItemType::Consumable || !data.item_database ||
        !data.data_decoder || !data.status_effect_database) {
        return;
    }
    const auto* consumable = data.item_database->get_consumable_item(item->item_reference().item_number);
    if (consumable == nullptr) {
        return;
    }
    const auto group = *consumable_cooldown_group_from_item(item->item_reference(), *data.item_database,
                                                            *data.data_decoder, *data.status_effect_database);
    const std::uint8_t item_class = ordinal(consumable->item_data.class_);
    if (item_class == class_quest_scroll) {
        vosk_core::logger(log_target).info("TODO: Implement using ItemClass::QuestScroll");
        return;
    }
    if (item_class == class_repair_tool) {
        vosk_core::logger(log_target).info("TODO: Implement using ItemClass::RepairTool");
        return;
    }
    const Cooldowns& running = c.player.cooldowns.get();
    // Either cooldown refuses the use. The global one is started by `use_skill`, so a skill just
    // used also holds back items.
    if (running.consumable_cooldowns[static_cast<std::size_t>(group)] || running.global_cooldown) {
        c.chat("Waiting...");
        return;
    }
    std::optional<ClientEntityId> target;
    // An item whose skill is unknown or needs no target is still sent, with an empty target. A
    // missing target returns before the cooldown starts, so the player can select one and try
    // again at once.
    if (item_class == class_skill_item) {
        const auto skill_id = skill_of(*consumable);
        const auto* skill = skill_id && data.skill_database ? data.skill_database->get_skill(*skill_id) : nullptr;
        if (skill != nullptr && needs_target(skill->skill_type)) {
            target = selected_server_id(c);
            if (!target) {
                c.chat("Invalid target");
                return;
            }
        }
    }
    using namespace std::chrono_literals;
    const std::chrono::nanoseconds duration = group == ConsumableCooldownGroup::SkillItem ? 3s : 500ms;
    // Started locally without waiting for an answer, so a second use in the same group is refused
    // by the check above. Both halves of the pair begin at the full duration.
    c.player.cooldowns->consumable_cooldowns[static_cast<std::size_t>(group)] = std::pair(duration, duration);
    c.send(vosk_game_common::ClientMessage{msg::UseItem{slot, target}});
}

void handle_item_event(Context& c, const PlayerCommandEvent& event) {
    // The generic handler accepts every alternative not named here, so a new item event compiles
    // without a handler and is silently ignored until one is added.
    std::visit(vosk_core::Overloaded{
                   [&](const Event::DropItem& e) {
                       if (const auto* item = inventory_item(c.player.inventory, e.item_slot)) {
                           // The whole stack is dropped, since the quantity is taken from the item
                           // in the slot.
                           c.send(vosk_game_common::ClientMessage{msg::DropItem{e.item_slot, item->quantity()}});
                       }
                   },
                   [&](const Event::EquipAmmo& e) { equip_ammo(c, e.item_slot); },
                   [&](const Event::EquipVehicle& e) { equip_vehicle(c, e.item_slot); },
                   [&](const Event::EquipEquipment& e) { equip_equipment(c, e.item_slot); },
                   [&](const Event::BankDepositItem& e) {
                       if (const auto* item = inventory_item(c.player.inventory, e.item_slot)) {
                           c.send(vosk_game_common::ClientMessage{msg::BankDepositItem{e.item_slot, *item, false}});
                       }
                   },
                   [&](const Event::BankWithdrawItem& e) { bank_withdraw(c, e.bank_slot); },
                   [&](const Event::PickedUpItem& e) { picked_up_item(c, e); },
                   [&](const Event::PickedUpMoney& e) { picked_up_money(c, e); },
                   // Movement, attacks, skills, hotbars, uses and unequips: handled by the system itself.
                   [](const auto& /*other*/) {},
               },
               event.value);
}

} // namespace vosk_client::player_command_detail
