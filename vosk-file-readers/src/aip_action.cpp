/*
 * Decodes the payload of one AIP action record into the matching action kind. decode_aip_action
 * turns the opcode into an index in action_readers and calls the function found there, with the
 * reader standing just past the record's head. A function must consume its whole payload, padding
 * included, because the caller compares the position with the record's end. Opcodes that differ
 * only in a constant share a function, and the table supplies the constant.
 */
#include "vosk-file-readers/src/aip_action.hpp"

#include <array>

#include "vosk-file-readers/src/aip_record_reading.hpp"

namespace vosk_file_readers {

namespace {

using namespace aip_records;

// Only Set, Add and Subtract are accepted here.
Result<QsdRewardOperator> read_assignment_operator(VoskFileReader& reader) {
    VOSK_TRY(const std::uint8_t code, reader.read_u8());
    const auto op = reward_operator_from_code(code);
    // A code can name a known operator and still be refused: Zero and One fail just like an
    // unknown code.
    if (!op || *op == QsdRewardOperator::Zero || *op == QsdRewardOperator::One) {
        return invalid_value();
    }
    return *op;
}

// i32 amount; u8 flag; 3 pad.
Result<AipAction> read_move(VoskFileReader& reader, std::uint8_t mode) {
    VOSK_TRY(const std::int32_t amount, reader.read_i32());
    VOSK_TRY(const bool flag, read_padded_flag(reader));
    // The stored amount is scaled, so 3 becomes 300. The mode is not in the record; opcode 04
    // passes 1 and 05 passes 0.
    return AipActionMove{times_100(amount), mode, flag};
}

// 0x0B00001A and its scopes: u16 index; 2 pad; i32 value; u8 operator; 3 pad.
Result<AipAction> read_set_variable(VoskFileReader& reader, std::uint8_t scope) {
    AipActionSetVariable a;
    // The scope comes from the opcode alone: 1A gives 0, 24 gives 1, 1B gives 2 and 1C gives 3.
    a.scope = scope;
    VOSK_TRY(a.index, reader.read_u16());
    VOSK_CHECK(reader.skip(2));
    VOSK_TRY(a.value, reader.read_i32());
    VOSK_TRY(a.op, read_assignment_operator(reader));
    // Padding has to be consumed as well. The payload is 2 + 2 + 4 + 1 + 3 = 12 bytes, so with its
    // head the record's size must be 20.
    VOSK_CHECK(reader.skip(3));
    return a;
}

// 0x0B000015 and 0x0B000026: u16 id; u8 mode; 1 pad; i32 range; then the flag for 0x0B000026.
Result<AipAction> read_spawn(VoskFileReader& reader, bool with_flag) {
    AipActionSpawn a;
    VOSK_TRY(a.id, reader.read_u16());
    VOSK_TRY(a.mode, read_selector(reader, 2));
    VOSK_CHECK(reader.skip(1));
    // Kept as stored, without the scaling by 100 that read_move applies.
    VOSK_TRY(a.range, reader.read_i32());
    // Opcode 15 ends after the range and leaves the flag at its default; trying to read one would
    // run into the next record.
    if (with_flag) {
        VOSK_TRY(a.flag, read_padded_flag(reader));
    }
    return a;
}

// For fields where a stored 0 means that there is no value: 0 becomes none and 7 stays 7.
std::optional<std::uint16_t> non_zero(std::uint16_t value) {
    return value == 0 ? std::nullopt : std::optional<std::uint16_t>(value);
}

Result<AipAction> read_motion(VoskFileReader& reader) {
    VOSK_TRY(const std::uint8_t value, reader.read_u8());
    // The value takes one byte of a four-byte payload.
    VOSK_CHECK(reader.skip(3));
    return AipActionMotion{value};
}

Result<AipAction> read_say(VoskFileReader& reader) {
    VOSK_TRY(const std::uint32_t value, reader.read_u32());
    return AipActionSay{value};
}

Result<AipAction> read_move_near(VoskFileReader& reader) {
    VOSK_TRY(const bool flag, read_padded_flag(reader));
    // The record holds just the flag; the distance of 200 and mode 2 are fixed for this opcode.
    return AipActionMove{200, 2, flag};
}

Result<AipAction> read_move_by_selector(VoskFileReader& reader) {
    AipActionMoveBySelector a;
    // Held in a local because it is scaled before it is stored. The fields must be read in file
    // order: amount, selector, flag, 2 pad.
    VOSK_TRY(const std::int32_t amount, reader.read_i32());
    VOSK_TRY(a.selector, read_selector(reader, 5));
    VOSK_TRY(const bool flag, read_flag(reader));
    VOSK_CHECK(reader.skip(2));
    a.distance = times_100(amount);
    // This opcode stores the flag the other way round from read_move: a set byte gives false and a
    // clear one gives true.
    a.flag = !flag;
    return a;
}

Result<AipAction> read_move_away(VoskFileReader& reader) {
    VOSK_TRY(const std::int32_t amount, reader.read_i32());
    VOSK_TRY(const bool flag, read_padded_flag(reader));
    // Same layout as read_move, but a kind of its own that carries no mode.
    return AipActionMoveAway{times_100(amount), flag};
}

// The distance as stored, not × 100.
Result<AipAction> read_move_stored_distance(VoskFileReader& reader) {
    VOSK_TRY(const std::int32_t amount, reader.read_i32());
    // An amount of 250 stays 250 here, while opcode 05 would make it 25000. Four bytes are all the
    // payload, so the mode and the flag are constants.
    return AipActionMove{amount, 0, true};
}

Result<AipAction> read_transform(VoskFileReader& reader) {
    // No padding follows the two bytes, so the record's size must be exactly 10; a size of 12
    // would fail in read_records.
    VOSK_TRY(const std::uint16_t value, reader.read_u16());
    return AipActionTransform{value};
}

// 0x0B00000B and 0x0B000025: u16 id, then for 0x0B000025 the flag and 1 pad.
Result<AipAction> read_spawn_near(VoskFileReader& reader, bool with_flag) {
    VOSK_TRY(const std::uint16_t id, reader.read_u16());
    // Stays false for opcode 0B, whose payload is the id alone.
    bool flag = false;
    if (with_flag) {
        VOSK_TRY(flag, read_flag(reader));
        VOSK_CHECK(reader.skip(1));
    }
    // Gives the same kind as read_spawn, but 150 and 0 are fixed here because the record has no
    // bytes for them.
    return AipActionSpawn{id, 150, 0, flag};
}

Result<AipAction> read_call_nearby_two_values(VoskFileReader& reader) {
    VOSK_TRY(const std::int32_t value, reader.read_i32());
    VOSK_TRY(const std::int32_t second, reader.read_i32());
    // The first number tells apart the three opcodes that share this kind: 0 for 0C, 1 for 13 and
    // 2 for 0F.
    return AipActionCallNearby{0, std::nullopt, value, second};
}

Result<AipAction> read_call_nearby_with_parameter(VoskFileReader& reader) {
    VOSK_TRY(const std::uint16_t x, reader.read_u16());
    // In the file this comes before the value, while the action takes the value first; swapping
    // the two reads would misread both, since their widths differ.
    VOSK_TRY(const std::uint16_t second, reader.read_u16());
    VOSK_TRY(const std::int32_t value, reader.read_i32());
    // The unsigned 16-bit number is widened to share a field with opcode 0C, so 65535 stays 65535
    // and does not become -1.
    return AipActionCallNearby{1, x, value, std::int32_t{second}};
}

Result<AipAction> read_call_nearby_one_value(VoskFileReader& reader) {
    VOSK_TRY(const std::int32_t value, reader.read_i32());
    // None marks the parameter and the second value as absent, which is different from a stored 0.
    return AipActionCallNearby{2, std::nullopt, value, std::nullopt};
}

Result<AipAction> read_value_list(VoskFileReader& reader, std::size_t end) {
    AipActionValueList a;
    // The number of values is fixed at five and is not stored in the record.
    for (int i = 0; i < 5; ++i) {
        VOSK_TRY(const std::uint16_t value, reader.read_u16());
        a.values.push_back(value);
    }
    // Passes over whatever follows the values. They take 10 bytes, so a record of size 20 has 20 -
    // 8 - 10 = 2 bytes left to cross, and stopping short of the end would fail the size check in
    // read_records.
    VOSK_CHECK(move_to(reader, end));
    return a;
}

Result<AipAction> read_selector_values(VoskFileReader& reader) {
    AipActionSelectorValues a;
    VOSK_TRY(a.selector, read_selector(reader, 3));
    VOSK_CHECK(reader.skip(1));
    // Both values are signed, so the stored bits 0xFFFF read as -1.
    VOSK_TRY(a.first, reader.read_i16());
    VOSK_TRY(a.second, reader.read_i16());
    return a;
}

Result<AipAction> read_selector_value(VoskFileReader& reader) {
    AipActionSelectorValue a;
    VOSK_TRY(a.selector, read_selector(reader, 2));
    // Three pad bytes bring the value to offset 4, for a payload of 8 bytes.
    VOSK_CHECK(reader.skip(3));
    VOSK_TRY(a.value, reader.read_u32());
    return a;
}

Result<AipAction> read_message(VoskFileReader& reader, std::size_t end) {
    VOSK_TRY(auto text, reader.read_u16_length_string());
    // The text carries its own length, which may end before the record does. A text of 5 bytes
    // uses 7 with its prefix, so a record of size 16 has one more byte to cross.
    VOSK_CHECK(move_to(reader, end));
    return AipActionMessage{std::move(text)};
}

Result<AipAction> read_optional_value_flag(VoskFileReader& reader) {
    VOSK_TRY(const std::uint16_t value, reader.read_u16());
    VOSK_TRY(const bool flag, read_flag(reader));
    VOSK_CHECK(reader.skip(1));
    // A value of 0 is stored as none; the flag is kept either way.
    return AipActionOptionalValueFlag{non_zero(value), flag};
}

Result<AipAction> read_optional_value_selector(VoskFileReader& reader) {
    VOSK_TRY(const std::uint16_t value, reader.read_u16());
    // Same four-byte layout as opcode 21, with a selector in place of the flag; a bad selector
    // fails the record.
    VOSK_TRY(const std::uint8_t selector, read_selector(reader, 2));
    VOSK_CHECK(reader.skip(1));
    return AipActionOptionalValueSelector{non_zero(value), selector};
}

Result<AipAction> read_value_pair(VoskFileReader& reader) {
    VOSK_TRY(const std::uint16_t a, reader.read_u16());
    VOSK_TRY(const std::uint16_t b, reader.read_u16());
    // Zeros stay plain numbers here, unlike in the two optional kinds above.
    return AipActionValuePair{a, b};
}

template <class Action>
Result<AipAction> no_payload(VoskFileReader&) {
    // Nothing is read, so the record must consist of its head alone; any size other than 8 fails
    // in read_records.
    return Action{};
}

// Reads the payload of a record ending at `end`; a null reader stands for an opcode that consumes
// no payload and stores nothing.
using ActionReader = Result<AipAction> (*)(VoskFileReader&, std::size_t end);

// A reader that does not need the record's end.
template <auto Read>
Result<AipAction> payload(VoskFileReader& reader, std::size_t) {
    // As a template argument the function is fixed at compile time, so each use yields a plain
    // function whose address fits the table.
    return Read(reader);
}

// The reader of each action opcode, from `first_aip_action` to `last_aip_action`.
constexpr std::array<ActionReader, last_aip_action - first_aip_action + 1> action_readers = {
    payload<no_payload<AipActionStop>>,                                       // 01
    payload<read_motion>,                                                     // 02
    payload<read_say>,                                                        // 03
    [](VoskFileReader& r, std::size_t) { return read_move(r, 1); },           // 04
    [](VoskFileReader& r, std::size_t) { return read_move(r, 0); },           // 05
    payload<read_move_near>,                                                  // 06
    payload<read_move_by_selector>,                                           // 07
    payload<no_payload<AipActionAttackNearby>>,                               // 08
    payload<read_move_away>,                                                  // 09
    payload<read_transform>,                                                  // 0A
    [](VoskFileReader& r, std::size_t) { return read_spawn_near(r, false); }, // 0B
    payload<read_call_nearby_two_values>,                                     // 0C
    payload<no_payload<AipActionAttackTarget>>,                               // 0D
    payload<no_payload<AipActionAttackAttacker>>,                             // 0E
    payload<read_call_nearby_one_value>,                                      // 0F
    payload<no_payload<AipActionFlee>>,                                       // 10
    payload<read_move_stored_distance>,                                       // 11
    read_value_list,                                                          // 12
    payload<read_call_nearby_with_parameter>,                                 // 13
    payload<no_payload<AipActionAttackTarget>>,                               // 14
    [](VoskFileReader& r, std::size_t) { return read_spawn(r, false); },      // 15
    nullptr,                                                                  // 16
    nullptr,                                                                  // 17
    payload<no_payload<AipActionRemoveSelf>>,                                 // 18
    payload<read_selector_values>,                                            // 19
    [](VoskFileReader& r, std::size_t) { return read_set_variable(r, 0); },   // 1A
    [](VoskFileReader& r, std::size_t) { return read_set_variable(r, 2); },   // 1B
    [](VoskFileReader& r, std::size_t) { return read_set_variable(r, 3); },   // 1C
    payload<read_selector_value>,                                             // 1D
    payload<no_payload<AipActionTargetOwner>>,                                // 1E
    read_message,                                                             // 1F
    payload<no_payload<AipActionAttackOwnerTarget>>,                          // 20
    payload<read_optional_value_flag>,                                        // 21
    payload<read_optional_value_selector>,                                    // 22
    payload<read_value_pair>,                                                 // 23
    [](VoskFileReader& r, std::size_t) { return read_set_variable(r, 1); },   // 24
    [](VoskFileReader& r, std::size_t) { return read_spawn_near(r, true); },  // 25
    [](VoskFileReader& r, std::size_t) { return read_spawn(r, true); },       // 26
};

} // namespace

vosk_core::Result<std::optional<AipAction>> decode_aip_action(VoskFileReader& reader, std::uint32_t opcode,
                                                              std::size_t end) {
    // The opcode must already lie between first_aip_action and last_aip_action, as there is no
    // bounds check here; read_records sees to that. Since the table starts at 01, opcode
    // 0x0B00001A picks index 25.
    const ActionReader read = action_readers[opcode - first_aip_action];
    // Opcodes 16 and 17 end here. Nothing is consumed, so read_records accepts them only with a
    // size of 8 and adds nothing to the list. An opcode outside the range is instead skipped by
    // its size, whatever that is.
    if (read == nullptr) {
        return std::optional<AipAction>{};
    }
    VOSK_TRY(auto action, read(reader, end));
    return std::optional<AipAction>(std::move(action));
}

} // namespace vosk_file_readers
