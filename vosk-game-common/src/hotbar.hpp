/*
 * Describes what each quick slot triggers and how the slots are laid out in pages. A `HotbarSlot`
 * holds one of six kinds of target, and `Hotbar` wraps each in an optional, which is what marks a
 * slot as empty.
 */
#pragma once

// The 4 x 8 quick slots of a character. A plain value; default-constructed, every slot is empty.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <variant>

#include "vosk-game-common/src/item_slot.hpp"
#include "vosk-game-common/src/skill_list.hpp"

namespace vosk_game_common {

struct HotbarSlot {
    struct Inventory {
        // A position, not the item itself: when the item at that position changes, this entry goes
        // on naming the position.
        ItemSlot item_slot;
        friend bool operator==(const Inventory&, const Inventory&) = default;
    };
    struct Command {
        std::uint16_t command = 0;
        friend bool operator==(const Command&, const Command&) = default;
    };
    struct Skill {
        SkillSlot skill_slot;
        friend bool operator==(const Skill&, const Skill&) = default;
    };
    struct Emote {
        std::uint16_t emote = 0;
        friend bool operator==(const Emote&, const Emote&) = default;
    };
    struct Dialog {
        std::uint16_t dialog = 0;
        friend bool operator==(const Dialog&, const Dialog&) = default;
    };
    struct ClanSkill {
        std::uint16_t clan_skill = 0;
        friend bool operator==(const ClanSkill&, const ClanSkill&) = default;
    };

    // The held alternative is part of the value, so command 5 and emote 5 compare unequal although
    // both store 5.
    std::variant<Inventory, Command, Skill, Emote, Dialog, ClanSkill> value;
    friend bool operator==(const HotbarSlot&, const HotbarSlot&) = default;
};

inline constexpr std::size_t hotbar_page_count = 4;
inline constexpr std::size_t hotbar_page_size = 8;

struct Hotbar {
    // Page first, then slot: `pages[3][7]` is the last one. `operator[]` checks neither index.
    std::array<std::array<std::optional<HotbarSlot>, hotbar_page_size>, hotbar_page_count> pages{};
    friend bool operator==(const Hotbar&, const Hotbar&) = default;
};

} // namespace vosk_game_common
