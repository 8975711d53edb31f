/*
 * Encodes quest conditions and rewards as binary records, one byte vector per record. The two
 * public encoders visit their variant with a function object that has a call operator for each
 * kind, and these build the bytes with the shared `Record` builder. Helpers cover layouts used by
 * several kinds and the conversion of items, objects, coordinates and times to file values. Checks
 * for text length, list length and object type come before the bytes are built, because the
 * builder itself cuts oversized values without reporting it. Condition and reward kinds are
 * numbered separately, so the same number means different layouts in each.
 */
#include "vosk-file-readers/src/qsd_record_encoding.hpp"

#include <cassert>
#include <cstring>

#include "vosk-core/src/numeric.hpp"
#include "vosk-file-readers/src/text_encoding.hpp"

namespace vosk_file_readers {

namespace {

using Bytes = std::vector<std::uint8_t>;
using vosk_core::Result;

// Builds one record; the size is filled in by `finish`.
class Record {
public:
    // Every record opens with 8 bytes: a u32 size, held at 0 until `finish` knows it, and the u32
    // opcode. The `fixed` counts given to `pad_text_record` include these 8.
    explicit Record(std::uint32_t opcode) {
        u32(0);
        u32(opcode);
    }
    // Copies the value's bytes in the machine's own byte order. The type of the argument alone
    // sets the field width, which is why the helpers below cast before calling it.
    template <class T>
    Record& put(T v) {
        std::uint8_t raw[sizeof(T)];
        std::memcpy(raw, &v, sizeof(T));
        bytes_.insert(bytes_.end(), raw, raw + sizeof(T));
        return *this;
    }
    // The unsigned helpers keep only the low bits and report nothing: `u8(300)` stores 44. Where a
    // value that does not fit must be refused, the caller has to test it first.
    Record& u8(std::uint64_t v) { return put(static_cast<std::uint8_t>(v)); }
    Record& u16(std::uint64_t v) { return put(static_cast<std::uint16_t>(v)); }
    Record& u32(std::uint64_t v) { return put(static_cast<std::uint32_t>(v)); }
    Record& i32(std::int32_t v) { return put(v); }
    Record& pad(std::size_t n) {
        bytes_.insert(bytes_.end(), n, 0);
        return *this;
    }
    // The text as a u16-length EUC-KR string.
    Record& text(const std::string& utf8) {
        // The stored length counts encoded bytes, not characters or UTF-8 bytes. Callers must have
        // passed the same text through `check_qsd_text_length`, since a length of 65536 would be
        // stored as 0 with all the bytes still behind it.
        const std::string encoded = encode_euc_kr(utf8);
        u16(encoded.size());
        bytes_.insert(bytes_.end(), encoded.begin(), encoded.end());
        return *this;
    }
    // Zero bytes up to a text record's size: 4 × ((fixed + n) div 4 + 1), n the encoded length.
    Record& pad_text_record(std::size_t fixed, const std::string& utf8) {
        // `fixed` counts the bytes in front of the text, its u16 length included, so fixed + n is
        // what has been written so far. The + 1 after the division means there is always at least
        // one zero byte: with fixed 10, n = 5 gives size 16 and one zero, n = 6 gives size 20 and
        // four. Call it right after `text`, with the same string.
        const std::size_t n = encode_euc_kr(utf8).size();
        const std::size_t size = 4 * ((fixed + n) / 4 + 1);
        // Fails when `fixed` is too small for the fields written before the text; the unsigned
        // subtraction below needs a size that is not less than the bytes present.
        assert(size > bytes_.size());
        return pad(size - bytes_.size());
    }
    // Moves the buffer out, so it can be called only on an rvalue and the record is spent
    // afterwards. The builder methods return an lvalue reference, hence the `std::move` around
    // each chain. The size written over the placeholder counts the whole record, header included.
    Bytes finish() && {
        const auto size = static_cast<std::uint32_t>(bytes_.size());
        std::memcpy(bytes_.data(), &size, sizeof size);
        return std::move(bytes_);
    }

private:
    Bytes bytes_;
};

// Packs type and number into one decimal value, with a wider scale once the number needs more than
// three digits: type 3 number 42 gives 3042, type 3 number 1500 gives 3001500. No item gives 0.
std::uint32_t item_code(const std::optional<QsdItem>& item) {
    if (!item) {
        return 0;
    }
    const std::size_t scale = item->item_number < 1000 ? 1000 : 1'000'000;
    return static_cast<std::uint32_t>(item->item_type * scale + item->item_number);
}

// The enumerator's numeric value is the file code, so reordering `QsdObjectType` would change the
// files written.
std::uint8_t object_code(QsdObjectType object) {
    return static_cast<std::uint8_t>(object);
}

// Takes the variant name as text because the error has to say which kind was refused; the object
// is always QuestOwner.
std::unexpected<vosk_core::Error> cannot_write(std::string_view variant) {
    return std::unexpected(vosk_core::Error(fmt::format("Cannot write {} with object QuestOwner", variant)));
}

// Goes through `saturating_cast` because a plain cast from a float outside the target's range is
// undefined behaviour.
std::uint32_t to_u32(float v) {
    return vosk_core::saturating_cast<std::uint32_t>(v);
}

std::int32_t to_i32(float v) {
    return vosk_core::saturating_cast<std::int32_t>(v);
}

// Minutes of the day as hour and minute bytes.
void day_minutes(Record& r, const QsdRange<std::int32_t>& range) {
    // 1439 minutes gives 23 and 59. The pad of 3 counts on the caller having written exactly one
    // byte before, which makes 8 bytes of fields.
    r.u8(range.start / 60).u8(range.start % 60).u8(range.end / 60).u8(range.end % 60).pad(3);
}

template <class Kind>
Bytes u16_value_op(std::uint32_t kind, const Kind& c) {
    return std::move(Record(kind).u16(c.value).u8(operator_code(c.op)).pad(1)).finish();
}

} // namespace

// Measures the encoded text, as that is what the u16 length describes: 65535 bytes pass, 65536 are
// refused. It sits outside the unnamed namespaces because the file writer also calls it for file,
// group and trigger names.
Result<void> check_qsd_text_length(const std::string& text) {
    const std::size_t n = encode_euc_kr(text).size();
    if (n > 0xFFFF) {
        return std::unexpected(vosk_core::Error(fmt::format("Cannot write a text of {} bytes", n)));
    }
    return {};
}

namespace {

// One record per condition kind.
struct ConditionWriter {
    Result<Bytes> operator()(const qsd_condition::SelectQuest& c) const {
        return std::move(Record(0).u32(c.id)).finish();
    }

