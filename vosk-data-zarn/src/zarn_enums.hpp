/*
 * Translates between the numbers found in the edition's tables and the shared model enumerations.
 * Cell text is parsed to a number, the number is checked against a lookup table built at compile
 * time, and the resulting variant is turned into its model value through the same table; the way
 * back indexes the code list directly. Each enumeration therefore has to agree in three places:
 * its variants, its code list and the order of the model type. Changing one without the others
 * makes conversions pick a wrong value or miss a valid one.
 */
#pragma once

// The edition's enumerations: each variant carries the edition's numeric code as its value. A
// variant's position in its code list is the index of the model value it stands for, which is how
// `to_model` and `from_model` convert. Plain values; safe from any thread.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "vosk-data/src/ability_type.hpp"
#include "vosk-data/src/clan_member_position.hpp"
#include "vosk-data/src/effect_bullet_move_type.hpp"
#include "vosk-data/src/equipment_index.hpp"
#include "vosk-data/src/ids.hpp"
#include "vosk-data/src/item_class.hpp"
#include "vosk-data/src/item_type.hpp"
#include "vosk-data/src/skill_enums.hpp"
#include "vosk-data/src/status_effect_cleared_by_type.hpp"
#include "vosk-data/src/status_effect_type.hpp"
#include "vosk-data/src/vehicle_type.hpp"
#include "vosk-file-readers/src/number_text.hpp"

