/*
 * Turns a reward into the bytes of its record. encode_qsd_reward visits the variant and overload
 * resolution picks the `encode` for the type held; that overload chooses the record kind and
 * writes the fields in file order, either itself or through a helper shared by rewards of the same
 * layout. Field widths and padding are the file format, so the order of the chained calls must not
 * change. Overloads that can fail check first and return an error before building any record.
 */
#include "vosk-file-readers/src/qsd_reward.hpp"

#include <utility>
#include <variant>

#include "vosk-file-readers/src/qsd_record_writing.hpp"

namespace vosk_file_readers {

namespace {

using namespace qsd_records;
using vosk_core::Result;

// The common eight-byte payload of record kind 0: a 32-bit id, the action byte and three bytes of
// padding.
Bytes quest_action(std::size_t id, std::uint8_t action) {
    return std::move(Record(0).u32(id).u8(action).pad(3)).finish();
}

// All three calculated rewards fill this one 16-byte payload (1+1+2+4+4+2+2); callers without an
// item or a gem pass 0 for them.
Bytes calculated(std::uint8_t type, std::size_t equation, std::int32_t value, std::uint32_t item, std::size_t gem) {
    return std::move(Record(5).u8(type).u8(equation).pad(2).i32(value).u32(item).pad(2).u16(gem)).finish();
}

// Works for any type with a signed `value` and an `op`. The value comes before the operator byte,
// the reverse of their order in the structs.
template <class Kind>
Bytes clan_value(std::uint32_t kind, const Kind& r) {
    return std::move(Record(kind).i32(r.value).u8(operator_code(r.op)).pad(3)).finish();
}

Result<Bytes> text_record(std::uint32_t kind, const std::string& text) {
    // Comes before the Record is built, so a text too long for its 16-bit length ends here with an
    // error.
    VOSK_CHECK(check_qsd_text_length(text));
    Record r(kind);
    // The 10 is the number of bytes ahead of the text: 4 for the size, 4 for the opcode and 2 for
    // the text length.
    r.text(text).pad_text_record(10, text);
    return std::move(r).finish();
}

Bytes spawn_monster(const qsd_reward::SpawnMonster& r) {
    using L = QsdSpawnMonsterLocation;
    Record out(8);
    // The location's alternative index serves as its code in the file, so reordering that variant
    // would change what is written.
    out.u32(r.npc).u32(r.count).u8(r.location.value.index()).pad(3);
    if (const auto* p = std::get_if<L::Position>(&r.location.value)) {
        out.u32(p->zone).i32(to_i32(p->x)).i32(to_i32(p->y));
    } else {
        // Keeps the record at its fixed length: these 12 bytes stand in for the zone, x and y, so
        // that the distance and team number stay at the same offsets.
        out.pad(12);
    }
    return std::move(out.i32(r.distance).u32(r.team_number)).finish();
}

// One record per reward kind.
Result<Bytes> encode(const qsd_reward::RemoveSelectedQuest&) {
    // The id field must still be present, so it is filled with 0.
    return quest_action(0, 0);
}

Result<Bytes> encode(const qsd_reward::AddQuest& r) {
    return quest_action(r.id, 1);
}

Result<Bytes> encode(const qsd_reward::ChangeSelectedQuest& r) {
    // The two codes differ only in whether the quest data is kept; there is no separate flag
    // field.
    return quest_action(r.id, r.keep_data ? 2 : 3);
}

Result<Bytes> encode(const qsd_reward::SelectQuest& r) {
    return quest_action(r.id, 4);
}

// A template because AddItem and RemoveItem are unrelated types with the same fields; `add`
// becomes the flag byte, 1 or 0.
template <class Kind>
Bytes item_change(const Kind& r, bool add) {
    return std::move(Record(1).u32(item_code(r.item)).u8(add).pad(1).u16(r.quantity).pad(4)).finish();
}

Result<Bytes> encode(const qsd_reward::AddItem& r) {
    return item_change(r, true);
}

Result<Bytes> encode(const qsd_reward::RemoveItem& r) {
    return item_change(r, false);
}

// The payload opens with a fixed 1. The type is multiplied by 256 to sit in the high byte of its
// 16-bit field with the low byte zero: a type value of 2 is written as 512. The value goes through
// an unsigned cast, so -1 becomes 0xFFFFFFFF before it reaches the 16-bit field.
Result<Bytes> encode(const qsd_reward::QuestVariable& r) {
    return std::move(Record(4)
                         .u32(1)
                         .u16(r.variable_id)
                         .u16(static_cast<unsigned>(r.variable_type) * 256)
                         .u16(static_cast<std::uint32_t>(r.value))
                         .u8(operator_code(r.op))
                         .pad(1))
        .finish();
}

// Also opens with a fixed 1, but gives the type and value 32 bits each, for 16 bytes in all.
Result<Bytes> encode(const qsd_reward::AbilityValue& r) {
    return std::move(Record(3).u32(1).u32(r.ability_type).i32(r.value).u8(operator_code(r.op)).pad(3)).finish();
}

Result<Bytes> encode(const qsd_reward::CalculatedExperiencePoints& r) {
    return calculated(0, r.equation, r.value, 0, 0);
}

Result<Bytes> encode(const qsd_reward::CalculatedMoney& r) {
    return calculated(1, r.equation, r.value, 0, 0);
}

Result<Bytes> encode(const qsd_reward::CalculatedItem& r) {
    // A missing gem becomes 0, the same filler the other calculated rewards pass.
    return calculated(2, r.equation, r.value, item_code(r.item), r.gem.value_or(0));
}

Result<Bytes> encode(const qsd_reward::SetHealthManaPercent& r) {
    return std::move(Record(6).u32(r.health_percent).u32(r.mana_percent).pad(4)).finish();
}

Result<Bytes> encode(const qsd_reward::Teleport& r) {
    return std::move(Record(7).u32(r.zone).u32(r.x).u32(r.y).pad(4)).finish();
}

Result<Bytes> encode(const qsd_reward::SpawnMonster& r) {
    return spawn_monster(r);
}

Result<Bytes> encode(const qsd_reward::Trigger& r) {
    return text_record(9, r.name);
}

Result<Bytes> encode(const qsd_reward::ResetBasicStats&) {
    return std::move(Record(10)).finish();
}

Result<Bytes> encode(const qsd_reward::ObjectVariable& r) {
    // Must come before object_code is used, as this record has no code for the quest owner; the
    // error names the variant.
    if (r.object == QsdObjectType::QuestOwner) {
        return cannot_write("QsdReward::ObjectVariable");
    }
    return std::
        move(Record(11).u8(object_code(r.object)).pad(1).u16(r.variable_id).i32(r.value).u8(operator_code(r.op)).pad(3))
            .finish();
}

Result<Bytes> encode(const qsd_reward::NpcMessage& r) {
    return std::move(Record(12).u8(static_cast<unsigned>(r.message_type)).pad(3).u32(r.string_id)).finish();
}

Result<Bytes> encode(const qsd_reward::TriggerAfterDelay& r) {
    if (r.object == QsdObjectType::QuestOwner) {
        return cannot_write("QsdReward::TriggerAfterDelay");
    }
    VOSK_CHECK(check_qsd_text_length(r.trigger));
    Record out(13);
    out.u8(object_code(r.object)).pad(3).u32(static_cast<std::uint64_t>(r.delay.count()));
    // Here 18 bytes precede the text: 8 of size and opcode, 4 for the object and its padding, 4
    // for the delay and 2 for the text length.
    out.text(r.trigger).pad_text_record(18, r.trigger);
    return std::move(out).finish();
}

Result<Bytes> encode(const qsd_reward::AddSkill& r) {
    return std::move(Record(14).u8(1).pad(3).u32(r.id)).finish();
}

Result<Bytes> encode(const qsd_reward::RemoveSkill& r) {
    return std::move(Record(14).u8(0).pad(3).u32(r.id)).finish();
}

Result<Bytes> encode(const qsd_reward::SetQuestSwitch& r) {
    return std::move(Record(15).u16(r.id).u8(r.value).pad(1)).finish();
}

Result<Bytes> encode(const qsd_reward::ClearSwitchGroup& r) {
    return std::move(Record(16).u16(r.group).pad(2)).finish();
}

Result<Bytes> encode(const qsd_reward::ClearAllSwitches&) {
    return std::move(Record(17)).finish();
}

Result<Bytes> encode(const qsd_reward::FormatAnnounceMessage& r) {
    // The pair count is a 16-bit field; a larger list is refused rather than written with a wrong
    // count.
    if (r.variables.size() > 0xFFFF) {
        return std::unexpected(vosk_core::Error(
            fmt::format("Cannot write QsdReward::FormatAnnounceMessage with {} variables", r.variables.size())));
    }
    Record out(18);
    out.u32(r.string_id).u16(r.variables.size());
    for (const auto& [first, second] : r.variables) {
        out.u16(first).u16(second);
    }
    // The two bytes make up for the 16-bit count and keep the payload a multiple of four: with 2
    // pairs it is 4+2+8+2 = 16 bytes.
    return std::move(out.pad(2)).finish();
}

Result<Bytes> encode(const qsd_reward::TriggerForZoneTeam& r) {
    VOSK_CHECK(check_qsd_text_length(r.trigger));
    Record out(19);
    // 14 bytes precede the text: 8 of size and opcode, 2 each for the zone and team, and 2 for the
    // text length.
    out.u16(r.zone).u16(r.team_number).text(r.trigger).pad_text_record(14, r.trigger);
    return std::move(out).finish();
}

Result<Bytes> encode(const qsd_reward::SetTeamNumber& r) {
    return std::move(Record(20).u8(static_cast<unsigned>(r.source)).pad(3)).finish();
}

Result<Bytes> encode(const qsd_reward::SetRevivePosition& r) {
    return std::move(Record(21).i32(to_i32(r.x)).i32(to_i32(r.y))).finish();
}

Result<Bytes> encode(const qsd_reward::EnableMonsterSpawns& r) {
    return std::move(Record(22).u16(r.zone).u8(1).pad(1)).finish();
}

Result<Bytes> encode(const qsd_reward::DisableMonsterSpawns& r) {
    return std::move(Record(22).u16(r.zone).u8(0).pad(1)).finish();
}

Result<Bytes> encode(const qsd_reward::ToggleMonsterSpawns& r) {
    return std::move(Record(22).u16(r.zone).u8(2).pad(1)).finish();
}

Result<Bytes> encode(const qsd_reward::ClanLevelIncrease&) {
    return std::move(Record(23)).finish();
}

Result<Bytes> encode(const qsd_reward::ClanMoney& r) {
    return clan_value(24, r);
}

Result<Bytes> encode(const qsd_reward::ClanPoints& r) {
    return clan_value(25, r);
}

Result<Bytes> encode(const qsd_reward::AddClanSkill& r) {
    return std::move(Record(26).u16(r.id).u8(1).pad(1)).finish();
}

Result<Bytes> encode(const qsd_reward::RemoveClanSkill& r) {
    return std::move(Record(26).u16(r.id).u8(0).pad(1)).finish();
}

Result<Bytes> encode(const qsd_reward::ClanPointContribution& r) {
    return clan_value(27, r);
}

// The two padding bytes after the 16-bit zone bring the coordinates back to a four-byte boundary.
Result<Bytes> encode(const qsd_reward::TeleportNearbyClanMembers& r) {
    return std::move(Record(28).i32(r.distance).u16(r.zone).pad(2).i32(to_i32(r.x)).i32(to_i32(r.y))).finish();
}

Result<Bytes> encode(const qsd_reward::CallLuaFunction& r) {
    return text_record(29, r.name);
}

Result<Bytes> encode(const qsd_reward::ResetSkills&) {
    return std::move(Record(30)).finish();
}

} // namespace

// Has to stay below the overloads: the call in the lambda finds only those declared before it,
// since they are not in the namespace of the reward types. A variant alternative without an
// overload fails to compile.
Result<Bytes> encode_qsd_reward(const QsdReward& reward) {
    return std::visit([](const auto& r) { return encode(r); }, reward);
}

} // namespace vosk_file_readers