    Result<Bytes> operator()(const qsd_condition::QuestVariable& c) const {
        // The type lands in the high byte of its u16, so type 2 is stored as 512. The value is cut
        // to 16 bits, so -1 is stored as 0xFFFF.
        return std::move(Record(1)
                             .u32(1)
                             .u16(c.variable_id)
                             .u16(static_cast<unsigned>(c.variable_type) * 256)
                             .u16(static_cast<std::uint32_t>(c.value))
                             .u8(operator_code(c.op))
                             .pad(1))
            .finish();
    }

    Result<Bytes> operator()(const qsd_condition::AbilityValue& c) const {
        return std::move(Record(3).u32(1).u32(c.ability_type).i32(c.value).u8(operator_code(c.op)).pad(3)).finish();
    }

    Result<Bytes> operator()(const qsd_condition::QuestItem& c) const {
        return std::move(Record(4)
                             .u32(1)
                             .u32(item_code(c.item))
                             .u32(c.equipment_index.value_or(0))
                             .u32(c.required_count)
                             .u8(operator_code(c.op))
                             .pad(3))
            .finish();
    }

    Result<Bytes> operator()(const qsd_condition::Party& c) const {
        // This record stores GreaterThanEqual as 0 instead of 2; any other operator goes out with
        // its normal code.
        const std::uint8_t reversed =
            c.level_operator == QsdConditionOperator::GreaterThanEqual ? 0 : operator_code(c.level_operator);
        return std::move(Record(5).u8(c.is_leader).pad(3).i32(c.level).u8(reversed).pad(3)).finish();
    }

    Result<Bytes> operator()(const qsd_condition::Position& c) const {
        // Coordinates are stored as whole unsigned numbers, so their fractions are lost. The fixed
        // 0 after y keeps the distance at its place.
        return std::move(Record(6).u32(c.zone).u32(to_u32(c.x)).u32(to_u32(c.y)).u32(0).i32(c.distance)).finish();
    }

    Result<Bytes> operator()(const qsd_condition::WorldTime& c) const {
        return std::move(Record(7).u32(c.range.start).u32(c.range.end)).finish();
    }

