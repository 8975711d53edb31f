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
    explicit Record(std::uint32_t opcode) {
        u32(0);
        u32(opcode);
    }
    template <class T>
    Record& put(T v) {
        std::uint8_t raw[sizeof(T)];
        std::memcpy(raw, &v, sizeof(T));
        bytes_.insert(bytes_.end(), raw, raw + sizeof(T));
        return *this;
    }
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
        const std::string encoded = encode_euc_kr(utf8);
        u16(encoded.size());
        bytes_.insert(bytes_.end(), encoded.begin(), encoded.end());
        return *this;
    }
    // Zero bytes up to a text record's size: 4 × ((fixed + n) div 4 + 1), n the encoded length.
    Record& pad_text_record(std::size_t fixed, const std::string& utf8) {
        const std::size_t n = encode_euc_kr(utf8).size();
        const std::size_t size = 4 * ((fixed + n) / 4 + 1);
        assert(size > bytes_.size());
        return pad(size - bytes_.size());
    }
    Bytes finish() && {
        const auto size = static_cast<std::uint32_t>(bytes_.size());
        std::memcpy(bytes_.data(), &size, sizeof size);
        return std::move(bytes_);
    }

private:
    Bytes bytes_;
};

std::uint32_t item_code(const std::optional<QsdItem>& item) {
    if (!item) {
        return 0;
    }
    const std::size_t scale = item->item_number < 1000 ? 1000 : 1'000'000;
    return static_cast<std::uint32_t>(item->item_type * scale + item->item_number);
}

std::uint8_t object_code(QsdObjectType object) {
    return static_cast<std::uint8_t>(object);
}

std::unexpected<vosk_core::Error> cannot_write(std::string_view variant) {
    return std::unexpected(vosk_core::Error(fmt::format("Cannot write {} with object QuestOwner", variant)));
}

std::uint32_t to_u32(float v) {
    return vosk_core::saturating_cast<std::uint32_t>(v);
}

std::int32_t to_i32(float v) {
    return vosk_core::saturating_cast<std::int32_t>(v);
}

// Minutes of the day as hour and minute bytes.
void day_minutes(Record& r, const QsdRange<std::int32_t>& range) {
    r.u8(range.start / 60).u8(range.start % 60).u8(range.end / 60).u8(range.end % 60).pad(3);
}

template <class Kind>
Bytes u16_value_op(std::uint32_t kind, const Kind& c) {
    return std::move(Record(kind).u16(c.value).u8(operator_code(c.op)).pad(1)).finish();
}

} // namespace

Result<void> check_qsd_text_length(const std::string& text) {
    const std::size_t n = encode_euc_kr(text).size();
    if (n > 0xFFFF) {
        return std::unexpected(vosk_core::Error(fmt::format("Cannot write a text of {} bytes", n)));
    }
    return {};
}