namespace vosk_data_zarn {

// The codes of an edition enumeration in ascending order, and the model type it converts into.
template <class Z>
struct ZarnCodes;

// Codes start at 1, so a cell holding 0 parses to none and not to the first type.
enum class ZarnItemType : std::uint16_t {
    Face = 1,
    Head = 2,
    Body = 3,
    Hands = 4,
    Feet = 5,
    Back = 6,
    Jewellery = 7,
    Weapon = 8,
    SubWeapon = 9,
    Consumable = 10,
    Gem = 11,
    Material = 12,
    Quest = 13,
    Vehicle = 14,
};
template <>
struct ZarnCodes<ZarnItemType> {
    using Model = vosk_data::ItemType;
    // Positions trail the codes by one here: `Weapon` has code 8 and stands at position 7, so it
    // converts to the model value 7.
    static constexpr std::array<std::uint16_t, 14> codes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
};

// The variants are named by their code. The codes have gaps, so a number inside the range may
// still be unknown: 317 and 320 are classes, 318 is not.
enum class ZarnItemClass : std::uint16_t {
    Class0 = 0,
    Class111 = 111,
    Class112 = 112,
    Class113 = 113,
    Class121 = 121,
    Class122 = 122,
    Class123 = 123,
    Class124 = 124,
    Class131 = 131,
    Class132 = 132,
    Class133 = 133,
    Class141 = 141,
    Class142 = 142,
    Class143 = 143,
    Class151 = 151,
    Class152 = 152,
    Class153 = 153,
    Class161 = 161,
    Class162 = 162,
    Class163 = 163,
    Class164 = 164,
    Class165 = 165,
    Class166 = 166,
    Class171 = 171,
    Class172 = 172,
    Class173 = 173,
    Class211 = 211,
    Class212 = 212,
    Class221 = 221,
    Class222 = 222,
    Class223 = 223,
    Class231 = 231,
    Class232 = 232,
    Class233 = 233,
    Class241 = 241,
    Class242 = 242,
    Class251 = 251,
    Class252 = 252,
    Class253 = 253,
    Class261 = 261,
    Class262 = 262,
    Class271 = 271,
    Class311 = 311,
    Class312 = 312,
    Class313 = 313,
    Class314 = 314,
    Class315 = 315,
    Class316 = 316,
    Class317 = 317,
    Class320 = 320,
    Class321 = 321,
    Class411 = 411,
    Class412 = 412,
    Class421 = 421,
    Class422 = 422,
    Class423 = 423,
    Class424 = 424,
    Class425 = 425,
    Class426 = 426,
    Class427 = 427,
    Class428 = 428,
    Class429 = 429,
    Class430 = 430,
    Class431 = 431,
    Class432 = 432,
    Class433 = 433,
    Class441 = 441,
    Class442 = 442,
    Class511 = 511,
    Class512 = 512,
    Class521 = 521,
    Class522 = 522,
    Class531 = 531,
    Class532 = 532,
    Class551 = 551,
    Class552 = 552,
};
template <>
struct ZarnCodes<ZarnItemClass> {
    using Model = vosk_data::ItemClass;
    // With gaps, position and code drift apart: 111 is at position 1, 211 at position 26 and 552
    // at position 75. Inserting a code shifts all later positions, so the model type needs its new
    // value at the same place.
    static constexpr std::array<std::uint16_t, 76> codes = {
        0,   111, 112, 113, 121, 122, 123, 124, 131, 132, 133, 141, 142, 143, 151, 152, 153, 161, 162,
        163, 164, 165, 166, 171, 172, 173, 211, 212, 221, 222, 223, 231, 232, 233, 241, 242, 251, 252,
        253, 261, 262, 271, 311, 312, 313, 314, 315, 316, 317, 320, 321, 411, 412, 421, 422, 423, 424,
        425, 426, 427, 428, 429, 430, 431, 432, 433, 441, 442, 511, 512, 521, 522, 531, 532, 551, 552};
};

// The codes run from 2 to 103 without 64 to 70, 79 and 80; those numbers, like 0 and 1, convert to
// none.
enum class ZarnAbilityType : std::uint16_t {
    Gender = 2,
    Birthstone = 3,
    Job = 4,
    Union = 5,
    Rank = 6,
    Fame = 7,
    Face = 8,
    Hair = 9,
    Strength = 10,
    Dexterity = 11,
    Intelligence = 12,
    Concentration = 13,
    Charm = 14,
    Sense = 15,
    Health = 16,
    Mana = 17,
    Attack = 18,
    Defence = 19,
    Hit = 20,
    Resistance = 21,
    Avoid = 22,
    Speed = 23,
    AttackSpeed = 24,
    Weight = 25,
    Critical = 26,
    RecoverHealth = 27,
    RecoverMana = 28,
    SaveMana = 29,
    Experience = 30,
    Level = 31,
    BonusPoint = 32,
    PvpFlag = 33,
    TeamNumber = 34,
    HeadSize = 35,
    BodySize = 36,
    Skillpoint = 37,
    MaxHealth = 38,
    MaxMana = 39,
    Money = 40,
    PassiveAttackPowerUnarmed = 41,
    PassiveAttackPowerOneHanded = 42,
    PassiveAttackPowerTwoHanded = 43,
    PassiveAttackPowerBow = 44,
    PassiveAttackPowerGun = 45,
    PassiveAttackPowerStaffWand = 46,
    PassiveAttackPowerAutoBow = 47,
    PassiveAttackPowerKatarPair = 48,
    PassiveAttackSpeedBow = 49,
    PassiveAttackSpeedGun = 50,
    PassiveAttackSpeedPair = 51,
    PassiveMoveSpeed = 52,
    PassiveDefence = 53,
    PassiveMaxHealth = 54,
    PassiveMaxMana = 55,
    PassiveRecoverHealth = 56,
    PassiveRecoverMana = 57,
    PassiveWeight = 58,
    PassiveBuySkill = 59,
    PassiveSellSkill = 60,
    PassiveSaveMana = 61,
    PassiveMaxSummons = 62,
    PassiveDropRate = 63,
    Race = 71,
    DropRate = 72,
    FameG = 73,
    FameB = 74,
    CurrentPlanet = 75,
    Stamina = 76,
    Fuel = 77,
    Immunity = 78,
    UnionPoint1 = 81,
    UnionPoint2 = 82,
    UnionPoint3 = 83,
    UnionPoint4 = 84,
    UnionPoint5 = 85,
    UnionPoint6 = 86,
    UnionPoint7 = 87,
    UnionPoint8 = 88,
    UnionPoint9 = 89,
    UnionPoint10 = 90,
    GuildNumber = 91,
    GuildScore = 92,
    GuildPosition = 93,
    BankFree = 94,
    BankAddon = 95,
    StoreSkin = 96,
    VehicleHealth = 97,
    PassiveResistance = 98,
    PassiveHit = 99,
    PassiveCritical = 100,
    PassiveAvoid = 101,
    PassiveShieldDefence = 102,
    PassiveImmunity = 103,
};
template <>
struct ZarnCodes<ZarnAbilityType> {
    using Model = vosk_data::AbilityType;
    // The 62 codes from 2 to 63 fill positions 0 to 61, so 71 follows at position 62 and 81 at
    // position 70. The last code, 103, is at position 92.
    static constexpr std::array<std::uint16_t, 93> codes = {
        2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19,  20,  21,  22, 23, 24, 25,
        26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43,  44,  45,  46, 47, 48, 49,
        50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 71, 72, 73, 74,  75,  76,  77, 78, 81, 82,
        83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100, 101, 102, 103};
};

// This numbering is not that of `ZarnItemType`: `Back` is 4 here and 6 there, `Hands` is 5 here
// and 4 there. A code read under one enumeration must not be looked up in the other.
enum class ZarnEquipmentIndex : std::uint16_t {
    Face = 1,
    Head = 2,
    Body = 3,
    Back = 4,
    Hands = 5,
    Feet = 6,
    Weapon = 7,
    SubWeapon = 8,
    Necklace = 9,
    Ring = 10,
    Earring = 11,
};
template <>
struct ZarnCodes<ZarnEquipmentIndex> {
    using Model = vosk_data::EquipmentIndex;
    static constexpr std::array<std::uint16_t, 11> codes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
};

// Code 0 is a real variant here, so a cell holding 0 gives `Body`; code and position are equal.
enum class ZarnVehiclePartIndex : std::uint16_t {
    Body = 0,
    Engine = 1,
    Leg = 2,
    Arms = 3,
};
template <>
struct ZarnCodes<ZarnVehiclePartIndex> {
    using Model = vosk_data::VehiclePartIndex;
    static constexpr std::array<std::uint16_t, 4> codes = {0, 1, 2, 3};
};

// Only two codes exist, and the numbers between them are rejected.
enum class ZarnVehicleType : std::uint16_t {
    Light = 21,
    Heavy = 31,
};
template <>
struct ZarnCodes<ZarnVehicleType> {
    using Model = vosk_data::VehicleType;
    // 21 converts to the model value 0 and 31 to 1. The lookup table still has 32 entries, 30 of
    // them marked as unused.
    static constexpr std::array<std::uint16_t, 2> codes = {21, 31};
};

// 0 means `Arrow`, so a caller must test the optional for a value and not compare the code with
// zero.
enum class ZarnAmmoIndex : std::uint16_t {
    Arrow = 0,
    Bullet = 1,
    Throw = 2,
};
template <>
struct ZarnCodes<ZarnAmmoIndex> {
    using Model = vosk_data::AmmoIndex;
    static constexpr std::array<std::uint16_t, 3> codes = {0, 1, 2};
};

// The codes are gapless from 1 to 35, which puts each one at position code minus one: `Poisoned`,
// code 3, is at position 2.
enum class ZarnStatusEffectType : std::uint16_t {
    IncreaseHp = 1,
    IncreaseMp = 2,
    Poisoned = 3,
    IncreaseMaxHp = 4,
    IncreaseMaxMp = 5,
    IncreaseMoveSpeed = 6,
    DecreaseMoveSpeed = 7,
    IncreaseAttackSpeed = 8,
    DecreaseAttackSpeed = 9,
    IncreaseAttackPower = 10,
    DecreaseAttackPower = 11,
    IncreaseDefence = 12,
    DecreaseDefence = 13,
    IncreaseResistance = 14,
    DecreaseResistance = 15,
    IncreaseHit = 16,
    DecreaseHit = 17,
    IncreaseCritical = 18,
    DecreaseCritical = 19,
    IncreaseAvoid = 20,
    DecreaseAvoid = 21,
    Dumb = 22,
    Sleep = 23,
    Fainting = 24,
    Disguise = 25,
    Transparent = 26,
    ShieldDamage = 27,
    AdditionalDamageRate = 28,
    DecreaseLifeTime = 29,
    ClearGood = 30,
    ClearBad = 31,
    ClearAll = 32,
    ClearInvisible = 33,
    Taunt = 34,
    Revive = 35,
};
template <>
struct ZarnCodes<ZarnStatusEffectType> {
    using Model = vosk_data::StatusEffectType;
    static constexpr std::array<std::uint16_t, 35> codes = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                                            13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
                                                            25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35};
};

