/*
 * Identifies a slot by the kind of place it belongs to and its position there, as a variant with
 * one alternative for each kind. Equality compares the kind first and then the position, which is
 * how a slot recognises a drag that it started itself.
 */
#pragma once

// What a drag-and-drop slot holds, so that the window receiving a drop knows where it came from.
// A small copyable value; an empty optional id means nothing dragged or dropped.

#include <cstddef>
#include <variant>

#include "vosk-game-common/src/item_slot.hpp"
#include "vosk-game-common/src/skill_list.hpp"

namespace vosk_client {

struct DragAndDropId {
    // Carries no data, so cells with this id compare equal and can't be told apart by it.
    struct NotDraggable {
        friend bool operator==(const NotDraggable&, const NotDraggable&) = default;
    };
    struct Inventory {
        vosk_game_common::ItemSlot item_slot;
        friend bool operator==(const Inventory&, const Inventory&) = default;
    };
    struct Skill {
        vosk_game_common::SkillSlot skill_slot;
        friend bool operator==(const Skill&, const Skill&) = default;
    };
    struct Hotbar {
        // Both numbers count in a comparison: page 0, index 3 and page 1, index 3 are different
        // slots.
        std::size_t page = 0;
        std::size_t index = 0;
        friend bool operator==(const Hotbar&, const Hotbar&) = default;
    };
    struct NpcStore {
        std::size_t tab = 0;
        std::size_t index = 0;
        friend bool operator==(const NpcStore&, const NpcStore&) = default;
    };
    struct NpcStoreBuyList {
        std::size_t index = 0;
        friend bool operator==(const NpcStoreBuyList&, const NpcStoreBuyList&) = default;
    };
    struct NpcStoreSellList {
        std::size_t index = 0;
        friend bool operator==(const NpcStoreSellList&, const NpcStoreSellList&) = default;
    };
    struct PersonalStore {
        std::size_t slot = 0;
        friend bool operator==(const PersonalStore&, const PersonalStore&) = default;
    };
    struct Bank {
        std::size_t index = 0;
        friend bool operator==(const Bank&, const Bank&) = default;
    };

    // `NotDraggable` stands first, so a default-constructed id holds it and can't start a drag.
    std::variant<NotDraggable, Inventory, Skill, Hotbar, NpcStore, NpcStoreBuyList, NpcStoreSellList, PersonalStore,
                 Bank>
        value;
    friend bool operator==(const DragAndDropId&, const DragAndDropId&) = default;
};

} // namespace vosk_client
