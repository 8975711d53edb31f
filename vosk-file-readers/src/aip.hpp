#pragma once

// AIP files: a monster's behaviour pattern. Up to six triggers, each a list of named events,
// each event a list of conditions and a list of actions decoded from size-prefixed records.
// Nothing in this library evaluates them; the kind names are this library's own, and several
// opcodes share a kind where they store the same fields.

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "vosk-core/src/expected.hpp"
#include "vosk-file-readers/src/qsd_operators.hpp"
#include "vosk-file-readers/src/reader.hpp"

namespace vosk_file_readers {

// An operator, selector or choice byte outside its accepted codes.
struct AipReadError {
    enum class Kind { InvalidValue };
    Kind kind = Kind::InvalidValue;
    friend bool operator==(const AipReadError&, const AipReadError&) = default;
};

// Both ends belong to the range.
template <class T>
struct AipRange {
    T start{};
    T end{};
    friend bool operator==(const AipRange&, const AipRange&) = default;
};

// Distances and amounts marked "× 100" below are the stored value times 100, wrapping in 32 bits.

// 0x04000002.
struct AipConditionDamage {
    std::uint32_t value = 0;
    QsdConditionOperator op = QsdConditionOperator::GreaterThanEqual;
    bool flag = false;
    friend bool operator==(const AipConditionDamage&, const AipConditionDamage&) = default;
};

// 0x04000003, 0x04000009 and 0x0400001C; the side byte picks one of the two kinds below.
struct AipNearbyEntities {
    std::int32_t distance = 0; // × 100
    std::uint32_t count = 0;
    AipRange<std::int32_t> level;
    std::optional<QsdConditionOperator> op; // 0x0400001C only
    friend bool operator==(const AipNearbyEntities&, const AipNearbyEntities&) = default;
};
// Side byte 0.
struct AipConditionNearbySideZero : AipNearbyEntities {
    friend bool operator==(const AipConditionNearbySideZero&, const AipConditionNearbySideZero&) = default;
};
// Any other side byte.
struct AipConditionNearbyOtherSide : AipNearbyEntities {
    friend bool operator==(const AipConditionNearbyOtherSide&, const AipConditionNearbyOtherSide&) = default;
};

// 0x04000004 (selector 0), 0x04000013 (selector 1), 0x04000005 (selector 2).
struct AipConditionDistance {
    std::int32_t distance = 0; // × 100
    QsdConditionOperator op = QsdConditionOperator::GreaterThanEqual;
    std::uint8_t selector = 0;
    friend bool operator==(const AipConditionDistance&, const AipConditionDistance&) = default;
};

// 0x04000006.
struct AipConditionAbilityValue {
    std::uint8_t selector = 0; // 0-5
    std::uint32_t value = 0;
    QsdConditionOperator op = QsdConditionOperator::GreaterThanEqual;
    friend bool operator==(const AipConditionAbilityValue&, const AipConditionAbilityValue&) = default;
};

// 0x04000007.
struct AipConditionHealthPercent {
    std::uint32_t value = 0;
    QsdConditionOperator op = QsdConditionOperator::GreaterThanEqual;
    friend bool operator==(const AipConditionHealthPercent&, const AipConditionHealthPercent&) = default;
};

// 0x04000008: always the bounds 0 and 100 and `LessThan`.
struct AipConditionRandom {
    AipRange<std::uint32_t> bounds{0, 100};
    std::uint32_t value = 0;
    QsdConditionOperator op = QsdConditionOperator::LessThan;
    friend bool operator==(const AipConditionRandom&, const AipConditionRandom&) = default;
};

// 0x0400000A.
struct AipConditionNoTarget {
    friend bool operator==(const AipConditionNoTarget&, const AipConditionNoTarget&) = default;
};

// 0x0400000B.
struct AipConditionCompareTargetAbility {
    std::uint8_t selector = 0; // 0-5
    QsdConditionOperator op = QsdConditionOperator::GreaterThan;
    friend bool operator==(const AipConditionCompareTargetAbility&, const AipConditionCompareTargetAbility&) = default;
};

// 0x0400000C.
struct AipConditionTargetAbilityValue {
    std::uint8_t selector = 0; // 0-5
    std::int32_t value = 0;
    QsdConditionOperator op = QsdConditionOperator::GreaterThanEqual;
    friend bool operator==(const AipConditionTargetAbilityValue&, const AipConditionTargetAbilityValue&) = default;
};

// 0x0400000D: the flag is true when the stored byte is 0.
struct AipConditionZeroFlag {
    bool flag = false;
    friend bool operator==(const AipConditionZeroFlag&, const AipConditionZeroFlag&) = default;
};

// 0x0400000E: bytes a, b, c.
struct AipConditionStatusEffect {
    bool first_flag = false;  // a
    bool second_flag = false; // c
    std::uint8_t state = 0;   // b: 0, 1, or 2 for anything else
    friend bool operator==(const AipConditionStatusEffect&, const AipConditionStatusEffect&) = default;
};

// 0x0400000F (scope 0), 0x0400001D (scope 1), 0x04000010 (scope 2), 0x04000011 (scope 3).
struct AipConditionVariable {
    std::uint8_t scope = 0;
    std::uint16_t index = 0;
    std::int32_t value = 0;
    QsdConditionOperator op = QsdConditionOperator::Equals;
    friend bool operator==(const AipConditionVariable&, const AipConditionVariable&) = default;
};

// 0x04000012.
struct AipConditionSelectNpc {
    std::uint32_t value = 0;
    friend bool operator==(const AipConditionSelectNpc&, const AipConditionSelectNpc&) = default;
};

// 0x04000014.
struct AipConditionValueRange {
    AipRange<std::uint32_t> range;
    friend bool operator==(const AipConditionValueRange&, const AipConditionValueRange&) = default;
};

// 0x04000015.
struct AipConditionOwnerAbilityValue {
    std::uint8_t selector = 0; // 0-5
    std::int32_t value = 0;
    QsdConditionOperator op = QsdConditionOperator::Equals;
    friend bool operator==(const AipConditionOwnerAbilityValue&, const AipConditionOwnerAbilityValue&) = default;
};

// 0x04000016.
struct AipConditionHasOwner {
    friend bool operator==(const AipConditionHasOwner&, const AipConditionHasOwner&) = default;
};

// 0x04000017.
struct AipConditionNoOwner {
    friend bool operator==(const AipConditionNoOwner&, const AipConditionNoOwner&) = default;
};

// 0x04000018.
struct AipConditionDayRange {
    AipRange<std::uint32_t> range;
    friend bool operator==(const AipConditionDayRange&, const AipConditionDayRange&) = default;
};

// 0x04000019: minutes are hours × 60 + minutes.
struct AipConditionMinuteRange {
    std::uint8_t tag = 0;
    AipRange<std::uint32_t> minutes;
    friend bool operator==(const AipConditionMinuteRange&, const AipConditionMinuteRange&) = default;
};

// 0x0400001A: the same fields as 0x04000019.
struct AipConditionWeekMinuteRange {
    std::uint8_t tag = 0;
    AipRange<std::uint32_t> minutes;
    friend bool operator==(const AipConditionWeekMinuteRange&, const AipConditionWeekMinuteRange&) = default;
};

// 0x0400001B.
struct AipConditionChannelRange {
    AipRange<std::uint16_t> range;
    friend bool operator==(const AipConditionChannelRange&, const AipConditionChannelRange&) = default;
};

// 0x0400001E with choice 0.
struct AipConditionChoiceFirst {
    friend bool operator==(const AipConditionChoiceFirst&, const AipConditionChoiceFirst&) = default;
};

// 0x0400001E with choice 1.
struct AipConditionChoiceSecond {
    friend bool operator==(const AipConditionChoiceSecond&, const AipConditionChoiceSecond&) = default;
};

using AipCondition =
    std::variant<AipConditionDamage, AipConditionNearbySideZero, AipConditionNearbyOtherSide, AipConditionDistance,
                 AipConditionAbilityValue, AipConditionHealthPercent, AipConditionRandom, AipConditionNoTarget,
                 AipConditionCompareTargetAbility, AipConditionTargetAbilityValue, AipConditionZeroFlag,
                 AipConditionStatusEffect, AipConditionVariable, AipConditionSelectNpc, AipConditionValueRange,
                 AipConditionOwnerAbilityValue, AipConditionHasOwner, AipConditionNoOwner, AipConditionDayRange,
                 AipConditionMinuteRange, AipConditionWeekMinuteRange, AipConditionChannelRange,
                 AipConditionChoiceFirst, AipConditionChoiceSecond>;

// 0x0B000001.
struct AipActionStop {
    friend bool operator==(const AipActionStop&, const AipActionStop&) = default;
};

// 0x0B000002.
struct AipActionMotion {
    std::uint8_t value = 0;
    friend bool operator==(const AipActionMotion&, const AipActionMotion&) = default;
};

// 0x0B000003.
struct AipActionSay {
    std::uint32_t value = 0;
    friend bool operator==(const AipActionSay&, const AipActionSay&) = default;
};

// 0x0B000004 (mode 1), 0x0B000005 (mode 0), 0x0B000006 (distance 200, mode 2) and 0x0B000011
// (distance as stored, not × 100; mode 0; flag true).
struct AipActionMove {
    std::int32_t distance = 0; // × 100 for 0x0B000004 and 0x0B000005
    std::uint8_t mode = 0;
    bool flag = false;
    friend bool operator==(const AipActionMove&, const AipActionMove&) = default;
};

// 0x0B000007: the flag is true when the stored byte is 0.
struct AipActionMoveBySelector {
    std::int32_t distance = 0; // × 100
    std::uint8_t selector = 0; // 0-5
    bool flag = false;
    friend bool operator==(const AipActionMoveBySelector&, const AipActionMoveBySelector&) = default;
};

// 0x0B000008.
struct AipActionAttackNearby {
    friend bool operator==(const AipActionAttackNearby&, const AipActionAttackNearby&) = default;
};

// 0x0B000009.
struct AipActionMoveAway {
    std::int32_t distance = 0; // × 100
    bool flag = false;
    friend bool operator==(const AipActionMoveAway&, const AipActionMoveAway&) = default;
};

// 0x0B00000A.
struct AipActionTransform {
    std::uint32_t value = 0;
    friend bool operator==(const AipActionTransform&, const AipActionTransform&) = default;
};

// 0x0B00000B (range 150, mode 0, flag false), 0x0B000015 (flag false), 0x0B000025 (range 150,
// mode 0) and 0x0B000026.
struct AipActionSpawn {
    std::uint16_t id = 0;
    std::int32_t range = 0;
    std::uint8_t mode = 0; // 0-2
    bool flag = false;
    friend bool operator==(const AipActionSpawn&, const AipActionSpawn&) = default;
};

// 0x0B00000C (target 0, with a second value), 0x0B000013 (target 1 carrying x, with a second
// value) and 0x0B00000F (target 2, no second value).
struct AipActionCallNearby {
    std::uint8_t target = 0;
    std::optional<std::uint16_t> target_parameter; // target 1 only
    std::int32_t value = 0;
    std::optional<std::int32_t> second_value;
    friend bool operator==(const AipActionCallNearby&, const AipActionCallNearby&) = default;
};

// 0x0B00000D and 0x0B000014.
struct AipActionAttackTarget {
    friend bool operator==(const AipActionAttackTarget&, const AipActionAttackTarget&) = default;
};

// 0x0B00000E.
struct AipActionAttackAttacker {
    friend bool operator==(const AipActionAttackAttacker&, const AipActionAttackAttacker&) = default;
};

// 0x0B000010.
struct AipActionFlee {
    friend bool operator==(const AipActionFlee&, const AipActionFlee&) = default;
};

// 0x0B000012: the five values in file order.
struct AipActionValueList {
    std::vector<std::uint32_t> values;
    friend bool operator==(const AipActionValueList&, const AipActionValueList&) = default;
};

// 0x0B000018.
struct AipActionRemoveSelf {
    friend bool operator==(const AipActionRemoveSelf&, const AipActionRemoveSelf&) = default;
};

// 0x0B000019.
struct AipActionSelectorValues {
    std::uint8_t selector = 0; // 0-3
    std::int16_t first = 0;
    std::int16_t second = 0;
    friend bool operator==(const AipActionSelectorValues&, const AipActionSelectorValues&) = default;
};

// 0x0B00001A (scope 0), 0x0B000024 (scope 1), 0x0B00001B (scope 2), 0x0B00001C (scope 3).
struct AipActionSetVariable {
    std::uint8_t scope = 0;
    std::uint16_t index = 0;
    std::int32_t value = 0;
    QsdRewardOperator op = QsdRewardOperator::Set; // Set, Add or Subtract
    friend bool operator==(const AipActionSetVariable&, const AipActionSetVariable&) = default;
};

// 0x0B00001D.
struct AipActionSelectorValue {
    std::uint8_t selector = 0; // 0-2
    std::uint32_t value = 0;
    friend bool operator==(const AipActionSelectorValue&, const AipActionSelectorValue&) = default;
};

// 0x0B00001E.
struct AipActionTargetOwner {
    friend bool operator==(const AipActionTargetOwner&, const AipActionTargetOwner&) = default;
};

// 0x0B00001F.
struct AipActionMessage {
    std::string text;
    friend bool operator==(const AipActionMessage&, const AipActionMessage&) = default;
};

// 0x0B000020.
struct AipActionAttackOwnerTarget {
    friend bool operator==(const AipActionAttackOwnerTarget&, const AipActionAttackOwnerTarget&) = default;
};

// 0x0B000021: the value is absent when stored as 0.
struct AipActionOptionalValueFlag {
    std::optional<std::uint16_t> value;
    bool flag = false;
    friend bool operator==(const AipActionOptionalValueFlag&, const AipActionOptionalValueFlag&) = default;
};

// 0x0B000022: the value is absent when stored as 0.
struct AipActionOptionalValueSelector {
    std::optional<std::uint16_t> value;
    std::uint8_t selector = 0; // 0-2
    friend bool operator==(const AipActionOptionalValueSelector&, const AipActionOptionalValueSelector&) = default;
};

// 0x0B000023.
struct AipActionValuePair {
    std::uint16_t first = 0;
    std::uint16_t second = 0;
    friend bool operator==(const AipActionValuePair&, const AipActionValuePair&) = default;
};

// 0x0B000016 and 0x0B000017 store nothing.
using AipAction =
    std::variant<AipActionStop, AipActionMotion, AipActionSay, AipActionMove, AipActionMoveBySelector,
                 AipActionAttackNearby, AipActionMoveAway, AipActionTransform, AipActionSpawn, AipActionCallNearby,
                 AipActionAttackTarget, AipActionAttackAttacker, AipActionFlee, AipActionValueList, AipActionRemoveSelf,
                 AipActionSelectorValues, AipActionSetVariable, AipActionSelectorValue, AipActionTargetOwner,
                 AipActionMessage, AipActionAttackOwnerTarget, AipActionOptionalValueFlag,
                 AipActionOptionalValueSelector, AipActionValuePair>;

struct AipEvent {
    std::string name;
    std::vector<AipCondition> conditions;
    std::vector<AipAction> actions;
    friend bool operator==(const AipEvent&, const AipEvent&) = default;
};

struct AipTrigger {
    std::string name;
    std::vector<AipEvent> events;
    friend bool operator==(const AipTrigger&, const AipTrigger&) = default;
};

// Built once by `read`; safe to share read-only.
struct AipFile {
    using ReadOptions = NoReadOptions;

