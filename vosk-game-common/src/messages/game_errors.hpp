/*
 * Pairs each enum with an array of its variant names and an enum_names overload that returns the
 * array as a span. The enum argument only selects the overload; its value is ignored, and the
 * caller indexes the span by the enumerator's value. Names therefore have to stand in declaration
 * order. The arrays are inline constexpr, so the spans stay valid for the whole program.
 */
#pragma once

// Refusals, reasons and outcomes that the game server reports. `{}` prints the variant name.
// Plain values.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "vosk-data/src/enum_names.hpp"

namespace vosk_game_common {

// Has no value for success, and zero is already NotExist, so a value-initialised error reads as a
// real refusal.
enum class PickupItemDropError : std::uint8_t { NotExist, NoPermission, InventoryFull };
// The length is written out. A fourth name without raising it fails to compile, but raising it
// without adding a name leaves an empty view at the end.
inline constexpr std::array<std::string_view, 3> pickup_item_drop_error_names = {"NotExist", "NoPermission",
                                                                                 "InventoryFull"};
constexpr std::span<const std::string_view> enum_names(PickupItemDropError) noexcept {
    return pickup_item_drop_error_names;
}

// Shares several names with LevelUpSkillError at other values: SkillPointRequirement is 6 here and
// 1 there. Convert between the two by name, not by a cast.
enum class LearnSkillError : std::uint8_t {
    AlreadyLearnt,
    JobRequirement,
    SkillRequirement,
    AbilityRequirement,
    Full,
    InvalidSkillId,
    SkillPointRequirement,
};
inline constexpr std::array<std::string_view, 7> learn_skill_error_names = {
    "AlreadyLearnt", "JobRequirement", "SkillRequirement",     "AbilityRequirement",
    "Full",          "InvalidSkillId", "SkillPointRequirement"};
constexpr std::span<const std::string_view> enum_names(LearnSkillError) noexcept {
    return learn_skill_error_names;
}

// Adds Failed and MoneyRequirement, and lacks AlreadyLearnt, Full and InvalidSkillId, so neither
// skill enum contains the other.
enum class LevelUpSkillError : std::uint8_t {
    Failed,
    SkillPointRequirement,
    AbilityRequirement,
    JobRequirement,
    SkillRequirement,
    MoneyRequirement,
};
inline constexpr std::array<std::string_view, 6> level_up_skill_error_names = {
    "Failed", "SkillPointRequirement", "AbilityRequirement", "JobRequirement", "SkillRequirement", "MoneyRequirement"};
constexpr std::span<const std::string_view> enum_names(LevelUpSkillError) noexcept {
    return level_up_skill_error_names;
}

enum class CancelCastingSkillReason : std::uint8_t { NeedAbility, NeedTarget, InvalidTarget };
inline constexpr std::array<std::string_view, 3> cancel_casting_skill_reason_names = {"NeedAbility", "NeedTarget",
                                                                                      "InvalidTarget"};
constexpr std::span<const std::string_view> enum_names(CancelCastingSkillReason) noexcept {
    return cancel_casting_skill_reason_names;
}

enum class NpcStoreTransactionError : std::uint8_t {
    PriceDifference,
    NpcNotFound,
    NpcTooFarAway,
    NotEnoughMoney,
    NotSameUnion,
    NotEnoughUnionPoints,
};
inline constexpr std::array<std::string_view, 6> npc_store_transaction_error_names = {
    "PriceDifference", "NpcNotFound", "NpcTooFarAway", "NotEnoughMoney", "NotSameUnion", "NotEnoughUnionPoints"};
constexpr std::span<const std::string_view> enum_names(NpcStoreTransactionError) noexcept {
    return npc_store_transaction_error_names;
}

// Mixes outcomes: the last two values report completed trades, the first three a trade that did
// not go through. Code that treats each value as an error would misread 3 and 4.
enum class PersonalStoreTransactionStatus : std::uint8_t {
    Cancelled,
    SoldOut,
    NoMoreNeed,
    BoughtFromStore,
    SoldToStore,
};
inline constexpr std::array<std::string_view, 5> personal_store_transaction_status_names = {
    "Cancelled", "SoldOut", "NoMoreNeed", "BoughtFromStore", "SoldToStore"};
constexpr std::span<const std::string_view> enum_names(PersonalStoreTransactionStatus) noexcept {
    return personal_store_transaction_status_names;
}

enum class CraftInsertGemError : std::uint8_t { NoSocket, SocketFull };
inline constexpr std::array<std::string_view, 2> craft_insert_gem_error_names = {"NoSocket", "SocketFull"};
constexpr std::span<const std::string_view> enum_names(CraftInsertGemError) noexcept {
    return craft_insert_gem_error_names;
}

enum class ClanCreateError : std::uint8_t { Failed, NameExists, NoPermission, UnmetCondition };
inline constexpr std::array<std::string_view, 4> clan_create_error_names = {"Failed", "NameExists", "NoPermission",
                                                                            "UnmetCondition"};
constexpr std::span<const std::string_view> enum_names(ClanCreateError) noexcept {
    return clan_create_error_names;
}

// Also travels from the client, as the reason field of PartyRejectInvite, where
// value-initialisation gives Busy.
enum class PartyRejectInviteReason : std::uint8_t { Busy, Reject };
inline constexpr std::array<std::string_view, 2> party_reject_invite_reason_names = {"Busy", "Reject"};
constexpr std::span<const std::string_view> enum_names(PartyRejectInviteReason) noexcept {
    return party_reject_invite_reason_names;
}

} // namespace vosk_game_common
