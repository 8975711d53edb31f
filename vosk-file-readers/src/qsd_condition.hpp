/*
 * Gives every decoded condition a plain value struct that compares field by field, and joins the
 * structs in one variant so that a trigger can hold them in a single vector. read_qsd_condition
 * appends to that vector; encode_qsd_condition takes a single value back to a record. The record
 * kind is not the variant index: kinds 1, 2 and 8 share QuestVariable, while 9 and 30 each choose
 * between two structs, so kind 10 is RandomPercent at index 9. A new struct also needs a place in
 * the variant and a debug format.
 */
#pragma once

// The conditions of a quest trigger: 31 kinds in declaration order, decoded from the payloads of
// condition records. The field named `op` is the record's comparison operator.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "vosk-core/src/debug_format.hpp"
#include "vosk-core/src/expected.hpp"
#include "vosk-file-readers/src/qsd_operators.hpp"
#include "vosk-file-readers/src/qsd_types.hpp"
#include "vosk-file-readers/src/reader.hpp"

namespace vosk_file_readers {

namespace qsd_condition {

// From kind 0. It carries neither an operator nor a flag, only the id.
struct SelectQuest {
    std::size_t id{};
    friend bool operator==(const SelectQuest&, const SelectQuest&) = default;
};

// From kinds 1, 2 and 8. Nothing here tells which, so equal values may come from different record
// kinds.
struct QuestVariable {
    QsdVariableType variable_type{};
    // Stays 0 when read from kind 8, whose record has no id.
    std::size_t variable_id{};
    QsdConditionOperator op{};
    std::int32_t value{};
    friend bool operator==(const QuestVariable&, const QuestVariable&) = default;
};

// One entry of a kind 3 list.
struct AbilityValue {
    // Kept as a bare number, not an enum, so a user has to interpret it and allow for unknown
    // ones.
    std::size_t ability_type{};
    QsdConditionOperator op{};
    std::int32_t value{};
    friend bool operator==(const AbilityValue&, const AbilityValue&) = default;
};

// One entry of a kind 4 list. Both optionals can be empty at once, so test each before use.
struct QuestItem {
    // The result of qsd_item_from_code for the stored code.
    std::optional<QsdItem> item{};
    // Never holds 0 when read, since a stored 0 means absent.
    std::optional<std::size_t> equipment_index{};
    // Unsigned, unlike the signed values most operators here are paired with.
    std::uint32_t required_count{};
    QsdConditionOperator op{};
    friend bool operator==(const QuestItem&, const QuestItem&) = default;
};

// From kind 5; leadership and level are held together as one condition.
struct Party {
    bool is_leader{};
    // Reading gives only GreaterThanEqual or LessThan, because the record has just a flag for it.
    QsdConditionOperator level_operator{};
    std::int32_t level{};
    friend bool operator==(const Party&, const Party&) = default;
};

// From kind 6. The coordinates are whole numbers in the record and become floats on reading.
struct Position {
    std::size_t zone{};
    float x{};
    float y{};
    // Signed as stored; no reader step rejects a negative distance.
    std::int32_t distance{};
    friend bool operator==(const Position&, const Position&) = default;
};

// From kind 7. The start may exceed the end, as the bounds are not compared on reading.
struct WorldTime {
    QsdRange<std::uint32_t> range{};
    friend bool operator==(const WorldTime&, const WorldTime&) = default;
};

// From kind 9 when both stored bounds are equal.
struct HasSkill {
    std::size_t id{};
    // The record's own flag: false is a stored answer, not a missing one.
    bool has_skill{};
    friend bool operator==(const HasSkill&, const HasSkill&) = default;
};

// From kind 9 when the bounds differ, so a range that was read never has start equal to end.
struct HasSkillInRange {
    QsdRange<std::size_t> range{};
    bool has_skill{};
    friend bool operator==(const HasSkillInRange&, const HasSkillInRange&) = default;
};

// From kind 10. The bounds are raw bytes and can reach 255.
struct RandomPercent {
    QsdRange<std::uint8_t> range{};
    friend bool operator==(const RandomPercent&, const RandomPercent&) = default;
};

// From kind 11. When read, object is one of the first two codes and variable_id is at most 65535,
// being a u16 in the record.
struct ObjectVariable {
    QsdObjectType object{};
    std::size_t variable_id{};
    QsdConditionOperator op{};
    std::int32_t value{};
    friend bool operator==(const ObjectVariable&, const ObjectVariable&) = default;
};

// From kind 12. The reader fills it by position, so the field order must stay that of the record.
struct SelectEventObject {
    std::size_t zone{};
    std::size_t chunk_x{};
    std::size_t chunk_y{};
    std::size_t event_id{};
    friend bool operator==(const SelectEventObject&, const SelectEventObject&) = default;
};

// From kind 13. It has the same shape as SelectQuest; the separate type is what tells them apart
// in the variant.
struct SelectNpc {
    std::size_t id{};
    friend bool operator==(const SelectNpc&, const SelectNpc&) = default;
};

// From kind 14, built by the shared read_switch template, so look there before changing the
// fields.
struct QuestSwitch {
    std::size_t id{};
    bool value{};
    friend bool operator==(const QuestSwitch&, const QuestSwitch&) = default;
};

// From kind 15, whose bounds are u16 in the record and widened here.
struct PartyMemberCount {
    QsdRange<std::size_t> range{};
    friend bool operator==(const PartyMemberCount&, const PartyMemberCount&) = default;
};

// From kind 16. The object may also have code 2, which ObjectVariable and ObjectDistance refuse on
// reading.
struct ObjectZoneTime {
    QsdObjectType object{};
    QsdRange<std::uint32_t> time_range{};
    friend bool operator==(const ObjectZoneTime&, const ObjectZoneTime&) = default;
};

// From kind 17. Both sides are variables of an NPC, so there is no constant value. The operator
// sits between the pairs here but comes last in the record.
struct CompareNpcVariables {
    std::size_t npc_id_1{};
    std::size_t variable_id_1{};
    QsdConditionOperator op{};
    std::size_t npc_id_2{};
    std::size_t variable_id_2{};
    friend bool operator==(const CompareNpcVariables&, const CompareNpcVariables&) = default;
};

// From kind 18.
struct MonthDayTime {
    // Empty when the record stores 0. Other bytes are kept unchecked, so a value above 31 is
    // possible.
    std::optional<std::uint8_t> month_day{};
    // Minutes since midnight: 0:00 is 0 and 23:59 is 1439.
    QsdRange<std::int32_t> day_minutes_range{};
    friend bool operator==(const MonthDayTime&, const MonthDayTime&) = default;
};

// From kind 19, with minutes counted as in MonthDayTime.
struct WeekDayTime {
    // Not optional: 0 is a value like the others, unlike in month_day.
    std::uint8_t week_day{};
    QsdRange<std::int32_t> day_minutes_range{};
    friend bool operator==(const WeekDayTime&, const WeekDayTime&) = default;
};

// From kind 20. Its bounds are u32 in the record, twice as wide as those of the other two
// count-like ranges.
struct TeamNumber {
    QsdRange<std::size_t> range{};
    friend bool operator==(const TeamNumber&, const TeamNumber&) = default;
};

// From kind 21. The record has no operator, so the direction of the comparison is left to the user
// of the value.
struct ObjectDistance {
    QsdObjectType object{};
    std::int32_t distance{};
    friend bool operator==(const ObjectDistance&, const ObjectDistance&) = default;
};

// From kind 22, with u16 bounds in the record.
struct ServerChannelNumber {
    QsdRange<std::size_t> range{};
    friend bool operator==(const ServerChannelNumber&, const ServerChannelNumber&) = default;
};

// From kind 23. False is a condition in its own right.
struct HasClan {
    bool has_clan{};
    friend bool operator==(const HasClan&, const HasClan&) = default;
};

// From kind 24. The value is a u16 in the record, so at most 65535 when read.
struct ClanPosition {
    QsdConditionOperator op{};
    std::size_t value{};
    friend bool operator==(const ClanPosition&, const ClanPosition&) = default;
};

// From kind 25. The field is signed, yet a value read from a file is never negative, as it comes
// from an unsigned u16.
struct ClanPointContribution {
    QsdConditionOperator op{};
    std::int32_t value{};
    friend bool operator==(const ClanPointContribution&, const ClanPointContribution&) = default;
};

// From kind 26, with the same value range as ClanPointContribution.
struct ClanLevel {
    QsdConditionOperator op{};
    std::int32_t value{};
    friend bool operator==(const ClanLevel&, const ClanLevel&) = default;
};

// From kind 27. It matches ClanLevel field for field; only the type separates them.
struct ClanPoints {
    QsdConditionOperator op{};
    std::int32_t value{};
    friend bool operator==(const ClanPoints&, const ClanPoints&) = default;
};

// From kind 28. The record stores a full i32, so unlike the other clan amounts this one can be
// negative.
struct ClanMoney {
    QsdConditionOperator op{};
    std::int32_t value{};
    friend bool operator==(const ClanMoney&, const ClanMoney&) = default;
};

// From kind 29, held unsigned like ClanPosition.
struct ClanMemberCount {
    QsdConditionOperator op{};
    std::size_t value{};
    friend bool operator==(const ClanMemberCount&, const ClanMemberCount&) = default;
};

// From kind 30 with equal bounds. The id is a u16 in the record, where HasSkill has a u32.
struct HasClanSkill {
    std::size_t id{};
    bool has_skill{};
    friend bool operator==(const HasClanSkill&, const HasClanSkill&) = default;
};

// From kind 30 with differing bounds. One flag covers the whole range.
struct HasClanSkillInRange {
    QsdRange<std::size_t> range{};
    bool has_skill{};
    friend bool operator==(const HasClanSkillInRange&, const HasClanSkillInRange&) = default;
};

} // namespace qsd_condition

using QsdCondition =
    std::variant<qsd_condition::SelectQuest, qsd_condition::QuestVariable, qsd_condition::AbilityValue,
                 qsd_condition::QuestItem, qsd_condition::Party, qsd_condition::Position, qsd_condition::WorldTime,
                 qsd_condition::HasSkill, qsd_condition::HasSkillInRange, qsd_condition::RandomPercent,
                 qsd_condition::ObjectVariable, qsd_condition::SelectEventObject, qsd_condition::SelectNpc,
                 qsd_condition::QuestSwitch, qsd_condition::PartyMemberCount, qsd_condition::ObjectZoneTime,
                 qsd_condition::CompareNpcVariables, qsd_condition::MonthDayTime, qsd_condition::WeekDayTime,
                 qsd_condition::TeamNumber, qsd_condition::ObjectDistance, qsd_condition::ServerChannelNumber,
                 qsd_condition::HasClan, qsd_condition::ClanPosition, qsd_condition::ClanPointContribution,
                 qsd_condition::ClanLevel, qsd_condition::ClanPoints, qsd_condition::ClanMoney,
                 qsd_condition::ClanMemberCount, qsd_condition::HasClanSkill, qsd_condition::HasClanSkillInRange>;

// Reads the payload of condition record kind `kind` (0 to 30) at the reader's position and
// appends the conditions it yields (list kinds yield one per entry, possibly none). The caller
// checks that the payload ended at the record's end.
[[nodiscard]] vosk_core::Result<void> read_qsd_condition(VoskFileReader& reader, std::uint16_t kind,
                                                         std::vector<QsdCondition>& out);

// The whole record of a condition: u32 size, u32 opcode, payload, as the editor form writes it.
// Fails, naming the variant, for a variant with no binary form (an object of `QuestOwner` where
// the record has no code for it).
[[nodiscard]] vosk_core::Result<std::vector<std::uint8_t>> encode_qsd_condition(const QsdCondition& condition);

} // namespace vosk_file_readers

