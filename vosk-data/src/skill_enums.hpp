/*
 * Defines the enumerations that classify a skill, each with an enumerator count, a table of
 * variant names and an `enum_names` overload that exposes the table. The three parts are tied by
 * position: name n belongs to the enumerator of value n. A new enumerator therefore needs a higher
 * count and a name at the same position. Surplus names fail to compile, but missing ones leave
 * empty strings at the end of the table.
 */
#pragma once

// The skill enumerations. Plain values compared for equality; `{}` prints the variant name.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "vosk-data/src/enum_names.hpp"

namespace vosk_data {

// The kinds of skill.
enum class SkillType : std::uint8_t {
    BasicAction,
    CreateWindow,
    Immediate,
    EnforceWeapon,
    EnforceBullet,
    FireBullet,
    AreaTarget,
    SelfBoundDuration,
    TargetBoundDuration,
    SelfBound,
    TargetBound,
    SelfStateDuration,
    TargetStateDuration,
    SummonPet,
    Passive,
    Emote,
    SelfDamage,
    Warp,
    SelfAndTarget,
    Resurrection,
};
// One more than the last enumerator's value: `Resurrection` is 19.
inline constexpr std::size_t skill_type_count = 20;
inline constexpr std::array<std::string_view, skill_type_count> skill_type_names = {
    "BasicAction",         "CreateWindow", "Immediate",     "EnforceWeapon",
    "EnforceBullet",       "FireBullet",   "AreaTarget",    "SelfBoundDuration",
    "TargetBoundDuration", "SelfBound",    "TargetBound",   "SelfStateDuration",
    "TargetStateDuration", "SummonPet",    "Passive",       "Emote",
    "SelfDamage",          "Warp",         "SelfAndTarget", "Resurrection"};
// The parameter is unnamed because only its type matters, to select the overload. The span refers
// to a table with static storage, so it can outlive the call.
constexpr std::span<const std::string_view> enum_names(SkillType) noexcept {
    return skill_type_names;
}

// What a `BasicAction` skill does.
enum class SkillBasicCommand : std::uint8_t {
    // `Sit` has value 0, so zero cannot mean "no command"; `SkillData` holds this in an optional
    // for that.
    Sit,
    PickupItem,
    Jump,
    AirJump,
    AutoTarget,
    Attack,
    DriveVehicle,
    AddFriend,
    PartyInvite,
    Trade,
    PrivateStore,
    SelfTarget,
    VehiclePassengerInvite,
};
inline constexpr std::size_t skill_basic_command_count = 13;
inline constexpr std::array<std::string_view, skill_basic_command_count> skill_basic_command_names = {
    "Sit",
    "PickupItem",
    "Jump",
    "AirJump",
    "AutoTarget",
    "Attack",
    "DriveVehicle",
    "AddFriend",
    "PartyInvite",
    "Trade",
    "PrivateStore",
    "SelfTarget",
    "VehiclePassengerInvite"};
constexpr std::span<const std::string_view> enum_names(SkillBasicCommand) noexcept {
    return skill_basic_command_names;
}

// What a skill may be used on.
enum class SkillTargetFilter : std::uint8_t {
    // Value 0, and also the filter a `SkillData` starts with.
    SelfOnly,
    Party,
    Clan,
    Ally,
    Monster,
    Hostile,
    HostileCharacter,
    Character,
    CharacterOrMonster,
    DeadAllyCharacter,
    HostileMonster,
};
// Must follow the last enumerator, `HostileMonster`, whose value is 10.
inline constexpr std::size_t skill_target_filter_count = 11;
inline constexpr std::array<std::string_view, skill_target_filter_count> skill_target_filter_names = {
    "SelfOnly",
    "Party",
    "Clan",
    "Ally",
    "Monster",
    "Hostile",
    "HostileCharacter",
    "Character",
    "CharacterOrMonster",
    "DeadAllyCharacter",
    "HostileMonster"};
constexpr std::span<const std::string_view> enum_names(SkillTargetFilter) noexcept {
    return skill_target_filter_names;
}

// What the caster does once the skill's action is over.
enum class SkillActionMode : std::uint8_t {
    // The mode a `SkillData` has until another is set.
    Stop,
    Attack,
    Restore,
};
inline constexpr std::size_t skill_action_mode_count = 3;
inline constexpr std::array<std::string_view, skill_action_mode_count> skill_action_mode_names = {"Stop", "Attack",
                                                                                                  "Restore"};
constexpr std::span<const std::string_view> enum_names(SkillActionMode) noexcept {
    return skill_action_mode_names;
}

// The page of a character's skill list that holds a skill, 0 to 3; page 2 is the passive page.
using SkillPage = std::size_t;
// An exclusive bound: page 3 is the last. `SkillPage` is a plain `std::size_t`, so the compiler
// does not reject a page of 4 or more.
inline constexpr SkillPage skill_page_count = 4;
inline constexpr SkillPage passive_skill_page = 2;

} // namespace vosk_data
