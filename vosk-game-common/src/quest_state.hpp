#pragma once

// A character's quest variables and switches and its up to 10 active quests with their own items.
// Switch n of a switch array is bit n mod 32 (from the least significant) of word n / 32. Plain
// values; default-constructed, everything is zero, off or empty. Not thread-safe.

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>

#include "vosk-data/src/ids.hpp"
#include "vosk-game-common/src/item.hpp"

namespace vosk_game_common {

inline constexpr std::size_t active_quest_item_count = 6;
inline constexpr std::size_t active_quest_count = 10;

struct ActiveQuest {
    explicit ActiveQuest(std::size_t id, std::optional<vosk_data::WorldTicks> expires = std::nullopt) noexcept
        : quest_id(id), expire_time(expires) {}

    // Stacks onto the first occupied slot that takes the whole quantity, else fills the first
    // empty slot; returns the slot index, or the item back when neither is possible.
    std::expected<std::size_t, Item> try_add_item(Item item);
    // The inventory page's taking rule over the six slots.
    std::optional<Item> try_take_item(const vosk_data::ItemReference& item, std::uint32_t quantity);

    std::size_t quest_id;
    std::optional<vosk_data::WorldTicks> expire_time;
    std::array<std::uint16_t, 10> variables{};
    std::uint32_t switches = 0;
    std::array<std::optional<Item>, active_quest_item_count> items{};
    friend bool operator==(const ActiveQuest&, const ActiveQuest&) = default;
};

struct QuestState {
    std::array<std::uint16_t, 5> episode_variables{};
    std::array<std::uint16_t, 3> job_variables{};
    std::array<std::uint16_t, 7> planet_variables{};
    std::array<std::uint16_t, 10> union_variables{};
    // 1024 switches.
    std::array<std::uint32_t, 32> quest_switches{};
    std::array<std::optional<ActiveQuest>, active_quest_count> active_quests{};
    friend bool operator==(const QuestState&, const QuestState&) = default;
};

} // namespace vosk_game_common