// Debug text: the kind and its fields in declaration order.
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_condition::SelectQuest, "SelectQuest", id)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_condition::QuestVariable, "QuestVariable", variable_type, variable_id, op,
                  value)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_condition::AbilityValue, "AbilityValue", ability_type, op, value)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_condition::QuestItem, "QuestItem", item, equipment_index, required_count, op)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_condition::Party, "Party", is_leader, level_operator, level)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_condition::Position, "Position", zone, x, y, distance)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_condition::WorldTime, "WorldTime", range)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_condition::HasSkill, "HasSkill", id, has_skill)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_condition::HasSkillInRange, "HasSkillInRange", range, has_skill)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_condition::RandomPercent, "RandomPercent", range)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_condition::ObjectVariable, "ObjectVariable", object, variable_id, op, value)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_condition::SelectEventObject, "SelectEventObject", zone, chunk_x, chunk_y,
                  event_id)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_condition::SelectNpc, "SelectNpc", id)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_condition::QuestSwitch, "QuestSwitch", id, value)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_condition::PartyMemberCount, "PartyMemberCount", range)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_condition::ObjectZoneTime, "ObjectZoneTime", object, time_range)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_condition::CompareNpcVariables, "CompareNpcVariables", npc_id_1, variable_id_1,
                  op, npc_id_2, variable_id_2)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_condition::MonthDayTime, "MonthDayTime", month_day, day_minutes_range)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_condition::WeekDayTime, "WeekDayTime", week_day, day_minutes_range)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_condition::TeamNumber, "TeamNumber", range)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_condition::ObjectDistance, "ObjectDistance", object, distance)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_condition::ServerChannelNumber, "ServerChannelNumber", range)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_condition::HasClan, "HasClan", has_clan)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_condition::ClanPosition, "ClanPosition", op, value)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_condition::ClanPointContribution, "ClanPointContribution", op, value)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_condition::ClanLevel, "ClanLevel", op, value)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_condition::ClanPoints, "ClanPoints", op, value)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_condition::ClanMoney, "ClanMoney", op, value)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_condition::ClanMemberCount, "ClanMemberCount", op, value)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_condition::HasClanSkill, "HasClanSkill", id, has_skill)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_condition::HasClanSkillInRange, "HasClanSkillInRange", range, has_skill)
