/*
 * Decodes the payload of one condition record into QsdCondition values. read_qsd_condition picks a
 * reader by kind from a table. The readers take fields in stored order, padding included, and
 * either build one condition or, for kinds 1 to 4, pass the work to a shared list helper that
 * appends one per entry. Each reader must leave the cursor exactly at the payload's end:
 * read_records in qsd.cpp compares it with the record's size and fails the whole read on a
 * difference, so a skip matters as much as a field.
 */
#include "vosk-file-readers/src/qsd_condition.hpp"

#include "vosk-file-readers/src/qsd_record_reading.hpp"

namespace vosk_file_readers {

namespace {

using namespace qsd_condition;
using namespace qsd_records;
using vosk_core::Result;

// Binds the shared operator reader to the condition codes. Having the plain signature of a
// function of the reader alone, it can also be handed to the list helpers as a callback.
Result<QsdConditionOperator> read_op(VoskFileReader& reader) {
    return read_operator(reader, condition_operator_from_code, "QsdConditionOperator");
}

// An object byte below `limit`, else the kind's own message.
Result<QsdObjectType> read_object(VoskFileReader& reader, std::uint8_t limit, std::string_view kind) {
    // The limit is exclusive and differs by kind: 2 admits codes 0 and 1, 3 also admits 2. Code 2
    // in an ObjectDistance record therefore fails, while the same code in ObjectZoneTime passes.
    VOSK_TRY(const std::uint8_t code, reader.read_u8());
    if (code >= limit) {
        return fail(fmt::format("Invalid QsdCondition::{} object {}", kind, code));
    }
    // The cast needs the enumerators of QsdObjectType to keep the numbering of the stored codes;
    // reordering them would change what existing files mean.
    return static_cast<QsdObjectType>(code);
}

// Reads one entry of a kind 4 list. It returns the bare struct rather than a QsdCondition, since
// read_counted_list does the appending.
Result<QuestItem> read_quest_item(VoskFileReader& reader) {
    QuestItem c;
    VOSK_TRY(const std::uint32_t code, reader.read_u32());
    VOSK_TRY(const std::uint32_t equipment_index, reader.read_u32());
    VOSK_TRY(c.required_count, reader.read_u32());
    VOSK_TRY(c.op, read_op(reader));
    VOSK_CHECK(reader.skip(3));
    // Converted only after the whole entry has been consumed, so the cursor does not depend on
    // what the code turns out to be.
    c.item = qsd_item_from_code(code);
    // A stored 0 means no equipment index: 0 leaves the optional empty, 3 gives 3.
    if (equipment_index != 0) {
        c.equipment_index = equipment_index;
    }
    return c;
}

// Hours and minutes as minutes of the day.
ReadResult<QsdRange<std::int32_t>> read_day_minutes(VoskFileReader& reader) {
    VOSK_TRY(const std::uint8_t start_hour, reader.read_u8());
    VOSK_TRY(const std::uint8_t start_minute, reader.read_u8());
    VOSK_TRY(const std::uint8_t end_hour, reader.read_u8());
    VOSK_TRY(const std::uint8_t end_minute, reader.read_u8());
    // Both callers read one byte of their own first, so 1 + 4 + 3 brings their payload to 8 bytes.
    // A caller with a different lead would need other padding.
    VOSK_CHECK(reader.skip(3));
    // 8:30 to 17:45 becomes 510 to 1065. The bytes are not checked against 23 or 59, and the two
    // ends are not put in order.
    return QsdRange<std::int32_t>{start_hour * 60 + start_minute, end_hour * 60 + end_minute};
}

// u16 value; op; pad. Kind 25 onwards keeps the u16 unsigned.
template <class Kind>
Result<QsdCondition> read_u16_value_op(VoskFileReader& reader) {
    // Kind must have an op field and a value field that can take a u16.
    Kind c;
    VOSK_TRY(const std::uint16_t value, reader.read_u16());
    VOSK_TRY(c.op, read_op(reader));
    VOSK_CHECK(reader.skip(1));
    // The value goes through an unsigned local because the fields are wider and some are signed: a
    // stored 65535 arrives as 65535, not as -1.
    c.value = value;
    return c;
}

// T chooses only the stored width; both widths end up as size_t, so the condition structs need not
// know which one the record used.
template <class T>
ReadResult<QsdRange<std::size_t>> read_index_range(VoskFileReader& reader) {
    QsdRange<std::size_t> range;
    // Any T that is not two bytes wide takes the u32 branch and consumes 8 bytes instead of 4.
    if constexpr (sizeof(T) == 2) {
        VOSK_TRY(const std::uint16_t start, reader.read_u16());
        VOSK_TRY(const std::uint16_t end, reader.read_u16());
        range = {start, end};
    } else {
        VOSK_TRY(const std::uint32_t start, reader.read_u32());
        VOSK_TRY(const std::uint32_t end, reader.read_u32());
        range = {start, end};
    }
    return range;
}

// Kinds 9 and 30: one skill when first equals last, else a range; 3 pad.
template <class Id, class Single, class Ranged>
Result<QsdCondition> read_skill_check(VoskFileReader& reader) {
    VOSK_TRY(const auto range, read_index_range<Id>(reader));
    VOSK_TRY(const bool has_skill, read_flag(reader));
    VOSK_CHECK(reader.skip(3));
    // Bounds 5 and 5 give the single form with id 5, while 5 and 9 give the range. Reversed bounds
    // such as 9 and 5 also stay a range, as stored.
    if (range.start == range.end) {
        return Single{range.start, has_skill};
    }
    return Ranged{range, has_skill};
}

// The payload is a single u32, so there is no padding to skip.
Result<QsdCondition> read_select_quest(VoskFileReader& reader) {
    VOSK_TRY(const std::uint32_t id, reader.read_u32());
    return SelectQuest{id};
}

// The level comes before the flag that says how to compare it, so the operator can be set only
// once both have been read.
Result<QsdCondition> read_party(VoskFileReader& reader) {
    Party c;
    VOSK_TRY(c.is_leader, read_flag(reader));
    VOSK_CHECK(reader.skip(3));
    VOSK_TRY(c.level, reader.read_i32());
    VOSK_TRY(const bool reversed, read_flag(reader));
    VOSK_CHECK(reader.skip(3));
    // The record holds a flag here, not an operator code. With level 20, a clear flag gives "at
    // least 20" and a set one "less than 20".
    c.level_operator = reversed ? QsdConditionOperator::LessThan : QsdConditionOperator::GreaterThanEqual;
    return c;
}

// Takes 20 bytes: zone, x, y, four ignored bytes and the distance.
Result<QsdCondition> read_position(VoskFileReader& reader) {
    Position c;
    VOSK_TRY(const std::uint32_t zone, reader.read_u32());
    VOSK_TRY(const std::uint32_t x, reader.read_u32());
    VOSK_TRY(const std::uint32_t y, reader.read_u32());
    // Without this skip the distance would be taken from the ignored bytes and the cursor would
    // stop four bytes short.
    VOSK_CHECK(reader.skip(4));
    VOSK_TRY(c.distance, reader.read_i32());
    c.zone = zone;
    // Stored as whole numbers; a float holds them exactly up to 16777216 and rounds beyond that.
    c.x = static_cast<float>(x);
    c.y = static_cast<float>(y);
    return c;
}

// Two u32 bounds, kept in stored order even when the start is the larger.
Result<QsdCondition> read_world_time(VoskFileReader& reader) {
    VOSK_TRY(const std::uint32_t start, reader.read_u32());
    VOSK_TRY(const std::uint32_t end, reader.read_u32());
    return WorldTime{{start, end}};
}

// Kind 8 has no struct of its own: it becomes a QuestVariable of type Timer. The record carries no
// variable id, so variable_id keeps its default of 0.
Result<QsdCondition> read_timer(VoskFileReader& reader) {
    QuestVariable c;
    c.variable_type = QsdVariableType::Timer;
    VOSK_TRY(c.value, reader.read_i32());
    VOSK_TRY(c.op, read_op(reader));
    VOSK_CHECK(reader.skip(3));
    return c;
}

// The two bounds are single bytes and are not limited to 100 here; two bytes of padding complete
// the payload.
Result<QsdCondition> read_random_percent(VoskFileReader& reader) {
    VOSK_TRY(const std::uint8_t start, reader.read_u8());
    VOSK_TRY(const std::uint8_t end, reader.read_u8());
    VOSK_CHECK(reader.skip(2));
    return RandomPercent{{start, end}};
}

// The object is checked first, so a bad code fails before any other field is read.
Result<QsdCondition> read_object_variable(VoskFileReader& reader) {
    ObjectVariable c;
    VOSK_TRY(c.object, read_object(reader, 2, "ObjectVariable"));
    // Moves the u16 id to offset 2 and so the i32 value to offset 4.
    VOSK_CHECK(reader.skip(1));
    VOSK_TRY(const std::uint16_t variable_id, reader.read_u16());
    VOSK_TRY(c.value, reader.read_i32());
    VOSK_TRY(c.op, read_op(reader));
    VOSK_CHECK(reader.skip(3));
    c.variable_id = variable_id;
    return c;
}

Result<QsdCondition> read_select_event_object(VoskFileReader& reader) {
    VOSK_TRY(const std::uint32_t zone, reader.read_u32());
    VOSK_TRY(const std::uint32_t chunk_x, reader.read_u32());
    VOSK_TRY(const std::uint32_t chunk_y, reader.read_u32());
    VOSK_TRY(const std::uint32_t event_id, reader.read_u32());
    // Filled by position from four values of one type, so the compiler would not notice a swap;
    // the reads must follow the struct's field order.
    return SelectEventObject{zone, chunk_x, chunk_y, event_id};
}

// Same layout as kind 0, but a separate type, so the two stay distinct in the variant.
Result<QsdCondition> read_select_npc(VoskFileReader& reader) {
    VOSK_TRY(const std::uint32_t id, reader.read_u32());
    return SelectNpc{id};
}

// A kind that holds nothing but an index range of u16 or u32 bounds.
template <class Kind, class T>
Result<QsdCondition> read_range_of(VoskFileReader& reader) {
    // Nothing follows the bounds: the payload is 4 bytes for u16 and 8 for u32, with no padding.
    VOSK_TRY(const auto range, read_index_range<T>(reader));
    return Kind{range};
}

// The one reader here that accepts object code 2. Three bytes of padding after the object put the
// time bounds at offsets 4 and 8.
Result<QsdCondition> read_object_zone_time(VoskFileReader& reader) {
    ObjectZoneTime c;
    VOSK_TRY(c.object, read_object(reader, 3, "ObjectZoneTime"));
    VOSK_CHECK(reader.skip(3));
    VOSK_TRY(const std::uint32_t start, reader.read_u32());
    VOSK_TRY(const std::uint32_t end, reader.read_u32());
    c.time_range = {start, end};
    return c;
}

// Each id pair fills 8 bytes: a u32, a u16 and two of padding. The operator follows both pairs,
// although the struct keeps it between them.
Result<QsdCondition> read_compare_npc_variables(VoskFileReader& reader) {
    CompareNpcVariables c;
    VOSK_TRY(const std::uint32_t npc_1, reader.read_u32());
    VOSK_TRY(const std::uint16_t variable_1, reader.read_u16());
    VOSK_CHECK(reader.skip(2));
    VOSK_TRY(const std::uint32_t npc_2, reader.read_u32());
    VOSK_TRY(const std::uint16_t variable_2, reader.read_u16());
    VOSK_CHECK(reader.skip(2));
    VOSK_TRY(c.op, read_op(reader));
    VOSK_CHECK(reader.skip(3));
    c.npc_id_1 = npc_1;
    c.variable_id_1 = variable_1;
    c.npc_id_2 = npc_2;
    c.variable_id_2 = variable_2;
    return c;
}

// The leading byte is the day; the rest of the payload, including its padding, is left to
// read_day_minutes.
Result<QsdCondition> read_month_day_time(VoskFileReader& reader) {
    MonthDayTime c;
    VOSK_TRY(const std::uint8_t month_day, reader.read_u8());
    VOSK_TRY(c.day_minutes_range, read_day_minutes(reader));
    // 0 is stored for "no particular day" and leaves month_day empty, while 15 gives 15.
    if (month_day != 0) {
        c.month_day = month_day;
    }
    return c;
}

// Same layout as kind 18, but the first byte is kept as it stands, so 0 is an ordinary value here.
Result<QsdCondition> read_week_day_time(VoskFileReader& reader) {
    WeekDayTime c;
    VOSK_TRY(c.week_day, reader.read_u8());
    VOSK_TRY(c.day_minutes_range, read_day_minutes(reader));
    return c;
}

// Object codes 0 and 1 only. The distance is signed, and a negative one is passed on.
Result<QsdCondition> read_object_distance(VoskFileReader& reader) {
    ObjectDistance c;
    VOSK_TRY(c.object, read_object(reader, 2, "ObjectDistance"));
    VOSK_CHECK(reader.skip(3));
    VOSK_TRY(c.distance, reader.read_i32());
    return c;
}

// One flag padded to four bytes.
Result<QsdCondition> read_has_clan(VoskFileReader& reader) {
    VOSK_TRY(const bool has_clan, read_flag(reader));
    VOSK_CHECK(reader.skip(3));
    return HasClan{has_clan};
}

// Unlike the u16 clan kinds, the value is a full i32 and comes with three bytes of padding after
// the operator.
Result<QsdCondition> read_clan_money(VoskFileReader& reader) {
    ClanMoney c;
    VOSK_TRY(c.value, reader.read_i32());
    VOSK_TRY(c.op, read_op(reader));
    VOSK_CHECK(reader.skip(3));
    return c;
}

using Out = std::vector<QsdCondition>;

// Serves kinds 1 and 2 alike, so the kind is lost in the result. The unnamed argument is the
// payload's start, which the list readers do not need.
Result<void> read_quest_variable_list(VoskFileReader& reader, std::size_t, Out& out) {
    return read_quest_variables<QuestVariable>(reader, out, read_op);
}
// Differs from the quest variable list in also passing the name "QsdCondition" to the shared
// helper.
Result<void> read_ability_value_list(VoskFileReader& reader, std::size_t, Out& out) {
    return read_ability_values<AbilityValue>(reader, out, read_op, "QsdCondition");
}
Result<void> read_quest_item_list(VoskFileReader& reader, std::size_t, Out& out) {
    // 16 is the size of one entry: three u32, the operator and three bytes of padding. It must
    // change together with read_quest_item.
    return read_counted_list(reader, out, 16, read_quest_item);
}

// The reader of each condition kind, 0 to 30.
constexpr std::array<KindReader<QsdCondition>, 31> kind_readers = {
    one<QsdCondition, read_select_quest>,                                                  // 0
    read_quest_variable_list,                                                              // 1
    read_quest_variable_list,                                                              // 2
    read_ability_value_list,                                                               // 3
    read_quest_item_list,                                                                  // 4
    one<QsdCondition, read_party>,                                                         // 5
    one<QsdCondition, read_position>,                                                      // 6
    one<QsdCondition, read_world_time>,                                                    // 7
    one<QsdCondition, read_timer>,                                                         // 8
    one<QsdCondition, read_skill_check<std::uint32_t, HasSkill, HasSkillInRange>>,         // 9
    one<QsdCondition, read_random_percent>,                                                // 10
    one<QsdCondition, read_object_variable>,                                               // 11
    one<QsdCondition, read_select_event_object>,                                           // 12
    one<QsdCondition, read_select_npc>,                                                    // 13
    one<QsdCondition, read_switch<QuestSwitch>>,                                           // 14
    one<QsdCondition, read_range_of<PartyMemberCount, std::uint16_t>>,                     // 15
    one<QsdCondition, read_object_zone_time>,                                              // 16
    one<QsdCondition, read_compare_npc_variables>,                                         // 17
    one<QsdCondition, read_month_day_time>,                                                // 18
    one<QsdCondition, read_week_day_time>,                                                 // 19
    one<QsdCondition, read_range_of<TeamNumber, std::uint32_t>>,                           // 20
    one<QsdCondition, read_object_distance>,                                               // 21
    one<QsdCondition, read_range_of<ServerChannelNumber, std::uint16_t>>,                  // 22
    one<QsdCondition, read_has_clan>,                                                      // 23
    one<QsdCondition, read_u16_value_op<ClanPosition>>,                                    // 24
    one<QsdCondition, read_u16_value_op<ClanPointContribution>>,                           // 25
    one<QsdCondition, read_u16_value_op<ClanLevel>>,                                       // 26
    one<QsdCondition, read_u16_value_op<ClanPoints>>,                                      // 27
    one<QsdCondition, read_clan_money>,                                                    // 28
    one<QsdCondition, read_u16_value_op<ClanMemberCount>>,                                 // 29
    one<QsdCondition, read_skill_check<std::uint16_t, HasClanSkill, HasClanSkillInRange>>, // 30
};

} // namespace

// The kind must be at most 30, as the table is indexed without a check. read_records ensures this
// through last_known_kind, so a new kind needs both that constant and a table entry.
Result<void> read_qsd_condition(VoskFileReader& reader, std::uint16_t kind, std::vector<QsdCondition>& out) {
    // The position is taken before the reader moves, so it marks the start of the payload.
    return kind_readers[kind](reader, reader.position, out);
}

} // namespace vosk_file_readers