Result<Bytes> encode_qsd_condition(const QsdCondition& condition) {
    using namespace qsd_condition;
    return std::visit(
        [](const auto& c) -> Result<Bytes> {
            using T = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<T, SelectQuest>) {
                return std::move(Record(0).u32(c.id)).finish();
            } else if constexpr (std::is_same_v<T, QuestVariable>) {
                return std::move(Record(1)
                                     .u32(1)
                                     .u16(c.variable_id)
                                     .u16(static_cast<unsigned>(c.variable_type) * 256)
                                     .u16(static_cast<std::uint32_t>(c.value))
                                     .u8(operator_code(c.op))
                                     .pad(1))
                    .finish();
            } else if constexpr (std::is_same_v<T, AbilityValue>) {
                return std::move(Record(3).u32(1).u32(c.ability_type).i32(c.value).u8(operator_code(c.op)).pad(3))
                    .finish();
            } else if constexpr (std::is_same_v<T, QuestItem>) {
                return std::move(Record(4)
                                     .u32(1)
                                     .u32(item_code(c.item))
                                     .u32(c.equipment_index.value_or(0))
                                     .u32(c.required_count)
                                     .u8(operator_code(c.op))
                                     .pad(3))
                    .finish();
            } else if constexpr (std::is_same_v<T, Party>) {
                const std::uint8_t reversed =
                    c.level_operator == QsdConditionOperator::GreaterThanEqual ? 0 : operator_code(c.level_operator);
                return std::move(Record(5).u8(c.is_leader).pad(3).i32(c.level).u8(reversed).pad(3)).finish();
            } else if constexpr (std::is_same_v<T, Position>) {
                return std::move(Record(6).u32(c.zone).u32(to_u32(c.x)).u32(to_u32(c.y)).u32(0).i32(c.distance))
                    .finish();
            } else if constexpr (std::is_same_v<T, WorldTime>) {
                return std::move(Record(7).u32(c.range.start).u32(c.range.end)).finish();
            } else if constexpr (std::is_same_v<T, HasSkill>) {
                return std::move(Record(9).u32(c.id).u32(c.id).u8(c.has_skill).pad(3)).finish();
            } else if constexpr (std::is_same_v<T, HasSkillInRange>) {
                return std::move(Record(9).u32(c.range.start).u32(c.range.end).u8(c.has_skill).pad(3)).finish();
            } else if constexpr (std::is_same_v<T, RandomPercent>) {
                return std::move(Record(10).u8(c.range.start).u8(c.range.end).pad(2)).finish();
            } else if constexpr (std::is_same_v<T, ObjectVariable>) {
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
            } else if constexpr (std::is_same_v<T, SelectEventObject>) {
                return std::move(Record(12).u32(c.zone).u32(c.chunk_x).u32(c.chunk_y).u32(c.event_id)).finish();
            } else if constexpr (std::is_same_v<T, SelectNpc>) {
                return std::move(Record(13).u32(c.id)).finish();
            } else if constexpr (std::is_same_v<T, QuestSwitch>) {
                return std::move(Record(14).u16(c.id).u8(c.value).pad(1)).finish();
            } else if constexpr (std::is_same_v<T, PartyMemberCount>) {
                return std::move(Record(15).u16(c.range.start).u16(c.range.end)).finish();
            } else if constexpr (std::is_same_v<T, ObjectZoneTime>) {
                return std::move(
                           Record(16).u8(object_code(c.object)).pad(3).u32(c.time_range.start).u32(c.time_range.end))
                    .finish();
            } else if constexpr (std::is_same_v<T, CompareNpcVariables>) {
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
            } else if constexpr (std::is_same_v<T, MonthDayTime>) {
                Record r(18);
                r.u8(c.month_day.value_or(0));
                day_minutes(r, c.day_minutes_range);
                return std::move(r).finish();
            } else if constexpr (std::is_same_v<T, WeekDayTime>) {
                Record r(19);
                r.u8(c.week_day);
                day_minutes(r, c.day_minutes_range);
                return std::move(r).finish();
            } else if constexpr (std::is_same_v<T, TeamNumber>) {
                return std::move(Record(20).u32(c.range.start).u32(c.range.end)).finish();
            } else if constexpr (std::is_same_v<T, ObjectDistance>) {
                if (c.object == QsdObjectType::QuestOwner) {
                    return cannot_write("QsdCondition::ObjectDistance");
                }
                return std::move(Record(21).u8(object_code(c.object)).pad(3).i32(c.distance)).finish();
            } else if constexpr (std::is_same_v<T, ServerChannelNumber>) {
                return std::move(Record(22).u16(c.range.start).u16(c.range.end)).finish();
            } else if constexpr (std::is_same_v<T, HasClan>) {
                return std::move(Record(23).u8(c.has_clan).pad(3)).finish();
            } else if constexpr (std::is_same_v<T, ClanPosition>) {
                return u16_value_op(24, c);
            } else if constexpr (std::is_same_v<T, ClanPointContribution>) {
                return u16_value_op(25, c);
            } else if constexpr (std::is_same_v<T, ClanLevel>) {
                return u16_value_op(26, c);
            } else if constexpr (std::is_same_v<T, ClanPoints>) {
                return u16_value_op(27, c);
            } else if constexpr (std::is_same_v<T, ClanMoney>) {
                return std::move(Record(28).i32(c.value).u8(operator_code(c.op)).pad(3)).finish();
            } else if constexpr (std::is_same_v<T, ClanMemberCount>) {
                return u16_value_op(29, c);
            } else if constexpr (std::is_same_v<T, HasClanSkill>) {
                return std::move(Record(30).u16(c.id).u16(c.id).u8(c.has_skill).pad(3)).finish();
            } else {
                static_assert(std::is_same_v<T, HasClanSkillInRange>);
                return std::move(Record(30).u16(c.range.start).u16(c.range.end).u8(c.has_skill).pad(3)).finish();
            }
        },
        condition);
}