    Result<Bytes> operator()(const qsd_condition::HasSkill& c) const {
        // A single id is written as a range with equal ends, which lets it share kind 9 with the
        // range form below.
        return std::move(Record(9).u32(c.id).u32(c.id).u8(c.has_skill).pad(3)).finish();
    }

    Result<Bytes> operator()(const qsd_condition::HasSkillInRange& c) const {
        return std::move(Record(9).u32(c.range.start).u32(c.range.end).u8(c.has_skill).pad(3)).finish();
    }

    Result<Bytes> operator()(const qsd_condition::RandomPercent& c) const {
        return std::move(Record(10).u8(c.range.start).u8(c.range.end).pad(2)).finish();
    }

    Result<Bytes> operator()(const qsd_condition::ObjectVariable& c) const {
        // Must come before `object_code`, which would turn QuestOwner into a byte without
        // complaint.
        if (c.object == QsdObjectType::QuestOwner) {
            return cannot_write("QsdCondition::ObjectVariable");
        }
        return std::move(Record(11)
                             .u8(object_code(c.object))
                             .pad(1)
                             .u16(c.variable_id)
                             .i32(c.value)
                             .u8(operator_code(c.op))
                             .pad(3))
            .finish();
    }

    Result<Bytes> operator()(const qsd_condition::SelectEventObject& c) const {
        return std::move(Record(12).u32(c.zone).u32(c.chunk_x).u32(c.chunk_y).u32(c.event_id)).finish();
    }

    Result<Bytes> operator()(const qsd_condition::SelectNpc& c) const {
        return std::move(Record(13).u32(c.id)).finish();
    }

    Result<Bytes> operator()(const qsd_condition::QuestSwitch& c) const {
        return std::move(Record(14).u16(c.id).u8(c.value).pad(1)).finish();
    }

    Result<Bytes> operator()(const qsd_condition::PartyMemberCount& c) const {
        return std::move(Record(15).u16(c.range.start).u16(c.range.end)).finish();
    }

    Result<Bytes> operator()(const qsd_condition::ObjectZoneTime& c) const {
        // Unlike kinds 11 and 21, this one has no QuestOwner check and writes the code of
        // whichever object it holds.
        return std::move(Record(16).u8(object_code(c.object)).pad(3).u32(c.time_range.start).u32(c.time_range.end))
            .finish();
    }