// `None` is a variant with code 0 and differs from an empty optional, which means that the number
// was not a known code.
enum class ZarnStatusEffectClearedByType : std::uint16_t {
    None = 0,
    Good = 1,
    Bad = 2,
};
template <>
struct ZarnCodes<ZarnStatusEffectClearedByType> {
    using Model = vosk_data::StatusEffectClearedByType;
    static constexpr std::array<std::uint16_t, 3> codes = {0, 1, 2};
};

// Code 0 is not a move type, so it parses to none; 1 to 3 take positions 0 to 2.
enum class ZarnEffectBulletMoveType : std::uint16_t {
    Straight = 1,
    Arc = 2,
    Immediate = 3,
};
template <>
struct ZarnCodes<ZarnEffectBulletMoveType> {
    using Model = vosk_data::EffectBulletMoveType;
    static constexpr std::array<std::uint16_t, 3> codes = {1, 2, 3};
};

// Codes equal positions, from `Penalty` at 0 to `Master` at 6.
enum class ZarnClanMemberPosition : std::uint16_t {
    Penalty = 0,
    Junior = 1,
    Senior = 2,
    Veteran = 3,
    Commander = 4,
    DeputyMaster = 5,
    Master = 6,
};
template <>
struct ZarnCodes<ZarnClanMemberPosition> {
    using Model = vosk_data::ClanMemberPosition;
    static constexpr std::array<std::uint16_t, 7> codes = {0, 1, 2, 3, 4, 5, 6};
};

