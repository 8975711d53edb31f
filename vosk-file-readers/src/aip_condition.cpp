/*
 * Decodes the payload of one condition record into an AipCondition. The opcode picks an entry in a
 * constant table, and the chosen reader takes the fields in stored order, skips the padding and
 * fills one alternative of the variant. Readers that serve several opcodes get the difference from
 * the table as an extra argument or a template type. Nothing is shared between calls except the
 * reader's position, which ends just past the payload on success. A failed read, or a selector,
 * operator or choice outside its accepted codes, ends the decoding with an error instead of a
 * condition.
 */
#include "vosk-file-readers/src/aip_condition.hpp"

#include <array>

#include "vosk-file-readers/src/aip_record_reading.hpp"

namespace vosk_file_readers {

namespace {

using namespace aip_records;

// Both kinds derive from AipNearbyEntities without adding fields, so the braces copy the shared
// part into the base. The side survives only as the variant's alternative, not as a value.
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
    // The pad byte must be skipped, or both level bounds and the count would be read one byte
    // early.
    VOSK_CHECK(reader.skip(1));
    VOSK_TRY(const std::int16_t low, reader.read_i16());
    VOSK_TRY(const std::int16_t high, reader.read_i16());
    VOSK_TRY(const std::uint16_t count, reader.read_u16());
    // The multiplication wraps: a stored 15 gives 1500, while 21474837 gives -2147483596.
    fields.distance = times_100(amount);
    fields.count = count;
    fields.level = {low, high};
    // Without the operator the payload is 12 bytes and `op` stays empty; with it the payload is 16
    // bytes, one operator code and three pad bytes more.
    if (with_operator) {
        VOSK_TRY(fields.op, read_condition_operator(reader));
        VOSK_CHECK(reader.skip(3));
    }
    return nearby(side == 0, fields);
}

// 0x04000009: i32 amount; i16 low; i16 high; u8 side; 3 pad.
Result<AipCondition> read_nearby_single(VoskFileReader& reader) {
    // Also 12 bytes, like the plain form in read_nearby, but the side follows the levels and no
    // count is stored, so the two layouts can't be swapped.
    AipNearbyEntities fields;
    VOSK_TRY(const std::int32_t amount, reader.read_i32());
    VOSK_TRY(const std::int16_t low, reader.read_i16());
    VOSK_TRY(const std::int16_t high, reader.read_i16());
    VOSK_TRY(const std::uint8_t side, reader.read_u8());
    VOSK_CHECK(reader.skip(3));
    fields.distance = times_100(amount);
    // The count is fixed at 1 because the record has no field for it.
    fields.count = 1;
    fields.level = {low, high};
    return nearby(side == 0, fields);
}

// 0x0400000F and its scopes: u16 index; 2 pad; i32 value; u8 operator; 3 pad.
Result<AipCondition> read_condition_variable(VoskFileReader& reader, std::uint8_t scope) {
    AipConditionVariable c;
    // The scope comes from the opcode, not from the payload. The table's scopes don't follow
    // opcode order: 0F, 10 and 11 give 0, 2 and 3, and 1D gives 1.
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
    // Both branches consume four bytes, so the payload is 12 bytes either way. A flag can only
    // give less-or-equal (nonzero) or greater-or-equal (zero), while an operator code is looked up
    // and can be rejected.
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
    // Each end becomes hours × 60 + minutes: 13 and 30 give 810. Hours and minutes aren't
    // range-checked, nor is the order of the ends. Widening to u32 first keeps the sums unsigned,
    // as the braces allow no narrowing from int.
    c.minutes = {std::uint32_t{h1} * 60u + m1, std::uint32_t{h2} * 60u + m2};
    return c;
}

// Bounds are kept as stored, so a low above the high passes through unchanged.
ReadResult<AipRange<std::uint32_t>> read_u32_range(VoskFileReader& reader) {
    VOSK_TRY(const std::uint32_t low, reader.read_u32());
    VOSK_TRY(const std::uint32_t high, reader.read_u32());
    return AipRange<std::uint32_t>{low, high};
}

// Distance kinds: i32 amount, then the operator by `opcode`.
Result<AipCondition> read_distance(VoskFileReader& reader, std::uint32_t opcode) {
    // 0x04000004 matches neither branch below: it stores only the amount and keeps the defaults,
    // GreaterThanEqual and selector 0.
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

// The flag is kept as a field here and doesn't choose the operator, which stays at its default.
Result<AipCondition> read_damage(VoskFileReader& reader) {
    AipConditionDamage c;
    VOSK_TRY(c.value, reader.read_u32());
    VOSK_TRY(c.flag, read_padded_flag(reader));
    return c;
}

// The selector takes four bytes here, but only its low byte is checked and kept: 0x00000105 is
// accepted as 5, while 6 is an error.
Result<AipCondition> read_ability_value(VoskFileReader& reader) {
    AipConditionAbilityValue c;
    VOSK_TRY(const std::uint32_t selector, reader.read_u32());
    VOSK_TRY(c.selector, checked_selector(selector, 5));
    VOSK_TRY(c.value, reader.read_u32());
    VOSK_TRY(const bool flag, read_padded_flag(reader));
    c.op = le_or_ge(flag);
    return c;
}

// The value isn't limited to 100; larger ones are kept as stored.
Result<AipCondition> read_health_percent(VoskFileReader& reader) {
    AipConditionHealthPercent c;
    VOSK_TRY(c.value, reader.read_u32());
    VOSK_TRY(const bool flag, read_padded_flag(reader));
    c.op = le_or_ge(flag);
    return c;
}

// Only the value is stored, as one byte widened to u32. The bounds and the operator keep their
// defaults, so a stored 30 means "less than 30" within 0 to 100.
Result<AipCondition> read_random(VoskFileReader& reader) {
    AipConditionRandom c;
    VOSK_TRY(const std::uint8_t value, reader.read_u8());
    VOSK_CHECK(reader.skip(3));
    c.value = value;
    return c;
}

// The flag is read without its usual three pad bytes, because the selector before it leaves only
// two in the four-byte payload. The comparison is strict, so equality is in neither outcome.
Result<AipCondition> read_compare_target_ability(VoskFileReader& reader) {
    AipConditionCompareTargetAbility c;
    VOSK_TRY(c.selector, read_selector(reader, 5));
    VOSK_TRY(const bool flag, read_flag(reader));
    VOSK_CHECK(reader.skip(2));
    c.op = lt_or_gt(flag);
    return c;
}

// The stored meaning is inverted: byte 0 gives true, and any other byte gives false.
Result<AipCondition> read_zero_flag(VoskFileReader& reader) {
    VOSK_TRY(const bool flag, read_padded_flag(reader));
    return AipConditionZeroFlag{!flag};
}

// The bytes are read in the order a, b, c, so the state sits between the two flags.
Result<AipCondition> read_status_effect(VoskFileReader& reader) {
    AipConditionStatusEffect c;
    VOSK_TRY(c.first_flag, read_flag(reader));
    VOSK_TRY(const std::uint8_t b, reader.read_u8());
    VOSK_TRY(c.second_flag, read_flag(reader));
    VOSK_CHECK(reader.skip(1));
    // Folds every byte from 2 up into state 2, so 7 becomes 2 and no value is rejected.
    c.state = b < 2 ? b : 2;
    return c;
}

// The u32 is kept whole, with no check.
Result<AipCondition> read_select_npc(VoskFileReader& reader) {
    VOSK_TRY(const std::uint32_t value, reader.read_u32());
    return AipConditionSelectNpc{value};
}

// The condition type must be buildable from a single u32 range, which lets one reader serve
// opcodes that differ only in their type.
template <class Condition>
Result<AipCondition> read_range(VoskFileReader& reader) {
    VOSK_TRY(const auto range, read_u32_range(reader));
    return Condition{range};
}

// The bounds are 16 bits each, so the payload is four bytes, half of what read_range takes.
Result<AipCondition> read_channel_range(VoskFileReader& reader) {
    VOSK_TRY(const std::uint16_t low, reader.read_u16());
    VOSK_TRY(const std::uint16_t high, reader.read_u16());
    return AipConditionChannelRange{{low, high}};
}

// The padding is skipped before the choice is judged, so a payload cut short fails as a read error
// even when its choice byte is bad. Choices from 2 up are errors.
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

// Leaves the reader where it is; the unused parameter gives it the signature the table needs.
template <class Condition>
Result<AipCondition> no_payload(VoskFileReader&) {
    return Condition{};
}

using ConditionReader = Result<AipCondition> (*)(VoskFileReader&);

// The reader of each condition opcode, from `first_aip_condition` to `last_aip_condition`.
constexpr std::array<ConditionReader, last_aip_condition - first_aip_condition + 1> condition_readers = {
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

} // namespace

// The opcode's distance from the first one is the index: 0x0400000F gives 13, the variable reader
// with scope 0. The index isn't checked, so the caller must keep the opcode in range. The table's
// order must follow the opcodes without gaps.
vosk_core::Result<AipCondition> decode_aip_condition(VoskFileReader& reader, std::uint32_t opcode) {
    return condition_readers[opcode - first_aip_condition](reader);
}

} // namespace vosk_file_readers
