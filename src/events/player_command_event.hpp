/*
 * Carries one player command at a time as a variant whose active alternative says what to do and
 * whose fields say to what. Several alternatives have identical fields, so the type alone tells
 * using an item from dropping or equipping it. Most ask for something still to be done, while the
 * two pick-up alternatives report something that has already happened. Nothing here checks ranges
 * or whether an entity still exists, so that falls to the reader.
 */
#pragma once

// The player's intents from the mouse, the windows and the pick-up results of the server; the
// player command handling checks each and turns it into a request to the server. A plain event
// value.

#include <array>
#include <cstddef>
#include <optional>
#include <variant>

#include "engine/ecs/entity.hpp"
#include "vosk-data/src/equipment_index.hpp"
#include "vosk-game-common/src/hotbar.hpp"
#include "vosk-game-common/src/item.hpp"
#include "vosk-game-common/src/item_slot.hpp"
#include "vosk-game-common/src/skill_list.hpp"

namespace vosk_client {

struct PlayerCommandEvent {
    struct UseSkill {
        vosk_game_common::SkillSlot skill_slot;
        friend bool operator==(const UseSkill&, const UseSkill&) = default;
    };
    struct DropItem {
        vosk_game_common::ItemSlot item_slot;
        friend bool operator==(const DropItem&, const DropItem&) = default;
    };
    struct UseItem {
        vosk_game_common::ItemSlot item_slot;
        friend bool operator==(const UseItem&, const UseItem&) = default;
    };
    // Both numbers have the same type, so swapping page and index in a braced initialiser still
    // compiles.
    struct UseHotbar {
        std::size_t page = 0;
        std::size_t index = 0;
        friend bool operator==(const UseHotbar&, const UseHotbar&) = default;
    };
    struct SetHotbar {
        std::size_t page = 0;
        std::size_t index = 0;
        // May hold no value, so test it before dereferencing.
        std::optional<vosk_game_common::HotbarSlot> slot;
        friend bool operator==(const SetHotbar&, const SetHotbar&) = default;
    };
    struct Attack {
        engine::Entity target;
        friend bool operator==(const Attack&, const Attack&) = default;
    };
    // A position in game units.
    struct Move {
        // Defaults to the origin, which can't be told apart from a real request to move to (0, 0,
        // 0).
        std::array<float, 3> position{};
        // The position is carried even when a target is given.
        std::optional<engine::Entity> target;
        friend bool operator==(const Move&, const Move&) = default;
    };
    // Unequipping names the place being emptied, and ammo, equipment and vehicle parts each have
    // their own index type, hence three separate commands.
    struct UnequipAmmo {
        vosk_data::AmmoIndex index{};
        friend bool operator==(const UnequipAmmo&, const UnequipAmmo&) = default;
    };
    struct UnequipEquipment {
        vosk_data::EquipmentIndex index{};
        friend bool operator==(const UnequipEquipment&, const UnequipEquipment&) = default;
    };
    struct UnequipVehicle {
        vosk_data::VehiclePartIndex index{};
        friend bool operator==(const UnequipVehicle&, const UnequipVehicle&) = default;
    };
    // Equipping names only the item's source slot; the event doesn't say where the item goes.
    struct EquipAmmo {
        vosk_game_common::ItemSlot item_slot;
        friend bool operator==(const EquipAmmo&, const EquipAmmo&) = default;
    };
    struct EquipEquipment {
        vosk_game_common::ItemSlot item_slot;
        friend bool operator==(const EquipEquipment&, const EquipEquipment&) = default;
    };
    struct EquipVehicle {
        vosk_game_common::ItemSlot item_slot;
        friend bool operator==(const EquipVehicle&, const EquipVehicle&) = default;
    };
    struct DropMoney {
        // Unsigned, so a negative amount converted to it would wrap to a huge one.
        std::size_t amount = 0;
        friend bool operator==(const DropMoney&, const DropMoney&) = default;
    };
    struct BankDepositItem {
        vosk_game_common::ItemSlot item_slot;
        friend bool operator==(const BankDepositItem&, const BankDepositItem&) = default;
    };
    struct BankWithdrawItem {
        // A plain number, unlike the `ItemSlot` a deposit takes.
        std::size_t bank_slot = 0;
        friend bool operator==(const BankWithdrawItem&, const BankWithdrawItem&) = default;
    };
    // The server gave the player a picked-up item or money, already stored when this is read.
    struct PickedUpItem {
        vosk_game_common::ItemSlot item_slot;
        engine::Entity player;
        // Held by value, so it keeps the item as it was when sent even if the slot changes later.
        vosk_game_common::Item item;
        friend bool operator==(const PickedUpItem&, const PickedUpItem&) = default;
    };
    struct PickedUpMoney {
        vosk_game_common::Money money;
        engine::Entity player;
        friend bool operator==(const PickedUpMoney&, const PickedUpMoney&) = default;
    };
    // Equality compares the active alternative first: `DropItem` and `UseItem` on the same slot
    // are unequal.
    std::variant<UseSkill, DropItem, UseItem, UseHotbar, SetHotbar, Attack, Move, UnequipAmmo, UnequipEquipment,
                 UnequipVehicle, EquipAmmo, EquipEquipment, EquipVehicle, DropMoney, BankDepositItem, BankWithdrawItem,
                 PickedUpItem, PickedUpMoney>
        value;
    friend bool operator==(const PlayerCommandEvent&, const PlayerCommandEvent&) = default;
};

} // namespace vosk_client