// Codes 1 to 20 take positions 0 to 19, so a raw code must not be cast to the model type:
// `Passive` is code 15 but model value 14.
enum class ZarnSkillType : std::uint16_t {
    BasicAction = 1,
    CreateWindow = 2,
    Immediate = 3,
    EnforceWeapon = 4,
    EnforceBullet = 5,
    FireBullet = 6,
    AreaTarget = 7,
    SelfBoundDuration = 8,
    TargetBoundDuration = 9,
    SelfBound = 10,
    TargetBound = 11,
    SelfStateDuration = 12,
    TargetStateDuration = 13,
    SummonPet = 14,
    Passive = 15,
    Emote = 16,
    SelfDamage = 17,
    Warp = 18,
    SelfAndTarget = 19,
    Resurrection = 20,
};
template <>
struct ZarnCodes<ZarnSkillType> {
    using Model = vosk_data::SkillType;
    static constexpr std::array<std::uint16_t, 20> codes = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                                            11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
};

// Code 0 parses to none, so a cell with 0 names no command.
enum class ZarnSkillBasicCommand : std::uint16_t {
    Sit = 1,
    PickupItem = 2,
    Jump = 3,
    AirJump = 4,
    AutoTarget = 5,
    Attack = 6,
    DriveVehicle = 7,
    AddFriend = 8,
    PartyInvite = 9,
    Trade = 10,
    PrivateStore = 11,
    SelfTarget = 12,
    VehiclePassengerInvite = 13,
};
template <>
struct ZarnCodes<ZarnSkillBasicCommand> {
    using Model = vosk_data::SkillBasicCommand;
    static constexpr std::array<std::uint16_t, 13> codes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
};

// 0 is the filter `SelfOnly`, not the lack of a filter; 11 and above parse to none.
enum class ZarnSkillTargetFilter : std::uint16_t {
    SelfOnly = 0,
    Party = 1,
    Clan = 2,
    Ally = 3,
    Monster = 4,
    Hostile = 5,
    HostileCharacter = 6,
    Character = 7,
    CharacterOrMonster = 8,
    DeadAllyCharacter = 9,
    HostileMonster = 10,
};
template <>
struct ZarnCodes<ZarnSkillTargetFilter> {
    using Model = vosk_data::SkillTargetFilter;
    static constexpr std::array<std::uint16_t, 11> codes = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
};