    Result<Bytes> operator()(const qsd_condition::CompareNpcVariables& c) const {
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

    Result<Bytes> operator()(const qsd_condition::MonthDayTime& c) const {
        Record r(18);
        // The day byte is 0 when no day is set. It must be written before `day_minutes`, which
        // pads for one leading byte.
        r.u8(c.month_day.value_or(0));
        day_minutes(r, c.day_minutes_range);
        return std::move(r).finish();
    }

    Result<Bytes> operator()(const qsd_condition::WeekDayTime& c) const {
        Record r(19);
        r.u8(c.week_day);
        day_minutes(r, c.day_minutes_range);
        return std::move(r).finish();
    }

    Result<Bytes> operator()(const qsd_condition::TeamNumber& c) const {
        return std::move(Record(20).u32(c.range.start).u32(c.range.end)).finish();
    }

    Result<Bytes> operator()(const qsd_condition::ObjectDistance& c) const {
        if (c.object == QsdObjectType::QuestOwner) {
            return cannot_write("QsdCondition::ObjectDistance");
        }
        return std::move(Record(21).u8(object_code(c.object)).pad(3).i32(c.distance)).finish();
    }

    Result<Bytes> operator()(const qsd_condition::ServerChannelNumber& c) const {
        return std::move(Record(22).u16(c.range.start).u16(c.range.end)).finish();
    }

    Result<Bytes> operator()(const qsd_condition::HasClan& c) const {
        return std::move(Record(23).u8(c.has_clan).pad(3)).finish();
    }

    Result<Bytes> operator()(const qsd_condition::ClanPosition& c) const { return u16_value_op(24, c); }

    Result<Bytes> operator()(const qsd_condition::ClanPointContribution& c) const { return u16_value_op(25, c); }

    Result<Bytes> operator()(const qsd_condition::ClanLevel& c) const { return u16_value_op(26, c); }

    Result<Bytes> operator()(const qsd_condition::ClanPoints& c) const { return u16_value_op(27, c); }

    Result<Bytes> operator()(const qsd_condition::ClanMoney& c) const {
        // The value is a full i32, so this kind cannot use `u16_value_op` like its clan
        // neighbours.
        return std::move(Record(28).i32(c.value).u8(operator_code(c.op)).pad(3)).finish();
    }

    Result<Bytes> operator()(const qsd_condition::ClanMemberCount& c) const { return u16_value_op(29, c); }

    Result<Bytes> operator()(const qsd_condition::HasClanSkill& c) const {
        return std::move(Record(30).u16(c.id).u16(c.id).u8(c.has_skill).pad(3)).finish();
    }

    Result<Bytes> operator()(const qsd_condition::HasClanSkillInRange& c) const {
        return std::move(Record(30).u16(c.range.start).u16(c.range.end).u8(c.has_skill).pad(3)).finish();
    }
};

} // namespace

Result<Bytes> encode_qsd_condition(const QsdCondition& condition) {
    // A condition type added to the variant needs a call operator in `ConditionWriter`, or this
    // line stops compiling.
    return std::visit(ConditionWriter{}, condition);
}

namespace {

// All quest rewards are kind 0 and differ only in the action byte: 0 removes the selected quest, 1
// adds, 2 and 3 change the selected one, 4 selects.
Bytes quest_action(std::size_t id, std::uint8_t action) {
    return std::move(Record(0).u32(id).u8(action).pad(3)).finish();
}

// Layout shared by the three calculated rewards, told apart by `type`: 0 experience, 1 money, 2
// item. Experience and money pass 0 for item and gem so that the record keeps its length.
Bytes calculated(std::uint8_t type, std::size_t equation, std::int32_t value, std::uint32_t item, std::size_t gem) {
    return std::move(Record(5).u8(type).u8(equation).pad(2).i32(value).u32(item).pad(2).u16(gem)).finish();
}

template <class Kind>
Bytes clan_value(std::uint32_t kind, const Kind& r) {
    return std::move(Record(kind).i32(r.value).u8(operator_code(r.op)).pad(3)).finish();
}

// 10 is the 8-byte header plus the u16 length, the bytes in front of the text. The length is
// checked first because `text` would cut it.
Result<Bytes> text_record(std::uint32_t kind, const std::string& text) {
    VOSK_CHECK(check_qsd_text_length(text));
    Record r(kind);
    r.text(text).pad_text_record(10, text);
    return std::move(r).finish();
}

Bytes spawn_monster(const qsd_reward::SpawnMonster& r) {
    using L = QsdSpawnMonsterLocation;
    // The location's variant index is written as its code, so the order of the alternatives in
    // that variant is part of the file format.
    Record out(8);
    out.u32(r.npc).u32(r.count).u8(r.location.value.index()).pad(3);
    if (const auto* p = std::get_if<L::Position>(&r.location.value)) {
        out.u32(p->zone).i32(to_i32(p->x)).i32(to_i32(p->y));
    } else {
        // Other locations have no coordinates; 12 zero bytes stand in for zone, x and y, so the
        // distance and team number keep their offsets.
        out.pad(12);
    }
    return std::move(out.i32(r.distance).u32(r.team_number)).finish();
}

// One record per reward kind.
struct RewardWriter {
    Result<Bytes> operator()(const qsd_reward::RemoveSelectedQuest&) const { return quest_action(0, 0); }

    Result<Bytes> operator()(const qsd_reward::AddQuest& r) const { return quest_action(r.id, 1); }

    Result<Bytes> operator()(const qsd_reward::ChangeSelectedQuest& r) const {
        // Keeping the quest's data is action 2, dropping it is action 3.
        return quest_action(r.id, r.keep_data ? 2 : 3);
    }

    Result<Bytes> operator()(const qsd_reward::SelectQuest& r) const { return quest_action(r.id, 4); }

    // One body serves both item rewards; the `is_same_v` test writes 1 for adding and 0 for
    // removing. The constraint keeps the template from matching any other reward type.
    template <class T>
    requires(std::is_same_v<T, qsd_reward::AddItem> || std::is_same_v<T, qsd_reward::RemoveItem>) Result<Bytes>
    operator()(const T& r) const {
        return std::move(Record(1)
                             .u32(item_code(r.item))
                             .u8(std::is_same_v<T, qsd_reward::AddItem>)
                             .pad(1)
                             .u16(r.quantity)
                             .pad(4))
            .finish();
    }

