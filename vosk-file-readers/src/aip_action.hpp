#pragma once

// The actions of an AIP event, decoded from the payloads of action records (opcodes 0x0B000001 to
// 0x0B000026).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "vosk-core/src/expected.hpp"
#include "vosk-file-readers/src/aip_types.hpp"
#include "vosk-file-readers/src/qsd_operators.hpp"
#include "vosk-file-readers/src/reader.hpp"

namespace vosk_file_readers {

// Distances marked "× 100" below are the stored value times 100, wrapping in 32 bits.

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

inline constexpr std::uint32_t first_aip_action = 0x0B000001;
inline constexpr std::uint32_t last_aip_action = 0x0B000026;

// The payload of an action record ending at `end`, or none for the opcodes that store nothing;
// `opcode` lies in [first_aip_action, last_aip_action].
[[nodiscard]] vosk_core::Result<std::optional<AipAction>> decode_aip_action(VoskFileReader& reader,
                                                                            std::uint32_t opcode, std::size_t end);

} // namespace vosk_file_readers
