/*
 * Wraps each number of an entity's state in a struct of its own, so that health, mana and level
 * are distinct types even though each holds a bare integer. The structs compare by value and do
 * not refer to one another. None of them checks a range: limits such as a maximum health are up to
 * the code that writes the fields. The two enumerations each come with a name table that
 * `enum_names` returns.
 */
#pragma once

// The small numeric state components of a player character, an NPC or a monster. Plain values;
// field order is fixed because the client registers these types for run-time inspection. Nothing
// here locks.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "vosk-data/src/enum_names.hpp"
#include "vosk-data/src/ids.hpp"

namespace vosk_game_common {

struct BasicStats {
    std::int32_t strength = 0;
    std::int32_t dexterity = 0;
    std::int32_t intelligence = 0;
    std::int32_t concentration = 0;
    std::int32_t charm = 0;
    std::int32_t sense = 0;
    friend bool operator==(const BasicStats&, const BasicStats&) = default;
};

// Names one field of `BasicStats`, in field order.
enum class BasicStatType : std::uint8_t { Strength, Dexterity, Intelligence, Concentration, Charm, Sense };
// Entry n names the enumerator with number n: `Charm` is 4 and so is its entry. Reordering one
// list alone would pair stats with wrong names.
inline constexpr std::array<std::string_view, 6> basic_stat_type_names = {"Strength",      "Dexterity", "Intelligence",
                                                                          "Concentration", "Charm",     "Sense"};
constexpr std::span<const std::string_view> enum_names(BasicStatType) noexcept {
    return basic_stat_type_names;
}

struct Level {
    std::uint32_t level = 0;
    friend bool operator==(const Level&, const Level&) = default;
};

struct ExperiencePoints {
    std::uint64_t xp = 0;
    friend bool operator==(const ExperiencePoints&, const ExperiencePoints&) = default;
};

struct HealthPoints {
    // Signed, so damage larger than the rest leaves a negative number here unless the writer
    // clamps it: 10 minus 25 is stored as -15.
    std::int32_t hp = 0;
    friend bool operator==(const HealthPoints&, const HealthPoints&) = default;
};

struct ManaPoints {
    std::int32_t mp = 0;
    friend bool operator==(const ManaPoints&, const ManaPoints&) = default;
};

struct Stamina {
    // Unsigned, unlike health and mana: taking 5 from 3 wraps to 4294967294, so compare before
    // subtracting.
    std::uint32_t stamina = 0;
    friend bool operator==(const Stamina&, const Stamina&) = default;
};

// Unspent stat points.
struct StatPoints {
    // Check the balance before spending, since 0 minus 1 wraps to 4294967295.
    std::uint32_t points = 0;
    friend bool operator==(const StatPoints&, const StatPoints&) = default;
};

// Unspent skill points.
struct SkillPoints {
    std::uint32_t points = 0;
    friend bool operator==(const SkillPoints&, const SkillPoints&) = default;
};

enum class MoveMode : std::uint8_t { Walk, Run, Drive };
inline constexpr std::array<std::string_view, 3> move_mode_names = {"Walk", "Run", "Drive"};
constexpr std::span<const std::string_view> enum_names(MoveMode) noexcept {
    return move_mode_names;
}

struct MoveSpeed {
    float speed = 0.0f;
    friend bool operator==(const MoveSpeed&, const MoveSpeed&) = default;
};

struct Team {
    std::uint32_t id = 0;
    friend bool operator==(const Team&, const Team&) = default;
};

struct Npc {
    // There is no "none" value here: a default-constructed `Npc` carries id 1, which looks the
    // same as an id set to 1.
    vosk_data::NpcId id{1};
    std::uint16_t quest_index = 0;
    friend bool operator==(const Npc&, const Npc&) = default;
};

} // namespace vosk_game_common