    Result<Bytes> operator()(const qsd_reward::QuestVariable& r) const {
        // Same field layout as the QuestVariable condition, but as kind 4, which among the
        // conditions is a quest item.
        return std::move(Record(4)
                             .u32(1)
                             .u16(r.variable_id)
                             .u16(static_cast<unsigned>(r.variable_type) * 256)
                             .u16(static_cast<std::uint32_t>(r.value))
                             .u8(operator_code(r.op))
                             .pad(1))
            .finish();
    }

    Result<Bytes> operator()(const qsd_reward::AbilityValue& r) const {
        return std::move(Record(3).u32(1).u32(r.ability_type).i32(r.value).u8(operator_code(r.op)).pad(3)).finish();
    }

    Result<Bytes> operator()(const qsd_reward::CalculatedExperiencePoints& r) const {
        return calculated(0, r.equation, r.value, 0, 0);
    }

    Result<Bytes> operator()(const qsd_reward::CalculatedMoney& r) const {
        return calculated(1, r.equation, r.value, 0, 0);
    }

    Result<Bytes> operator()(const qsd_reward::CalculatedItem& r) const {
        // A missing gem is written as 0, and so is a missing item, through `item_code`.
        return calculated(2, r.equation, r.value, item_code(r.item), r.gem.value_or(0));
    }

    Result<Bytes> operator()(const qsd_reward::SetHealthManaPercent& r) const {
        return std::move(Record(6).u32(r.health_percent).u32(r.mana_percent).pad(4)).finish();
    }

    Result<Bytes> operator()(const qsd_reward::Teleport& r) const {
        return std::move(Record(7).u32(r.zone).u32(r.x).u32(r.y).pad(4)).finish();
    }

    Result<Bytes> operator()(const qsd_reward::SpawnMonster& r) const { return spawn_monster(r); }

    Result<Bytes> operator()(const qsd_reward::Trigger& r) const { return text_record(9, r.name); }

    // Has no fields, so the record is just the 8-byte header.
    Result<Bytes> operator()(const qsd_reward::ResetBasicStats&) const { return std::move(Record(10)).finish(); }

    Result<Bytes> operator()(const qsd_reward::ObjectVariable& r) const {
        if (r.object == QsdObjectType::QuestOwner) {
            return cannot_write("QsdReward::ObjectVariable");
        }
        return std::move(Record(11)
                             .u8(object_code(r.object))
                             .pad(1)
                             .u16(r.variable_id)
                             .i32(r.value)
                             .u8(operator_code(r.op))
                             .pad(3))
            .finish();
    }

    Result<Bytes> operator()(const qsd_reward::NpcMessage& r) const {
        return std::move(Record(12).u8(static_cast<unsigned>(r.message_type)).pad(3).u32(r.string_id)).finish();
    }

    Result<Bytes> operator()(const qsd_reward::TriggerAfterDelay& r) const {
        if (r.object == QsdObjectType::QuestOwner) {
            return cannot_write("QsdReward::TriggerAfterDelay");
        }
        // Both refusals, for the object and for the text, come before the record is started.
        VOSK_CHECK(check_qsd_text_length(r.trigger));
        Record out(13);
        // Stores the duration's raw count, in whatever unit the field's type has, cut to 32 bits.
        out.u8(object_code(r.object)).pad(3).u32(static_cast<std::uint64_t>(r.delay.count()));
        // 18 is the 8-byte header, the object byte with 3 pad bytes, the u32 delay and the u16
        // text length.
        out.text(r.trigger).pad_text_record(18, r.trigger);
        return std::move(out).finish();
    }

    Result<Bytes> operator()(const qsd_reward::AddSkill& r) const {
        return std::move(Record(14).u8(1).pad(3).u32(r.id)).finish();
    }

    Result<Bytes> operator()(const qsd_reward::RemoveSkill& r) const {
        return std::move(Record(14).u8(0).pad(3).u32(r.id)).finish();
    }

    Result<Bytes> operator()(const qsd_reward::SetQuestSwitch& r) const {
        return std::move(Record(15).u16(r.id).u8(r.value).pad(1)).finish();
    }

    Result<Bytes> operator()(const qsd_reward::ClearSwitchGroup& r) const {
        return std::move(Record(16).u16(r.group).pad(2)).finish();
    }

