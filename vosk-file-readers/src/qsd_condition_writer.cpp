/*
 * Turns one quest condition into the bytes of its binary record. `encode_qsd_condition` visits the
 * variant, and overload resolution on the held type picks the `encode` that knows that condition's
 * kind number and field layout. Each overload starts a `Record` with the kind number, appends the
 * fields in file order with padding between them, and takes the bytes from `finish`. The overloads
 * share no state, so conditions can be encoded in any order. ObjectVariable and ObjectDistance
 * return an error when their object is QuestOwner.
 */
#include "vosk-file-readers/src/qsd_condition.hpp"

#include <utility>
#include <variant>

#include "vosk-file-readers/src/qsd_record_writing.hpp"

namespace vosk_file_readers {

namespace {

using namespace qsd_records;
using vosk_core::Result;

// Minutes of the day as hour and minute bytes.
void day_minutes(Record& r, const QsdRange<std::int32_t>& range) {
    // 605 minutes gives the bytes 10 and 5. Both callers write one byte first, so that byte, these
    // four and the pad of 3 make 8, which keeps the fields in whole 4-byte units.
    r.u8(range.start / 60).u8(range.start % 60).u8(range.end / 60).u8(range.end % 60).pad(3);
}

// Shared by the clan conditions whose value is stored as a u16: value, operator and pad fill 4
// bytes. ClanMoney stays outside because it stores an i32.
template <class Kind>
Bytes u16_value_op(std::uint32_t kind, const Kind& c) {
    return std::move(Record(kind).u16(c.value).u8(operator_code(c.op)).pad(1)).finish();
}

// One record per condition kind.
Result<Bytes> encode(const qsd_condition::SelectQuest& c) {
    return std::move(Record(0).u32(c.id)).finish();
}

Result<Bytes> encode(const qsd_condition::QuestVariable& c) {
    // Multiplying by 256 puts the variable type in the high byte of its u16 and leaves the low
    // byte 0, so type 2 is written as 512.
    return std::move(Record(1)
                         .u32(1)
                         .u16(c.variable_id)
                         .u16(static_cast<unsigned>(c.variable_type) * 256)
                         .u16(static_cast<std::uint32_t>(c.value))
                         .u8(operator_code(c.op))
                         .pad(1))
        .finish();
}

Result<Bytes> encode(const qsd_condition::AbilityValue& c) {
    return std::move(Record(3).u32(1).u32(c.ability_type).i32(c.value).u8(operator_code(c.op)).pad(3)).finish();
}

Result<Bytes> encode(const qsd_condition::QuestItem& c) {
    // An unset equipment index is written as 0, so the bytes do not tell it from index 0.
    return std::move(Record(4)
                         .u32(1)
                         .u32(item_code(c.item))
                         .u32(c.equipment_index.value_or(0))
                         .u32(c.required_count)
                         .u8(operator_code(c.op))
                         .pad(3))
        .finish();
}

Result<Bytes> encode(const qsd_condition::Party& c) {
    // GreaterThanEqual is written as 0 here instead of its usual code 2; the other operators keep
    // their own codes, such as 3 for LessThan.
    const std::uint8_t reversed =
        c.level_operator == QsdConditionOperator::GreaterThanEqual ? 0 : operator_code(c.level_operator);
    return std::move(Record(5).u8(c.is_leader).pad(3).i32(c.level).u8(reversed).pad(3)).finish();
}

Result<Bytes> encode(const qsd_condition::Position& c) {
    // The constant 0 holds the slot between y and the distance; without it the distance would sit
    // 4 bytes too early.
    return std::move(Record(6).u32(c.zone).u32(to_u32(c.x)).u32(to_u32(c.y)).u32(0).i32(c.distance)).finish();
}

Result<Bytes> encode(const qsd_condition::WorldTime& c) {
    return std::move(Record(7).u32(c.range.start).u32(c.range.end)).finish();
}

Result<Bytes> encode(const qsd_condition::HasSkill& c) {
    // Shares kind 9 with HasSkillInRange: a single skill is a range that starts and ends at the
    // same id, so skill 25 is written as 25 to 25.
    return std::move(Record(9).u32(c.id).u32(c.id).u8(c.has_skill).pad(3)).finish();
}

Result<Bytes> encode(const qsd_condition::HasSkillInRange& c) {
    return std::move(Record(9).u32(c.range.start).u32(c.range.end).u8(c.has_skill).pad(3)).finish();
}

Result<Bytes> encode(const qsd_condition::RandomPercent& c) {
    return std::move(Record(10).u8(c.range.start).u8(c.range.end).pad(2)).finish();
}

Result<Bytes> encode(const qsd_condition::ObjectVariable& c) {
    // Refused before a record is started, with the variant's name in the error so that the caller
    // can report which condition it was.
    if (c.object == QsdObjectType::QuestOwner) {
        return cannot_write("QsdCondition::ObjectVariable");
    }
    return std::
        move(Record(11).u8(object_code(c.object)).pad(1).u16(c.variable_id).i32(c.value).u8(operator_code(c.op)).pad(3))
            .finish();
}

Result<Bytes> encode(const qsd_condition::SelectEventObject& c) {
    return std::move(Record(12).u32(c.zone).u32(c.chunk_x).u32(c.chunk_y).u32(c.event_id)).finish();
}

Result<Bytes> encode(const qsd_condition::SelectNpc& c) {
    return std::move(Record(13).u32(c.id)).finish();
}

Result<Bytes> encode(const qsd_condition::QuestSwitch& c) {
    return std::move(Record(14).u16(c.id).u8(c.value).pad(1)).finish();
}

Result<Bytes> encode(const qsd_condition::PartyMemberCount& c) {
    return std::move(Record(15).u16(c.range.start).u16(c.range.end)).finish();
}

Result<Bytes> encode(const qsd_condition::ObjectZoneTime& c) {
    return std::move(Record(16).u8(object_code(c.object)).pad(3).u32(c.time_range.start).u32(c.time_range.end))
        .finish();
}

Result<Bytes> encode(const qsd_condition::CompareNpcVariables& c) {
    // Each u16 variable id is followed by 2 pad bytes, so the second NPC id and the operator both
    // start on a 4-byte boundary.
    return std::move(Record(17)
                         .u32(c.npc_id_1)
                         .u16(c.variable_id_1)
                         .pad(2)
                         .u32(c.npc_id_2)
                         .u16(c.variable_id_2)
                         .pad(2)
                         .u8(operator_code(c.op))
                         .pad(3))
        .finish();
}

Result<Bytes> encode(const qsd_condition::MonthDayTime& c) {
    Record r(18);
    // A condition without a day of the month stores 0 in the day byte.
    r.u8(c.month_day.value_or(0));
    day_minutes(r, c.day_minutes_range);
    return std::move(r).finish();
}

Result<Bytes> encode(const qsd_condition::WeekDayTime& c) {
    Record r(19);
    r.u8(c.week_day);
    day_minutes(r, c.day_minutes_range);
    return std::move(r).finish();
}

Result<Bytes> encode(const qsd_condition::TeamNumber& c) {
    return std::move(Record(20).u32(c.range.start).u32(c.range.end)).finish();
}

Result<Bytes> encode(const qsd_condition::ObjectDistance& c) {
    if (c.object == QsdObjectType::QuestOwner) {
        return cannot_write("QsdCondition::ObjectDistance");
    }
    return std::move(Record(21).u8(object_code(c.object)).pad(3).i32(c.distance)).finish();
}

Result<Bytes> encode(const qsd_condition::ServerChannelNumber& c) {
    return std::move(Record(22).u16(c.range.start).u16(c.range.end)).finish();
}

Result<Bytes> encode(const qsd_condition::HasClan& c) {
    return std::move(Record(23).u8(c.has_clan).pad(3)).finish();
}

Result<Bytes> encode(const qsd_condition::ClanPosition& c) {
    return u16_value_op(24, c);
}

Result<Bytes> encode(const qsd_condition::ClanPointContribution& c) {
    return u16_value_op(25, c);
}

Result<Bytes> encode(const qsd_condition::ClanLevel& c) {
    return u16_value_op(26, c);
}

Result<Bytes> encode(const qsd_condition::ClanPoints& c) {
    return u16_value_op(27, c);
}

Result<Bytes> encode(const qsd_condition::ClanMoney& c) {
    return std::move(Record(28).i32(c.value).u8(operator_code(c.op)).pad(3)).finish();
}

Result<Bytes> encode(const qsd_condition::ClanMemberCount& c) {
    return u16_value_op(29, c);
}

Result<Bytes> encode(const qsd_condition::HasClanSkill& c) {
    // The same one-id range as HasSkill, but with the ids as u16 where the skill records use u32.
    return std::move(Record(30).u16(c.id).u16(c.id).u8(c.has_skill).pad(3)).finish();
}

Result<Bytes> encode(const qsd_condition::HasClanSkillInRange& c) {
    return std::move(Record(30).u16(c.range.start).u16(c.range.end).u8(c.has_skill).pad(3)).finish();
}

} // namespace

Result<Bytes> encode_qsd_condition(const QsdCondition& condition) {
    // The overloads must stay declared above this call for the lambda to find them. They all
    // return `Result<Bytes>`, even those that cannot fail, because `std::visit` needs one return
    // type for every alternative.
    return std::visit([](const auto& c) { return encode(c); }, condition);
}

} // namespace vosk_file_readers