    // Slot k holds the file's k-th trigger; triggers after the sixth are read and dropped.
    std::array<std::optional<AipTrigger>, 6> triggers;
    std::chrono::seconds idle_interval{0};
    std::uint32_t header_value = 0;

    // Records with an opcode outside the known ranges are logged and skipped by their size. A
    // record whose size is below 8, or differs from what its opcode's layout consumed, fails with
    // "Unexpected number of bytes read for opcode {:X}"; a bad operator, selector or choice byte
    // fails with `AipReadError`.
    static vosk_core::Result<AipFile> read(VoskFileReader& reader, const ReadOptions& options);

    friend bool operator==(const AipFile&, const AipFile&) = default;
};

} // namespace vosk_file_readers

// `{}` gives "Invalid value"; `{:?}` gives the variant name "InvalidValue".
template <>
struct fmt::formatter<vosk_file_readers::AipReadError> {
    bool debug = false;
    constexpr auto parse(format_parse_context& ctx) {
        auto it = ctx.begin();
        if (it != ctx.end() && *it == '?') {
            debug = true;
            ++it;
        }
        return it;
    }
    auto format(const vosk_file_readers::AipReadError&, format_context& ctx) const {
        return fmt::format_to(ctx.out(), "{}", debug ? "InvalidValue" : "Invalid value");
    }
};
