#include "vosk-file-readers/src/qsd_condition.hpp"
#include "vosk-file-readers/src/count_check.hpp"

namespace vosk_file_readers {

namespace {

using namespace qsd_condition;
using vosk_core::Error;
using vosk_core::Result;

std::unexpected<Error> fail(std::string message) {
    return std::unexpected(Error(std::move(message)));
}

ReadResult<void> skip(VoskFileReader& reader, std::size_t n) {
    if (n > reader.remaining()) {
        return std::unexpected(ReadError{});
    }
    reader.position += n;
    return {};
}

Result<QsdConditionOperator> read_op(VoskFileReader& reader) {
    VOSK_TRY(const std::uint8_t code, reader.read_u8());
    const auto op = condition_operator_from_code(code);
    if (!op) {
        return fail(fmt::format("Invalid QsdConditionOperator {}", code));
    }
    return *op;
}

ReadResult<bool> read_flag(VoskFileReader& reader) {
    VOSK_TRY(const std::uint8_t value, reader.read_u8());
    return value != 0;
}

// An object byte below `limit`, else the kind's own message.
Result<QsdObjectType> read_object(VoskFileReader& reader, std::uint8_t limit, std::string_view kind) {
    VOSK_TRY(const std::uint8_t code, reader.read_u8());
    if (code >= limit) {
        return fail(fmt::format("Invalid QsdCondition::{} object {}", kind, code));
    }
    return static_cast<QsdObjectType>(code);
}

Result<void> read_quest_variables(VoskFileReader& reader, std::vector<QsdCondition>& out) {
    VOSK_TRY(const std::uint32_t count, read_u32_count(reader, 8));
    for (std::uint32_t i = 0; i < count; ++i) {
        QuestVariable c;
        VOSK_TRY(const std::uint16_t variable_id, reader.read_u16());
        VOSK_TRY(const std::uint16_t type_code, reader.read_u16());
        VOSK_TRY(c.variable_type, qsd_variable_type_from_code(type_code));
        VOSK_TRY(const std::int16_t value, reader.read_i16());
        VOSK_TRY(c.op, read_op(reader));
        VOSK_CHECK(skip(reader, 1));
        c.variable_id = variable_id;
        c.value = value;
        out.emplace_back(c);
    }
    return {};
}

Result<void> read_ability_values(VoskFileReader& reader, std::vector<QsdCondition>& out) {
    VOSK_TRY(const std::uint32_t count, read_u32_count(reader, 12));
    for (std::uint32_t i = 0; i < count; ++i) {
        AbilityValue c;
        VOSK_TRY(const std::uint32_t ability_type, reader.read_u32());
        if (ability_type == 0) {
            return fail("Invalid QsdCondition::AbilityValue ability_type: 0");
        }
        c.ability_type = ability_type;
        VOSK_TRY(c.value, reader.read_i32());
        VOSK_TRY(c.op, read_op(reader));
        VOSK_CHECK(skip(reader, 3));
        out.emplace_back(c);
    }
    return {};
}

Result<void> read_quest_items(VoskFileReader& reader, std::vector<QsdCondition>& out) {
    VOSK_TRY(const std::uint32_t count, read_u32_count(reader, 16));
    for (std::uint32_t i = 0; i < count; ++i) {
        QuestItem c;
        VOSK_TRY(const std::uint32_t code, reader.read_u32());
        VOSK_TRY(const std::uint32_t equipment_index, reader.read_u32());
        VOSK_TRY(c.required_count, reader.read_u32());
        VOSK_TRY(c.op, read_op(reader));
        VOSK_CHECK(skip(reader, 3));
        c.item = qsd_item_from_code(code);
        if (equipment_index != 0) {
            c.equipment_index = equipment_index;
        }
        out.emplace_back(c);
    }
    return {};
}

// Hours and minutes as minutes of the day.
ReadResult<QsdRange<std::int32_t>> read_day_minutes(VoskFileReader& reader) {
    VOSK_TRY(const std::uint8_t start_hour, reader.read_u8());
    VOSK_TRY(const std::uint8_t start_minute, reader.read_u8());
    VOSK_TRY(const std::uint8_t end_hour, reader.read_u8());
    VOSK_TRY(const std::uint8_t end_minute, reader.read_u8());
    VOSK_CHECK(skip(reader, 3));
    return QsdRange<std::int32_t>{start_hour * 60 + start_minute, end_hour * 60 + end_minute};
}

// u16 value; op; pad. Kind 25 onwards keeps the u16 unsigned.
template <class Kind>
Result<QsdCondition> read_u16_value_op(VoskFileReader& reader) {
    Kind c;
    VOSK_TRY(const std::uint16_t value, reader.read_u16());
    VOSK_TRY(c.op, read_op(reader));
    VOSK_CHECK(skip(reader, 1));
    c.value = value;
    return c;
}

template <class T>
ReadResult<QsdRange<std::size_t>> read_index_range(VoskFileReader& reader) {
    QsdRange<std::size_t> range;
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

// Kinds 9 and 30: one skill when first equals last, else a range.
template <class Id, class Single, class Ranged>
Result<QsdCondition> read_skill_check(VoskFileReader& reader, std::size_t pad) {
    VOSK_TRY(const auto range, read_index_range<Id>(reader));
    VOSK_TRY(const bool has_skill, read_flag(reader));
    VOSK_CHECK(skip(reader, pad));
    if (range.start == range.end) {
        return Single{range.start, has_skill};
    }
    return Ranged{range, has_skill};
}

Result<QsdCondition> read_single(VoskFileReader& reader, std::uint16_t kind);

} // namespace

Result<void> read_qsd_condition(VoskFileReader& reader, std::uint16_t kind, std::vector<QsdCondition>& out) {
    switch (kind) {
    case 1:
    case 2:
        return read_quest_variables(reader, out);
    case 3:
        return read_ability_values(reader, out);
    case 4:
        return read_quest_items(reader, out);
    default: {
        VOSK_TRY(auto condition, read_single(reader, kind));
        out.push_back(std::move(condition));
        return {};
    }
    }
}

namespace {

Result<QsdCondition> read_single(VoskFileReader& reader, std::uint16_t kind) {
    switch (kind) {
    case 0: {
        VOSK_TRY(const std::uint32_t id, reader.read_u32());
        return SelectQuest{id};
    }
    case 5: {
        Party c;
        VOSK_TRY(c.is_leader, read_flag(reader));
        VOSK_CHECK(skip(reader, 3));
        VOSK_TRY(c.level, reader.read_i32());
        VOSK_TRY(const bool reversed, read_flag(reader));
        VOSK_CHECK(skip(reader, 3));
        c.level_operator = reversed ? QsdConditionOperator::LessThan : QsdConditionOperator::GreaterThanEqual;
        return c;
    }
    case 6: {
        Position c;
        VOSK_TRY(const std::uint32_t zone, reader.read_u32());
        VOSK_TRY(const std::uint32_t x, reader.read_u32());
        VOSK_TRY(const std::uint32_t y, reader.read_u32());
        VOSK_CHECK(skip(reader, 4));
        VOSK_TRY(c.distance, reader.read_i32());
        c.zone = zone;
        c.x = static_cast<float>(x);
        c.y = static_cast<float>(y);
        return c;
    }
    case 7: {
        VOSK_TRY(const std::uint32_t start, reader.read_u32());
        VOSK_TRY(const std::uint32_t end, reader.read_u32());
        return WorldTime{{start, end}};
    }
    case 8: {
        QuestVariable c;
        c.variable_type = QsdVariableType::Timer;
        VOSK_TRY(c.value, reader.read_i32());
        VOSK_TRY(c.op, read_op(reader));
        VOSK_CHECK(skip(reader, 3));
        return c;
    }
    case 9:
        return read_skill_check<std::uint32_t, HasSkill, HasSkillInRange>(reader, 3);
    case 10: {
        VOSK_TRY(const std::uint8_t start, reader.read_u8());
        VOSK_TRY(const std::uint8_t end, reader.read_u8());
        VOSK_CHECK(skip(reader, 2));
        return RandomPercent{{start, end}};
    }
    case 11: {
        ObjectVariable c;
        VOSK_TRY(c.object, read_object(reader, 2, "ObjectVariable"));
        VOSK_CHECK(skip(reader, 1));
        VOSK_TRY(const std::uint16_t variable_id, reader.read_u16());
        VOSK_TRY(c.value, reader.read_i32());
        VOSK_TRY(c.op, read_op(reader));
        VOSK_CHECK(skip(reader, 3));
        c.variable_id = variable_id;
        return c;
    }
    case 12: {
        VOSK_TRY(const std::uint32_t zone, reader.read_u32());
        VOSK_TRY(const std::uint32_t chunk_x, reader.read_u32());
        VOSK_TRY(const std::uint32_t chunk_y, reader.read_u32());
        VOSK_TRY(const std::uint32_t event_id, reader.read_u32());
        return SelectEventObject{zone, chunk_x, chunk_y, event_id};
    }
    case 13: {
        VOSK_TRY(const std::uint32_t id, reader.read_u32());
        return SelectNpc{id};
    }
    case 14: {
        VOSK_TRY(const std::uint16_t id, reader.read_u16());
        VOSK_TRY(const bool value, read_flag(reader));
        VOSK_CHECK(skip(reader, 1));
        return QuestSwitch{id, value};
    }
    case 15: {
        VOSK_TRY(const auto range, read_index_range<std::uint16_t>(reader));
        return PartyMemberCount{range};
    }
    case 16: {
        ObjectZoneTime c;
        VOSK_TRY(c.object, read_object(reader, 3, "ObjectZoneTime"));
        VOSK_CHECK(skip(reader, 3));
        VOSK_TRY(const std::uint32_t start, reader.read_u32());
        VOSK_TRY(const std::uint32_t end, reader.read_u32());
        c.time_range = {start, end};
        return c;
    }
    case 17: {
        CompareNpcVariables c;
        VOSK_TRY(const std::uint32_t npc_1, reader.read_u32());
        VOSK_TRY(const std::uint16_t variable_1, reader.read_u16());
        VOSK_CHECK(skip(reader, 2));
        VOSK_TRY(const std::uint32_t npc_2, reader.read_u32());
        VOSK_TRY(const std::uint16_t variable_2, reader.read_u16());
        VOSK_CHECK(skip(reader, 2));
        VOSK_TRY(c.op, read_op(reader));
        VOSK_CHECK(skip(reader, 3));
        c.npc_id_1 = npc_1;
        c.variable_id_1 = variable_1;
        c.npc_id_2 = npc_2;
        c.variable_id_2 = variable_2;
        return c;
    }
    case 18: {
        MonthDayTime c;
        VOSK_TRY(const std::uint8_t month_day, reader.read_u8());
        VOSK_TRY(c.day_minutes_range, read_day_minutes(reader));
        if (month_day != 0) {
            c.month_day = month_day;
        }
        return c;
    }
    case 19: {
        WeekDayTime c;
        VOSK_TRY(c.week_day, reader.read_u8());
        VOSK_TRY(c.day_minutes_range, read_day_minutes(reader));
        return c;
    }
    case 20: {
        VOSK_TRY(const auto range, read_index_range<std::uint32_t>(reader));
        return TeamNumber{range};
    }
    case 21: {
        ObjectDistance c;
        VOSK_TRY(c.object, read_object(reader, 2, "ObjectDistance"));
        VOSK_CHECK(skip(reader, 3));
        VOSK_TRY(c.distance, reader.read_i32());
        return c;
    }
    case 22: {
        VOSK_TRY(const auto range, read_index_range<std::uint16_t>(reader));
        return ServerChannelNumber{range};
    }
    case 23: {
        VOSK_TRY(const bool has_clan, read_flag(reader));
        VOSK_CHECK(skip(reader, 3));
        return HasClan{has_clan};
    }
    case 24:
        return read_u16_value_op<ClanPosition>(reader);
    case 25:
        return read_u16_value_op<ClanPointContribution>(reader);
    case 26:
        return read_u16_value_op<ClanLevel>(reader);
    case 27:
        return read_u16_value_op<ClanPoints>(reader);
    case 28: {
        ClanMoney c;
        VOSK_TRY(c.value, reader.read_i32());
        VOSK_TRY(c.op, read_op(reader));
        VOSK_CHECK(skip(reader, 3));
        return c;
    }
    case 29:
        return read_u16_value_op<ClanMemberCount>(reader);
    default: // 30
        return read_skill_check<std::uint16_t, HasClanSkill, HasClanSkillInRange>(reader, 3);
    }
}

} // namespace

} // namespace vosk_file_readers