namespace {

Bytes quest_action(std::size_t id, std::uint8_t action) {
    return std::move(Record(0).u32(id).u8(action).pad(3)).finish();
}

Bytes calculated(std::uint8_t type, std::size_t equation, std::int32_t value, std::uint32_t item, std::size_t gem) {
    return std::move(Record(5).u8(type).u8(equation).pad(2).i32(value).u32(item).pad(2).u16(gem)).finish();
}

template <class Kind>
Bytes clan_value(std::uint32_t kind, const Kind& r) {
    return std::move(Record(kind).i32(r.value).u8(operator_code(r.op)).pad(3)).finish();
}

Result<Bytes> text_record(std::uint32_t kind, const std::string& text) {
    VOSK_CHECK(check_qsd_text_length(text));
    Record r(kind);
    r.text(text).pad_text_record(10, text);
    return std::move(r).finish();
}

Bytes spawn_monster(const qsd_reward::SpawnMonster& r) {
    using L = QsdSpawnMonsterLocation;
    Record out(8);
    out.u32(r.npc).u32(r.count).u8(r.location.value.index()).pad(3);
    if (const auto* p = std::get_if<L::Position>(&r.location.value)) {
        out.u32(p->zone).i32(to_i32(p->x)).i32(to_i32(p->y));
    } else {
        out.pad(12);
    }
    return std::move(out.i32(r.distance).u32(r.team_number)).finish();
}

} // namespace