    Result<Bytes> operator()(const qsd_reward::ClearAllSwitches&) const { return std::move(Record(17)).finish(); }

    Result<Bytes> operator()(const qsd_reward::FormatAnnounceMessage& r) const {
        // The count is stored as a u16; a longer list would be stored with a wrapped count that no
        // longer matches the pairs after it.
        if (r.variables.size() > 0xFFFF) {
            return std::unexpected(vosk_core::Error(
                fmt::format("Cannot write QsdReward::FormatAnnounceMessage with {} variables", r.variables.size())));
        }
        Record out(18);
        out.u32(r.string_id).u16(r.variables.size());
        for (const auto& [first, second] : r.variables) {
            out.u16(first).u16(second);
        }
        // The count leaves the fields 2 bytes past a 4-byte boundary and each pair adds 4, so
        // these 2 bytes restore it. Three pairs give 8 + 4 + 2 + 12 + 2 = 28 bytes.
        return std::move(out.pad(2)).finish();
    }

    Result<Bytes> operator()(const qsd_reward::TriggerForZoneTeam& r) const {
        VOSK_CHECK(check_qsd_text_length(r.trigger));
        Record out(19);
        // Here 14 bytes precede the text: the header, two u16 fields and the u16 length.
        out.u16(r.zone).u16(r.team_number).text(r.trigger).pad_text_record(14, r.trigger);
        return std::move(out).finish();
    }

    Result<Bytes> operator()(const qsd_reward::SetTeamNumber& r) const {
        // The enumerator value of `source` is stored directly, so its numbering is part of the
        // format.
        return std::move(Record(20).u8(static_cast<unsigned>(r.source)).pad(3)).finish();
    }

    Result<Bytes> operator()(const qsd_reward::SetRevivePosition& r) const {
        return std::move(Record(21).i32(to_i32(r.x)).i32(to_i32(r.y))).finish();
    }

    Result<Bytes> operator()(const qsd_reward::EnableMonsterSpawns& r) const {
        // The three spawn rewards share kind 22, with a mode byte of 1 for enable, 0 for disable
        // and 2 for toggle.
        return std::move(Record(22).u16(r.zone).u8(1).pad(1)).finish();
    }

    Result<Bytes> operator()(const qsd_reward::DisableMonsterSpawns& r) const {
        return std::move(Record(22).u16(r.zone).u8(0).pad(1)).finish();
    }

    Result<Bytes> operator()(const qsd_reward::ToggleMonsterSpawns& r) const {
        return std::move(Record(22).u16(r.zone).u8(2).pad(1)).finish();
    }

    Result<Bytes> operator()(const qsd_reward::ClanLevelIncrease&) const { return std::move(Record(23)).finish(); }

    Result<Bytes> operator()(const qsd_reward::ClanMoney& r) const { return clan_value(24, r); }

    Result<Bytes> operator()(const qsd_reward::ClanPoints& r) const { return clan_value(25, r); }

    Result<Bytes> operator()(const qsd_reward::AddClanSkill& r) const {
        // The byte after the id tells adding (1) from removing (0); both use kind 26.
        return std::move(Record(26).u16(r.id).u8(1).pad(1)).finish();
    }

    Result<Bytes> operator()(const qsd_reward::RemoveClanSkill& r) const {
        return std::move(Record(26).u16(r.id).u8(0).pad(1)).finish();
    }

    Result<Bytes> operator()(const qsd_reward::ClanPointContribution& r) const { return clan_value(27, r); }

    Result<Bytes> operator()(const qsd_reward::TeleportNearbyClanMembers& r) const {
        // Two pad bytes after the u16 zone put x on a 4-byte boundary. Coordinates are signed
        // here, unlike in the Position condition.
        return std::move(Record(28).i32(r.distance).u16(r.zone).pad(2).i32(to_i32(r.x)).i32(to_i32(r.y))).finish();
    }

    Result<Bytes> operator()(const qsd_reward::CallLuaFunction& r) const { return text_record(29, r.name); }

    Result<Bytes> operator()(const qsd_reward::ResetSkills&) const { return std::move(Record(30)).finish(); }
};

} // namespace

Result<Bytes> encode_qsd_reward(const QsdReward& reward) {
    // The visitor holds no state, so a fresh one per call costs nothing; a failed check inside it
    // comes back as the error result.
    return std::visit(RewardWriter{}, reward);
}

} // namespace vosk_file_readers
