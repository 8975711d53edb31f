#pragma once

// The conditions of an AIP event, decoded from the payloads of condition records (opcodes
// 0x04000002 to 0x0400001E).

#include <cstdint>
#include <optional>
#include <variant>

#include "vosk-core/src/expected.hpp"
#include "vosk-file-readers/src/aip_types.hpp"
#include "vosk-file-readers/src/qsd_operators.hpp"
#include "vosk-file-readers/src/reader.hpp"

namespace vosk_file_readers {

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

inline constexpr std::uint32_t first_aip_condition = 0x04000002;
inline constexpr std::uint32_t last_aip_condition = 0x0400001E;

// The payload of a condition record; `opcode` lies in [first_aip_condition, last_aip_condition].
[[nodiscard]] vosk_core::Result<AipCondition> decode_aip_condition(VoskFileReader& reader, std::uint32_t opcode);

} // namespace vosk_file_readers
