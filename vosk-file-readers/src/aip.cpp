#include "vosk-file-readers/src/aip.hpp"

#include <array>

#include "vosk-file-readers/src/count_check.hpp"

#include "vosk-core/src/log.hpp"
#include "vosk-core/src/numeric.hpp"

namespace vosk_file_readers {

namespace {

using vosk_core::Result;
using Op = QsdConditionOperator;

constexpr std::size_t record_head_bytes = 8;
constexpr std::size_t name_bytes = 32;
constexpr std::size_t min_trigger_bytes = name_bytes + 4;
constexpr std::size_t min_event_bytes = name_bytes + 8;
constexpr std::size_t trigger_slots = 6;

constexpr std::uint32_t first_condition = 0x04000002;
constexpr std::uint32_t last_condition = 0x0400001E;
constexpr std::uint32_t first_action = 0x0B000001;
constexpr std::uint32_t last_action = 0x0B000026;

std::unexpected<vosk_core::Error> invalid_value() {
    return std::unexpected(vosk_core::Error(AipReadError{}));
}

std::unexpected<vosk_core::Error> size_mismatch(std::uint32_t opcode) {
    return std::unexpected(vosk_core::Error(fmt::format("Unexpected number of bytes read for opcode {:X}", opcode)));
}

// Moves to `end` unless the payload already went past it; the caller's size check reports that.
ReadResult<void> move_to(VoskFileReader& reader, std::size_t end) {
    if (end < reader.position) {
        return {};
    }
    return reader.skip(end - reader.position);
}

std::int32_t times_100(std::int32_t amount) {
    return vosk_core::wrapping_mul<std::int32_t>(amount, 100);
}

Op le_or_ge(bool flag) {
    return flag ? Op::LessThanEqual : Op::GreaterThanEqual;
}

Op lt_or_gt(bool flag) {
    return flag ? Op::LessThan : Op::GreaterThan;
}

Result<bool> read_flag(VoskFileReader& reader) {
    VOSK_TRY(const std::uint8_t value, reader.read_u8());
    return value != 0;
}

// A selector stored as a u32 is truncated to its low byte by the caller before this check.
Result<std::uint8_t> checked_selector(std::uint32_t value, std::uint8_t max) {
    const auto selector = static_cast<std::uint8_t>(value);
    if (selector > max) {
        return invalid_value();
    }
    return selector;
}

Result<std::uint8_t> read_selector(VoskFileReader& reader, std::uint8_t max) {
    VOSK_TRY(const std::uint8_t value, reader.read_u8());
    return checked_selector(value, max);
}

Result<Op> read_condition_operator(VoskFileReader& reader) {
    VOSK_TRY(const std::uint8_t code, reader.read_u8());
    const auto op = condition_operator_from_code(code);
    if (!op) {
        return invalid_value();
    }
    return *op;
}

// Only Set, Add and Subtract are accepted here.
Result<QsdRewardOperator> read_assignment_operator(VoskFileReader& reader) {
    VOSK_TRY(const std::uint8_t code, reader.read_u8());
    const auto op = reward_operator_from_code(code);
    if (!op || *op == QsdRewardOperator::Zero || *op == QsdRewardOperator::One) {
        return invalid_value();
    }
    return *op;
}

AipCondition nearby(bool side_zero, AipNearbyEntities fields) {
    if (side_zero) {
        return AipConditionNearbySideZero{fields};
    }
    return AipConditionNearbyOtherSide{fields};
}

// 0x04000003 and 0x0400001C: i32 amount; u8 side; 1 pad; i16 low; i16 high; u16 count.
Result<AipCondition> read_nearby(VoskFileReader& reader, bool with_operator) {
    AipNearbyEntities fields;
    VOSK_TRY(const std::int32_t amount, reader.read_i32());
    VOSK_TRY(const std::uint8_t side, reader.read_u8());
    VOSK_CHECK(reader.skip(1));
    VOSK_TRY(const std::int16_t low, reader.read_i16());
    VOSK_TRY(const std::int16_t high, reader.read_i16());
    VOSK_TRY(const std::uint16_t count, reader.read_u16());
    fields.distance = times_100(amount);
    fields.count = count;
    fields.level = {low, high};
    if (with_operator) {
        VOSK_TRY(fields.op, read_condition_operator(reader));
        VOSK_CHECK(reader.skip(3));
    }
    return nearby(side == 0, fields);
}

// 0x04000009: i32 amount; i16 low; i16 high; u8 side; 3 pad.
Result<AipCondition> read_nearby_single(VoskFileReader& reader) {
    AipNearbyEntities fields;
    VOSK_TRY(const std::int32_t amount, reader.read_i32());
    VOSK_TRY(const std::int16_t low, reader.read_i16());
    VOSK_TRY(const std::int16_t high, reader.read_i16());
    VOSK_TRY(const std::uint8_t side, reader.read_u8());
    VOSK_CHECK(reader.skip(3));
    fields.distance = times_100(amount);
    fields.count = 1;
    fields.level = {low, high};
    return nearby(side == 0, fields);
}

// u8 flag; 3 pad.
Result<bool> read_padded_flag(VoskFileReader& reader) {
    VOSK_TRY(const bool flag, read_flag(reader));
    VOSK_CHECK(reader.skip(3));
    return flag;
}

// 0x0400000F and its scopes: u16 index; 2 pad; i32 value; u8 operator; 3 pad.
Result<AipCondition> read_condition_variable(VoskFileReader& reader, std::uint8_t scope) {
    AipConditionVariable c;
    c.scope = scope;
    VOSK_TRY(c.index, reader.read_u16());
    VOSK_CHECK(reader.skip(2));
    VOSK_TRY(c.value, reader.read_i32());
    VOSK_TRY(c.op, read_condition_operator(reader));
    VOSK_CHECK(reader.skip(3));
    return c;
}

// 0x0400000C and 0x04000015: u8 selector; 3 pad; i32 value; then the operator's byte.
template <class Kind>
Result<AipCondition> read_selector_value(VoskFileReader& reader, bool flag_operator) {
    Kind c;
    VOSK_TRY(c.selector, read_selector(reader, 5));
    VOSK_CHECK(reader.skip(3));
    VOSK_TRY(c.value, reader.read_i32());
    if (flag_operator) {
        VOSK_TRY(const bool flag, read_padded_flag(reader));
        c.op = le_or_ge(flag);
    } else {
        VOSK_TRY(c.op, read_condition_operator(reader));
        VOSK_CHECK(reader.skip(3));
    }
    return c;
}

// 0x04000019 and 0x0400001A: u8 tag; u8 h1; u8 m1; u8 h2; u8 m2; 3 pad.
template <class Kind>
Result<AipCondition> read_minute_range(VoskFileReader& reader) {
    Kind c;
    VOSK_TRY(c.tag, reader.read_u8());
    VOSK_TRY(const std::uint8_t h1, reader.read_u8());
    VOSK_TRY(const std::uint8_t m1, reader.read_u8());
    VOSK_TRY(const std::uint8_t h2, reader.read_u8());
    VOSK_TRY(const std::uint8_t m2, reader.read_u8());
    VOSK_CHECK(reader.skip(3));
    c.minutes = {std::uint32_t{h1} * 60u + m1, std::uint32_t{h2} * 60u + m2};
    return c;
}

ReadResult<AipRange<std::uint32_t>> read_u32_range(VoskFileReader& reader) {
    VOSK_TRY(const std::uint32_t low, reader.read_u32());
    VOSK_TRY(const std::uint32_t high, reader.read_u32());
    return AipRange<std::uint32_t>{low, high};
}

// Distance kinds: i32 amount, then the operator by `opcode`.
Result<AipCondition> read_distance(VoskFileReader& reader, std::uint32_t opcode) {
    AipConditionDistance c;
    VOSK_TRY(const std::int32_t amount, reader.read_i32());
    c.distance = times_100(amount);
    if (opcode == 0x04000005) {
        VOSK_TRY(const bool flag, read_padded_flag(reader));
        c.op = le_or_ge(flag);
        c.selector = 2;
    } else if (opcode == 0x04000013) {
        VOSK_TRY(c.op, read_condition_operator(reader));
        VOSK_CHECK(reader.skip(3));
        c.selector = 1;
    }
    return c;
}

Result<AipCondition> read_damage(VoskFileReader& reader) {
    AipConditionDamage c;
    VOSK_TRY(c.value, reader.read_u32());
    VOSK_TRY(c.flag, read_padded_flag(reader));
    return c;
}

Result<AipCondition> read_ability_value(VoskFileReader& reader) {
    AipConditionAbilityValue c;
    VOSK_TRY(const std::uint32_t selector, reader.read_u32());
    VOSK_TRY(c.selector, checked_selector(selector, 5));
    VOSK_TRY(c.value, reader.read_u32());
    VOSK_TRY(const bool flag, read_padded_flag(reader));
    c.op = le_or_ge(flag);
    return c;
}

Result<AipCondition> read_health_percent(VoskFileReader& reader) {
    AipConditionHealthPercent c;
    VOSK_TRY(c.value, reader.read_u32());
    VOSK_TRY(const bool flag, read_padded_flag(reader));
    c.op = le_or_ge(flag);
    return c;
}

Result<AipCondition> read_random(VoskFileReader& reader) {
    AipConditionRandom c;
    VOSK_TRY(const std::uint8_t value, reader.read_u8());
    VOSK_CHECK(reader.skip(3));
    c.value = value;
    return c;
}

Result<AipCondition> read_compare_target_ability(VoskFileReader& reader) {
    AipConditionCompareTargetAbility c;
    VOSK_TRY(c.selector, read_selector(reader, 5));
    VOSK_TRY(const bool flag, read_flag(reader));
    VOSK_CHECK(reader.skip(2));
    c.op = lt_or_gt(flag);
    return c;
}

Result<AipCondition> read_zero_flag(VoskFileReader& reader) {
    VOSK_TRY(const bool flag, read_padded_flag(reader));
    return AipConditionZeroFlag{!flag};
}

Result<AipCondition> read_status_effect(VoskFileReader& reader) {
    AipConditionStatusEffect c;
    VOSK_TRY(c.first_flag, read_flag(reader));
    VOSK_TRY(const std::uint8_t b, reader.read_u8());
    VOSK_TRY(c.second_flag, read_flag(reader));
    VOSK_CHECK(reader.skip(1));
    c.state = b < 2 ? b : 2;
    return c;
}

Result<AipCondition> read_select_npc(VoskFileReader& reader) {
    VOSK_TRY(const std::uint32_t value, reader.read_u32());
    return AipConditionSelectNpc{value};
}

template <class Condition>
Result<AipCondition> read_range(VoskFileReader& reader) {
    VOSK_TRY(const auto range, read_u32_range(reader));
    return Condition{range};
}

Result<AipCondition> read_channel_range(VoskFileReader& reader) {
    VOSK_TRY(const std::uint16_t low, reader.read_u16());
    VOSK_TRY(const std::uint16_t high, reader.read_u16());
    return AipConditionChannelRange{{low, high}};
}

Result<AipCondition> read_choice(VoskFileReader& reader) {
    VOSK_TRY(const std::uint8_t choice, reader.read_u8());
    VOSK_CHECK(reader.skip(3));
    if (choice == 0) {
        return AipConditionChoiceFirst{};
    }
    if (choice == 1) {
        return AipConditionChoiceSecond{};
    }
    return invalid_value();
}

template <class Condition>
Result<AipCondition> no_payload(VoskFileReader&) {
    return Condition{};
}

using ConditionReader = Result<AipCondition> (*)(VoskFileReader&);

// The reader of each condition opcode, from `first_condition` to `last_condition`.
constexpr std::array<ConditionReader, last_condition - first_condition + 1> condition_readers = {
    read_damage,                                                                                    // 02
    [](VoskFileReader& r) { return read_nearby(r, false); },                                        // 03
    [](VoskFileReader& r) { return read_distance(r, 0x04000004); },                                 // 04
    [](VoskFileReader& r) { return read_distance(r, 0x04000005); },                                 // 05
    read_ability_value,                                                                             // 06
    read_health_percent,                                                                            // 07
    read_random,                                                                                    // 08
    read_nearby_single,                                                                             // 09
    no_payload<AipConditionNoTarget>,                                                               // 0A
    read_compare_target_ability,                                                                    // 0B
    [](VoskFileReader& r) { return read_selector_value<AipConditionTargetAbilityValue>(r, true); }, // 0C
    read_zero_flag,                                                                                 // 0D
    read_status_effect,                                                                             // 0E
    [](VoskFileReader& r) { return read_condition_variable(r, 0); },                                // 0F
    [](VoskFileReader& r) { return read_condition_variable(r, 2); },                                // 10
    [](VoskFileReader& r) { return read_condition_variable(r, 3); },                                // 11
    read_select_npc,                                                                                // 12
    [](VoskFileReader& r) { return read_distance(r, 0x04000013); },                                 // 13
    read_range<AipConditionValueRange>,                                                             // 14
    [](VoskFileReader& r) { return read_selector_value<AipConditionOwnerAbilityValue>(r, false); }, // 15
    no_payload<AipConditionHasOwner>,                                                               // 16
    no_payload<AipConditionNoOwner>,                                                                // 17
    read_range<AipConditionDayRange>,                                                               // 18
    read_minute_range<AipConditionMinuteRange>,                                                     // 19
    read_minute_range<AipConditionWeekMinuteRange>,                                                 // 1A
    read_channel_range,                                                                             // 1B
    [](VoskFileReader& r) { return read_nearby(r, true); },                                         // 1C
    [](VoskFileReader& r) { return read_condition_variable(r, 1); },                                // 1D
    read_choice,                                                                                    // 1E
};

// `opcode` lies in [first_condition, last_condition].
Result<AipCondition> decode_condition(VoskFileReader& reader, std::uint32_t opcode) {
    return condition_readers[opcode - first_condition](reader);
}

// i32 amount; u8 flag; 3 pad.
Result<AipAction> read_move(VoskFileReader& reader, std::uint8_t mode) {
    VOSK_TRY(const std::int32_t amount, reader.read_i32());
    VOSK_TRY(const bool flag, read_padded_flag(reader));
    return AipActionMove{times_100(amount), mode, flag};
}

// 0x0B00001A and its scopes: u16 index; 2 pad; i32 value; u8 operator; 3 pad.
Result<AipAction> read_set_variable(VoskFileReader& reader, std::uint8_t scope) {
    AipActionSetVariable a;
    a.scope = scope;
    VOSK_TRY(a.index, reader.read_u16());
    VOSK_CHECK(reader.skip(2));
    VOSK_TRY(a.value, reader.read_i32());
    VOSK_TRY(a.op, read_assignment_operator(reader));
    VOSK_CHECK(reader.skip(3));
    return a;
}

// 0x0B000015 and 0x0B000026: u16 id; u8 mode; 1 pad; i32 range; then the flag for 0x0B000026.
Result<AipAction> read_spawn(VoskFileReader& reader, bool with_flag) {
    AipActionSpawn a;
    VOSK_TRY(a.id, reader.read_u16());
    VOSK_TRY(a.mode, read_selector(reader, 2));
    VOSK_CHECK(reader.skip(1));
    VOSK_TRY(a.range, reader.read_i32());
    if (with_flag) {
        VOSK_TRY(a.flag, read_padded_flag(reader));
    }
    return a;
}

std::optional<std::uint16_t> non_zero(std::uint16_t value) {
    return value == 0 ? std::nullopt : std::optional<std::uint16_t>(value);
}

Result<AipAction> decode_action_rest(VoskFileReader& reader, std::uint32_t opcode, std::size_t end);

Result<AipAction> decode_stored_action(VoskFileReader& reader, std::uint32_t opcode, std::size_t end) {
    switch (opcode) {
    case 0x0B000001:
        return AipActionStop{};
    case 0x0B000002: {
        VOSK_TRY(const std::uint8_t value, reader.read_u8());
        VOSK_CHECK(reader.skip(3));
        return AipActionMotion{value};
    }
    case 0x0B000003: {
        VOSK_TRY(const std::uint32_t value, reader.read_u32());
        return AipActionSay{value};
    }
    case 0x0B000004:
        return read_move(reader, 1);
    case 0x0B000005:
        return read_move(reader, 0);
    case 0x0B000006: {
        VOSK_TRY(const bool flag, read_padded_flag(reader));
        return AipActionMove{200, 2, flag};
    }
    case 0x0B000007: {
        AipActionMoveBySelector a;
        VOSK_TRY(const std::int32_t amount, reader.read_i32());
        VOSK_TRY(a.selector, read_selector(reader, 5));
        VOSK_TRY(const bool flag, read_flag(reader));
        VOSK_CHECK(reader.skip(2));
        a.distance = times_100(amount);
        a.flag = !flag;
        return a;
    }
    case 0x0B000008:
        return AipActionAttackNearby{};
    case 0x0B000009: {
        VOSK_TRY(const std::int32_t amount, reader.read_i32());
        VOSK_TRY(const bool flag, read_padded_flag(reader));
        return AipActionMoveAway{times_100(amount), flag};
    }
    case 0x0B00000A: {
        VOSK_TRY(const std::uint16_t value, reader.read_u16());
        return AipActionTransform{value};
    }
    case 0x0B00000B: {
        VOSK_TRY(const std::uint16_t id, reader.read_u16());
        return AipActionSpawn{id, 150, 0, false};
    }
    case 0x0B00000C: {
        VOSK_TRY(const std::int32_t value, reader.read_i32());
        VOSK_TRY(const std::int32_t second, reader.read_i32());
        return AipActionCallNearby{0, std::nullopt, value, second};
    }
    case 0x0B00000D:
    case 0x0B000014:
        return AipActionAttackTarget{};
    case 0x0B00000E:
        return AipActionAttackAttacker{};
    case 0x0B00000F: {
        VOSK_TRY(const std::int32_t value, reader.read_i32());
        return AipActionCallNearby{2, std::nullopt, value, std::nullopt};
    }
    case 0x0B000010:
        return AipActionFlee{};
    case 0x0B000011: {
        VOSK_TRY(const std::int32_t amount, reader.read_i32());
        return AipActionMove{amount, 0, true};
    }
    default:
        return decode_action_rest(reader, opcode, end);
    }
}

Result<AipAction> decode_action_rest(VoskFileReader& reader, std::uint32_t opcode, std::size_t end) {
    switch (opcode) {
    case 0x0B000012: {
        AipActionValueList a;
        for (int i = 0; i < 5; ++i) {
            VOSK_TRY(const std::uint16_t value, reader.read_u16());
            a.values.push_back(value);
        }
        VOSK_CHECK(move_to(reader, end));
        return a;
    }
    case 0x0B000013: {
        VOSK_TRY(const std::uint16_t x, reader.read_u16());
        VOSK_TRY(const std::uint16_t second, reader.read_u16());
        VOSK_TRY(const std::int32_t value, reader.read_i32());
        return AipActionCallNearby{1, x, value, std::int32_t{second}};
    }
    case 0x0B000015:
        return read_spawn(reader, false);
    case 0x0B000018:
        return AipActionRemoveSelf{};
    case 0x0B000019: {
        AipActionSelectorValues a;
        VOSK_TRY(a.selector, read_selector(reader, 3));
        VOSK_CHECK(reader.skip(1));
        VOSK_TRY(a.first, reader.read_i16());
        VOSK_TRY(a.second, reader.read_i16());
        return a;
    }
    case 0x0B00001A:
        return read_set_variable(reader, 0);
    case 0x0B000024:
        return read_set_variable(reader, 1);
    case 0x0B00001B:
        return read_set_variable(reader, 2);
    case 0x0B00001C:
        return read_set_variable(reader, 3);
    case 0x0B00001D: {
        AipActionSelectorValue a;
        VOSK_TRY(a.selector, read_selector(reader, 2));
        VOSK_CHECK(reader.skip(3));
        VOSK_TRY(a.value, reader.read_u32());
        return a;
    }
    case 0x0B00001E:
        return AipActionTargetOwner{};
    case 0x0B00001F: {
        VOSK_TRY(auto text, reader.read_u16_length_string());
        VOSK_CHECK(move_to(reader, end));
        return AipActionMessage{std::move(text)};
    }
    case 0x0B000020:
        return AipActionAttackOwnerTarget{};
    case 0x0B000021: {
        VOSK_TRY(const std::uint16_t value, reader.read_u16());
        VOSK_TRY(const bool flag, read_flag(reader));
        VOSK_CHECK(reader.skip(1));
        return AipActionOptionalValueFlag{non_zero(value), flag};
    }
    case 0x0B000022: {
        VOSK_TRY(const std::uint16_t value, reader.read_u16());
        VOSK_TRY(const std::uint8_t selector, read_selector(reader, 2));
        VOSK_CHECK(reader.skip(1));
        return AipActionOptionalValueSelector{non_zero(value), selector};
    }
    case 0x0B000023: {
        VOSK_TRY(const std::uint16_t a, reader.read_u16());
        VOSK_TRY(const std::uint16_t b, reader.read_u16());
        return AipActionValuePair{a, b};
    }
    case 0x0B000025: {
        VOSK_TRY(const std::uint16_t id, reader.read_u16());
        VOSK_TRY(const bool flag, read_flag(reader));
        VOSK_CHECK(reader.skip(1));
        return AipActionSpawn{id, 150, 0, flag};
    }
    default: // 0x0B000026
        return read_spawn(reader, true);
    }
}

// 0x0B000016 and 0x0B000017 consume no payload and store nothing.
Result<std::optional<AipAction>> decode_action(VoskFileReader& reader, std::uint32_t opcode, std::size_t end) {
    if (opcode == 0x0B000016 || opcode == 0x0B000017) {
        return std::optional<AipAction>{};
    }
    VOSK_TRY(auto action, decode_stored_action(reader, opcode, end));
    return std::optional<AipAction>(std::move(action));
}

// One list of size-prefixed records. `decode` returns the stored record, or none.
template <class Record, class Decode, class Warn>
Result<std::vector<Record>> read_records(VoskFileReader& reader, std::uint32_t first, std::uint32_t last, Decode decode,
                                         Warn warn_unknown) {
    VOSK_TRY(const std::uint32_t count, read_u32_count(reader, record_head_bytes));
    std::vector<Record> records;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t start = reader.position;
        VOSK_TRY(const std::uint32_t size, reader.read_u32());
        VOSK_TRY(const std::uint32_t opcode, reader.read_u32());
        // A size below the head would move backwards and read the same record again.
        if (size < record_head_bytes) {
            return size_mismatch(opcode);
        }
        const std::size_t end = start + size;
        if (opcode < first || opcode > last) {
            warn_unknown(opcode);
            VOSK_CHECK(reader.skip(size - record_head_bytes));
            continue;
        }
        VOSK_TRY(std::optional<Record> record, decode(reader, opcode, end));
        if (reader.position != end) {
            return size_mismatch(opcode);
        }
        if (record) {
            records.push_back(std::move(*record));
        }
    }
    return records;
}

Result<AipEvent> read_event(VoskFileReader& reader) {
    AipEvent event;
    VOSK_TRY(event.name, reader.read_fixed_length_string(name_bytes));
    VOSK_TRY(
        event.conditions,
        read_records<AipCondition>(
            reader, first_condition, last_condition,
            [](VoskFileReader& r, std::uint32_t opcode, std::size_t) -> Result<std::optional<AipCondition>> {
                VOSK_TRY(auto condition, decode_condition(r, opcode));
                return std::optional<AipCondition>(std::move(condition));
            },
            [](std::uint32_t opcode) {
                vosk_core::logger("vosk_file_readers::aip").warn("Unimplemented AIP condition opcode: {:X}", opcode);
            }));
    VOSK_TRY(event.actions,
             read_records<AipAction>(reader, first_action, last_action, decode_action, [](std::uint32_t opcode) {
                 vosk_core::logger("vosk_file_readers::aip").warn("Unimplemented AIP action opcode: 0x{:X}", opcode);
             }));
    return event;
}

Result<AipTrigger> read_trigger(VoskFileReader& reader) {
    AipTrigger trigger;
    VOSK_TRY(trigger.name, reader.read_fixed_length_string(name_bytes));
    VOSK_TRY(const std::uint32_t count, read_u32_count(reader, min_event_bytes));
    trigger.events.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        VOSK_TRY(auto event, read_event(reader));
        trigger.events.push_back(std::move(event));
    }
    return trigger;
}

} // namespace

vosk_core::Result<AipFile> AipFile::read(VoskFileReader& reader, const ReadOptions& /*options*/) {
    AipFile file;
    VOSK_TRY(const std::uint32_t trigger_count, reader.read_u32());
    VOSK_TRY(const std::uint32_t idle_interval, reader.read_u32());
    VOSK_TRY(file.header_value, reader.read_u32());
    VOSK_TRY(const auto name, reader.read_u32_length_bytes());
    if (trigger_count > reader.remaining() / min_trigger_bytes) {
        return std::unexpected(ReadError{});
    }
    for (std::uint32_t i = 0; i < trigger_count; ++i) {
        VOSK_TRY(auto trigger, read_trigger(reader));
        // Triggers past the sixth are read so that a damaged one still fails the file.
        if (i < trigger_slots) {
            file.triggers[i] = std::move(trigger);
        }
    }
    file.idle_interval = std::chrono::seconds(idle_interval);
    return file;
}

} // namespace vosk_file_readers