Result<Bytes> encode_qsd_reward(const QsdReward& reward) {
    using namespace qsd_reward;
    return std::visit(
        [](const auto& r) -> Result<Bytes> {
            using T = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<T, RemoveSelectedQuest>) {
                return quest_action(0, 0);
            } else if constexpr (std::is_same_v<T, AddQuest>) {
                return quest_action(r.id, 1);
            } else if constexpr (std::is_same_v<T, ChangeSelectedQuest>) {
                return quest_action(r.id, r.keep_data ? 2 : 3);
            } else if constexpr (std::is_same_v<T, SelectQuest>) {
                return quest_action(r.id, 4);
            } else if constexpr (std::is_same_v<T, AddItem> || std::is_same_v<T, RemoveItem>) {
                return std::move(Record(1)
                                     .u32(item_code(r.item))
                                     .u8(std::is_same_v<T, AddItem>)
                                     .pad(1)
                                     .u16(r.quantity)
                                     .pad(4))
                    .finish();
            } else if constexpr (std::is_same_v<T, QuestVariable>) {
                return std::move(Record(4)
                                     .u32(1)
                                     .u16(r.variable_id)
                                     .u16(static_cast<unsigned>(r.variable_type) * 256)
                                     .u16(static_cast<std::uint32_t>(r.value))
                                     .u8(operator_code(r.op))
                                     .pad(1))
                    .finish();
            } else if constexpr (std::is_same_v<T, AbilityValue>) {
                return std::move(Record(3).u32(1).u32(r.ability_type).i32(r.value).u8(operator_code(r.op)).pad(3))
                    .finish();
            } else if constexpr (std::is_same_v<T, CalculatedExperiencePoints>) {
                return calculated(0, r.equation, r.value, 0, 0);
            } else if constexpr (std::is_same_v<T, CalculatedMoney>) {
                return calculated(1, r.equation, r.value, 0, 0);
            } else if constexpr (std::is_same_v<T, CalculatedItem>) {
                return calculated(2, r.equation, r.value, item_code(r.item), r.gem.value_or(0));
            } else if constexpr (std::is_same_v<T, SetHealthManaPercent>) {
                return std::move(Record(6).u32(r.health_percent).u32(r.mana_percent).pad(4)).finish();
            } else if constexpr (std::is_same_v<T, Teleport>) {
                return std::move(Record(7).u32(r.zone).u32(r.x).u32(r.y).pad(4)).finish();
            } else if constexpr (std::is_same_v<T, SpawnMonster>) {
                return spawn_monster(r);
            } else if constexpr (std::is_same_v<T, Trigger>) {
                return text_record(9, r.name);
            } else if constexpr (std::is_same_v<T, ResetBasicStats>) {
                return std::move(Record(10)).finish();
            } else if constexpr (std::is_same_v<T, ObjectVariable>) {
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
            } else if constexpr (std::is_same_v<T, NpcMessage>) {
                return std::move(Record(12).u8(static_cast<unsigned>(r.message_type)).pad(3).u32(r.string_id)).finish();
            } else if constexpr (std::is_same_v<T, TriggerAfterDelay>) {
                if (r.object == QsdObjectType::QuestOwner) {
                    return cannot_write("QsdReward::TriggerAfterDelay");
                }
                VOSK_CHECK(check_qsd_text_length(r.trigger));
                Record out(13);
                out.u8(object_code(r.object)).pad(3).u32(static_cast<std::uint64_t>(r.delay.count()));
                out.text(r.trigger).pad_text_record(18, r.trigger);
                return std::move(out).finish();
            } else if constexpr (std::is_same_v<T, AddSkill>) {
                return std::move(Record(14).u8(1).pad(3).u32(r.id)).finish();
            } else if constexpr (std::is_same_v<T, RemoveSkill>) {
                return std::move(Record(14).u8(0).pad(3).u32(r.id)).finish();
            } else if constexpr (std::is_same_v<T, SetQuestSwitch>) {
                return std::move(Record(15).u16(r.id).u8(r.value).pad(1)).finish();
            } else if constexpr (std::is_same_v<T, ClearSwitchGroup>) {
                return std::move(Record(16).u16(r.group).pad(2)).finish();
            } else if constexpr (std::is_same_v<T, ClearAllSwitches>) {
                return std::move(Record(17)).finish();
            } else if constexpr (std::is_same_v<T, FormatAnnounceMessage>) {
                if (r.variables.size() > 0xFFFF) {
                    return std::unexpected(vosk_core::Error(fmt::format(
                        "Cannot write QsdReward::FormatAnnounceMessage with {} variables", r.variables.size())));
                }
                Record out(18);
                out.u32(r.string_id).u16(r.variables.size());
                for (const auto& [first, second] : r.variables) {
                    out.u16(first).u16(second);
                }
                return std::move(out.pad(2)).finish();
            } else if constexpr (std::is_same_v<T, TriggerForZoneTeam>) {
                VOSK_CHECK(check_qsd_text_length(r.trigger));
                Record out(19);
                out.u16(r.zone).u16(r.team_number).text(r.trigger).pad_text_record(14, r.trigger);
                return std::move(out).finish();
            } else if constexpr (std::is_same_v<T, SetTeamNumber>) {
                return std::move(Record(20).u8(static_cast<unsigned>(r.source)).pad(3)).finish();
            } else if constexpr (std::is_same_v<T, SetRevivePosition>) {
                return std::move(Record(21).i32(to_i32(r.x)).i32(to_i32(r.y))).finish();
            } else if constexpr (std::is_same_v<T, EnableMonsterSpawns>) {
                return std::move(Record(22).u16(r.zone).u8(1).pad(1)).finish();
            } else if constexpr (std::is_same_v<T, DisableMonsterSpawns>) {
                return std::move(Record(22).u16(r.zone).u8(0).pad(1)).finish();
            } else if constexpr (std::is_same_v<T, ToggleMonsterSpawns>) {
                return std::move(Record(22).u16(r.zone).u8(2).pad(1)).finish();
            } else if constexpr (std::is_same_v<T, ClanLevelIncrease>) {
                return std::move(Record(23)).finish();
            } else if constexpr (std::is_same_v<T, ClanMoney>) {
                return clan_value(24, r);
            } else if constexpr (std::is_same_v<T, ClanPoints>) {
                return clan_value(25, r);
            } else if constexpr (std::is_same_v<T, AddClanSkill>) {
                return std::move(Record(26).u16(r.id).u8(1).pad(1)).finish();
            } else if constexpr (std::is_same_v<T, RemoveClanSkill>) {
                return std::move(Record(26).u16(r.id).u8(0).pad(1)).finish();
            } else if constexpr (std::is_same_v<T, ClanPointContribution>) {
                return clan_value(27, r);
            } else if constexpr (std::is_same_v<T, TeleportNearbyClanMembers>) {
                return std::move(Record(28).i32(r.distance).u16(r.zone).pad(2).i32(to_i32(r.x)).i32(to_i32(r.y)))
                    .finish();
            } else if constexpr (std::is_same_v<T, CallLuaFunction>) {
                return text_record(29, r.name);
            } else {
                static_assert(std::is_same_v<T, ResetSkills>);
                return std::move(Record(30)).finish();
            }
        },
        reward);
}

} // namespace vosk_file_readers