// A cell holding 0 gives `Stop`; a number above 2 gives none, and the fallback is left to the
// caller.
enum class ZarnSkillActionMode : std::uint16_t {
    Stop = 0,
    Attack = 1,
    Restore = 2,
};
template <>
struct ZarnCodes<ZarnSkillActionMode> {
    using Model = vosk_data::SkillActionMode;
    static constexpr std::array<std::uint16_t, 3> codes = {0, 1, 2};
};

// The model type is called `SkillPage`, without the suffix used here; `Model` below is what ties
// the two together.
enum class ZarnSkillPageType : std::uint16_t {
    Page0 = 0,
    Page1 = 1,
    Page2 = 2,
    Page3 = 3,
};
template <>
struct ZarnCodes<ZarnSkillPageType> {
    using Model = vosk_data::SkillPage;
    static constexpr std::array<std::uint16_t, 4> codes = {0, 1, 2, 3};
};

namespace detail {

// Code → position in the code list (-1 for none), indexed by code up to the largest code.
template <class Z>
inline constexpr auto code_positions = [] {
    constexpr auto& codes = ZarnCodes<Z>::codes;
    // The size comes from the last code, so the list must end with its largest one: 552 gives 553
    // entries. A larger code earlier in the list would index past the end, which fails to compile
    // as this is a constant expression.
    std::array<std::int16_t, static_cast<std::size_t>(codes.back()) + 1> positions{};
    // Zero is a valid position, so unused codes need the negative mark; without the fill every gap
    // would convert to the first model value.
    positions.fill(-1);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        // For the vehicle types this sets entry 21 to 0 and entry 31 to 1.
        positions[codes[i]] = static_cast<std::int16_t>(i);
    }
    return positions;
}();

} // namespace detail

// The variant of `code`, or none when the code is not one of the enumeration's.
template <class Z>
[[nodiscard]] constexpr std::optional<Z> from_code(std::uint64_t code) noexcept {
    const auto& positions = detail::code_positions<Z>;
    // The range test must come first, since it guards the array access and the narrowing of
    // `code`. For item classes, 600 fails the first test (553 entries), and 318 passes it but
    // holds -1.
    if (code >= positions.size() || positions[static_cast<std::size_t>(code)] < 0) {
        return std::nullopt;
    }
    // The cast is enough because a variant's value is its code.
    return static_cast<Z>(code);
}

// The text form used on table cells: a decimal number by the id text rule (one optional leading
// "+", digits only), then looked up among the codes.
template <class Z>
[[nodiscard]] std::optional<Z> parse_zarn(std::string_view text) noexcept {
    // Parsed at 64 bits so that a large number is compared whole: cut to 16 bits, 65537 would
    // become 1 and pass as a valid code.
    const auto number = vosk_file_readers::parse_decimal<std::uint64_t>(text);
    return number ? from_code<Z>(*number) : std::nullopt;
}

// The model value of an edition variant.
template <class Z>
[[nodiscard]] constexpr typename ZarnCodes<Z>::Model to_model(Z value) noexcept {
    // There is no check here: `value` must be a declared variant whose code is listed, as
    // `from_code` returns. One forced by a cast could hit a gap or lie past the table.
    const auto position = detail::code_positions<Z>[static_cast<std::uint16_t>(value)];
    return static_cast<typename ZarnCodes<Z>::Model>(position);
}

// The edition variant of a model value; `Z` must be given.
template <class Z>
[[nodiscard]] constexpr Z from_model(typename ZarnCodes<Z>::Model value) noexcept {
    // Undoes `to_model`: the vehicle model value 1 reads `codes[1]`, which is 31, `Heavy`. The
    // model value must be below the length of the code list, as the index is not checked.
    return static_cast<Z>(ZarnCodes<Z>::codes[static_cast<std::size_t>(value)]);
}

} // namespace vosk_data_zarn
