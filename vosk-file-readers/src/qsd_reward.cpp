#include "vosk-file-readers/src/qsd_reward.hpp"
#include "vosk-file-readers/src/count_check.hpp"

#include "vosk-file-readers/src/text_encoding.hpp"

namespace vosk_file_readers {

namespace {

using namespace qsd_reward;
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

// To the record's end, forwards or backwards (a text may run past the end; the caller's size
// check still sees the record as consumed).
ReadResult<void> move_to(VoskFileReader& reader, std::size_t end) {
    if (end > reader.data.size()) {
        return std::unexpected(ReadError{});
    }
    reader.position = end;
    return {};
}

Result<QsdRewardOperator> read_op(VoskFileReader& reader) {
    VOSK_TRY(const std::uint8_t code, reader.read_u8());
    const auto op = reward_operator_from_code(code);
    if (!op) {
        return fail(fmt::format("Invalid QsdRewardOperator {}", code));
    }
    return *op;
}

ReadResult<bool> read_flag(VoskFileReader& reader) {
    VOSK_TRY(const std::uint8_t value, reader.read_u8());
    return value != 0;
}

// A code byte at most `max`, else `message` with the code.
Result<std::uint8_t> read_code(VoskFileReader& reader, std::uint8_t max, std::string_view message) {
    VOSK_TRY(const std::uint8_t code, reader.read_u8());
    if (code > max) {
        return fail(fmt::format("{} {}", message, code));
    }
    return code;
}

Result<void> read_quest_variables(VoskFileReader& reader, std::vector<QsdReward>& out) {
    VOSK_TRY(const std::uint32_t count, read_u32_count(reader, 8));
    for (std::uint32_t i = 0; i < count; ++i) {
        QuestVariable r;
        VOSK_TRY(const std::uint16_t variable_id, reader.read_u16());
        VOSK_TRY(const std::uint16_t type_code, reader.read_u16());
        VOSK_TRY(r.variable_type, qsd_variable_type_from_code(type_code));
        VOSK_TRY(const std::int16_t value, reader.read_i16());
        VOSK_TRY(r.op, read_op(reader));
        VOSK_CHECK(skip(reader, 1));
        r.variable_id = variable_id;
        r.value = value;
        out.emplace_back(r);
    }
    return {};
}

Result<void> read_ability_values(VoskFileReader& reader, std::vector<QsdReward>& out) {
    VOSK_TRY(const std::uint32_t count, read_u32_count(reader, 12));
    for (std::uint32_t i = 0; i < count; ++i) {
        AbilityValue r;
        VOSK_TRY(const std::uint32_t ability_type, reader.read_u32());
        if (ability_type == 0) {
            return fail("Invalid QsdReward::AbilityValue ability_type: 0");
        }
        r.ability_type = ability_type;
        VOSK_TRY(r.value, reader.read_i32());
        VOSK_TRY(r.op, read_op(reader));
        VOSK_CHECK(skip(reader, 3));
        out.emplace_back(r);
    }
    return {};
}

// i32 value; op; 3 pad.
template <class Kind>
Result<QsdReward> read_clan_value(VoskFileReader& reader) {
    Kind r;
    VOSK_TRY(r.value, reader.read_i32());
    VOSK_TRY(r.op, read_op(reader));
    VOSK_CHECK(skip(reader, 3));
    return r;
}

// Kind 19's name: an ordinary string when its length fits the record, else the bytes after the
// length field up to a NUL or the record's end, as lossy UTF-8.
Result<std::string> read_zone_team_name(VoskFileReader& reader, std::size_t end) {
    const std::size_t start = reader.position;
    const std::size_t room = end > start ? end - start : 0;
    if (room < 2) {
        return std::string();
    }
    VOSK_TRY(const std::uint16_t length, reader.read_u16());
    if (length != 0 && length <= room - 2) {
        reader.position = start;
        VOSK_TRY(auto text, reader.read_u16_length_string());
        return text;
    }
    if (end > reader.data.size()) {
        return std::unexpected(Error(ReadError{}));
    }
    const auto bytes = reader.data.subspan(reader.position, end - reader.position);
    std::size_t n = 0;
    while (n < bytes.size() && bytes[n] != 0) {
        ++n;
    }
    return decode_utf8(bytes.first(n));
}

Result<QsdReward> read_single(VoskFileReader& reader, std::uint16_t kind, std::size_t end);
Result<QsdReward> read_single_rest(VoskFileReader& reader, std::uint16_t kind, std::size_t end);

} // namespace

Result<void> read_qsd_reward(VoskFileReader& reader, std::uint16_t kind, std::size_t record_end,
                             std::vector<QsdReward>& out) {
    switch (kind) {
    case 2:
    case 4:
        return read_quest_variables(reader, out);
    case 3:
        return read_ability_values(reader, out);
    default: {
        VOSK_TRY(auto reward, read_single(reader, kind, record_end));
        out.push_back(std::move(reward));
        return {};
    }
    }
}

namespace {

Result<QsdReward> read_single(VoskFileReader& reader, std::uint16_t kind, std::size_t end) {
    switch (kind) {
    case 0: {
        VOSK_TRY(const std::uint32_t id, reader.read_u32());
        VOSK_TRY(const std::uint8_t action, read_code(reader, 4, "Invalid QsdReward::Quest action"));
        VOSK_CHECK(skip(reader, 3));
        switch (action) {
        case 0:
            return RemoveSelectedQuest{};
        case 1:
            return AddQuest{id};
        case 2:
            return ChangeSelectedQuest{id, true};
        case 3:
            return ChangeSelectedQuest{id, false};
        default:
            return qsd_reward::SelectQuest{id};
        }
    }
    case 1: {
        VOSK_TRY(const std::uint32_t code, reader.read_u32());
        const auto item = qsd_item_from_code(code);
        if (!item) {
            return fail(fmt::format("Invalid QsdReward::AddItem item_sn {}", code));
        }
        VOSK_TRY(const bool add, read_flag(reader));
        VOSK_CHECK(skip(reader, 1));
        VOSK_TRY(const std::uint16_t quantity, reader.read_u16());
        VOSK_CHECK(skip(reader, 4));
        if (add) {
            return AddItem{*item, quantity};
        }
        return RemoveItem{*item, quantity};
    }
    case 5: {
        VOSK_TRY(const std::uint8_t type, read_code(reader, 2, "Invalid QsdReward::CalculatedReward reward_type"));
        VOSK_TRY(const std::uint8_t equation, reader.read_u8());
        VOSK_CHECK(skip(reader, 2));
        VOSK_TRY(const std::int32_t value, reader.read_i32());
        VOSK_TRY(const std::uint32_t code, reader.read_u32());
        VOSK_CHECK(skip(reader, 2));
        VOSK_TRY(const std::uint16_t gem, reader.read_u16());
        if (type == 0) {
            return CalculatedExperiencePoints{equation, value};
        }
        if (type == 1) {
            return CalculatedMoney{equation, value};
        }
        const auto item = qsd_item_from_code(code);
        if (!item) {
            return fail("Invalid QsdReward::CalculatedReward item: 0");
        }
        return CalculatedItem{equation, value, *item, gem == 0 ? std::nullopt : std::optional<std::size_t>(gem)};
    }
    case 6: {
        VOSK_TRY(const std::uint32_t health, reader.read_u32());
        VOSK_TRY(const std::uint32_t mana, reader.read_u32());
        VOSK_CHECK(skip(reader, 4));
        return SetHealthManaPercent{static_cast<std::uint8_t>(health), static_cast<std::uint8_t>(mana)};
    }
    case 7: {
        VOSK_TRY(const std::uint32_t zone, reader.read_u32());
        VOSK_TRY(const std::uint32_t x, reader.read_u32());
        VOSK_TRY(const std::uint32_t y, reader.read_u32());
        VOSK_CHECK(skip(reader, 4));
        return Teleport{zone, x, y};
    }
    case 8: {
        SpawnMonster r;
        VOSK_TRY(const std::uint32_t npc, reader.read_u32());
        VOSK_TRY(const std::uint32_t count, reader.read_u32());
        VOSK_TRY(const std::uint8_t location, read_code(reader, 3, "Invalid QsdReward::SpawnMonster location"));
        VOSK_CHECK(skip(reader, 3));
        VOSK_TRY(const std::uint32_t zone, reader.read_u32());
        VOSK_TRY(const std::int32_t x, reader.read_i32());
        VOSK_TRY(const std::int32_t y, reader.read_i32());
        VOSK_TRY(r.distance, reader.read_i32());
        VOSK_TRY(const std::uint32_t team, reader.read_u32());
        r.npc = npc;
        r.count = count;
        r.team_number = team;
        using L = QsdSpawnMonsterLocation;
        switch (location) {
        case 0:
            r.location = {L::QuestOwner{}};
            break;
        case 1:
            r.location = {L::SelectedNpc{}};
            break;
        case 2:
            r.location = {L::SelectedEvent{}};
            break;
        default:
            r.location = {L::Position{zone, static_cast<float>(x), static_cast<float>(y)}};
            break;
        }
        return r;
    }
    case 9: {
        VOSK_TRY(auto name, reader.read_u16_length_string());
        VOSK_CHECK(move_to(reader, end));
        return Trigger{std::move(name)};
    }
    case 10:
        return ResetBasicStats{};
    case 11: {
        ObjectVariable r;
        VOSK_TRY(const std::uint8_t object, read_code(reader, 1, "Invalid QsdReward::ObjectVariable object"));
        VOSK_CHECK(skip(reader, 1));
        VOSK_TRY(const std::uint16_t variable_id, reader.read_u16());
        VOSK_TRY(r.value, reader.read_i32());
        VOSK_TRY(r.op, read_op(reader));
        VOSK_CHECK(skip(reader, 3));
        r.object = static_cast<QsdObjectType>(object);
        r.variable_id = variable_id;
        return r;
    }
    case 12: {
        VOSK_TRY(const std::uint8_t type, read_code(reader, 2, "Invalid QsdReward::NpcMessage message_type"));
        VOSK_CHECK(skip(reader, 3));
        VOSK_TRY(const std::uint32_t string_id, reader.read_u32());
        return NpcMessage{static_cast<QsdNpcMessageType>(type), string_id};
    }
    case 13: {
        VOSK_TRY(const std::uint8_t object, read_code(reader, 1, "Invalid QsdReward::TriggerAfterDelay object"));
        VOSK_CHECK(skip(reader, 3));
        VOSK_TRY(const std::uint32_t delay, reader.read_u32());
        VOSK_TRY(auto trigger, reader.read_u16_length_string());
        VOSK_CHECK(move_to(reader, end));
        return TriggerAfterDelay{static_cast<QsdObjectType>(object), std::chrono::seconds(delay), std::move(trigger)};
    }
    case 14: {
        VOSK_TRY(const bool add, read_flag(reader));
        VOSK_CHECK(skip(reader, 3));
        VOSK_TRY(const std::uint32_t id, reader.read_u32());
        if (add) {
            return AddSkill{id};
        }
        return RemoveSkill{id};
    }
    default:
        return read_single_rest(reader, kind, end);
    }
}

Result<QsdReward> read_single_rest(VoskFileReader& reader, std::uint16_t kind, std::size_t end) {
    switch (kind) {
    case 15: {
        VOSK_TRY(const std::uint16_t id, reader.read_u16());
        VOSK_TRY(const bool value, read_flag(reader));
        VOSK_CHECK(skip(reader, 1));
        return SetQuestSwitch{id, value};
    }
    case 16: {
        VOSK_TRY(const std::uint16_t group, reader.read_u16());
        VOSK_CHECK(skip(reader, 2));
        return ClearSwitchGroup{group};
    }
    case 17:
        return ClearAllSwitches{};
    case 18: {
        FormatAnnounceMessage r;
        VOSK_TRY(const std::uint32_t string_id, reader.read_u32());
        VOSK_TRY(const std::uint16_t count, reader.read_u16());
        if (count > reader.remaining() / 4) {
            return std::unexpected(Error(ReadError{}));
        }
        r.string_id = string_id;
        r.variables.reserve(count);
        for (std::uint16_t i = 0; i < count; ++i) {
            VOSK_TRY(const std::uint16_t first, reader.read_u16());
            VOSK_TRY(const std::uint16_t second, reader.read_u16());
            r.variables.emplace_back(first, second);
        }
        VOSK_CHECK(skip(reader, 2));
        return r;
    }
    case 19: {
        TriggerForZoneTeam r;
        VOSK_TRY(const std::uint16_t zone, reader.read_u16());
        VOSK_TRY(const std::uint16_t team, reader.read_u16());
        VOSK_TRY(r.trigger, read_zone_team_name(reader, end));
        VOSK_CHECK(move_to(reader, end));
        r.zone = zone;
        r.team_number = team;
        return r;
    }
    case 20: {
        VOSK_TRY(const std::uint8_t source, read_code(reader, 2, "Invalid QsdReward::SetTeamNumber source"));
        VOSK_CHECK(skip(reader, 3));
        return SetTeamNumber{static_cast<QsdTeamNumberSource>(source)};
    }
    case 21: {
        VOSK_TRY(const std::int32_t x, reader.read_i32());
        VOSK_TRY(const std::int32_t y, reader.read_i32());
        return SetRevivePosition{static_cast<float>(x), static_cast<float>(y)};
    }
    case 22: {
        VOSK_TRY(const std::uint16_t zone, reader.read_u16());
        VOSK_TRY(const std::uint8_t state, read_code(reader, 2, "Invalid QsdReward SetMonsterSpawnState state"));
        VOSK_CHECK(skip(reader, 1));
        if (state == 0) {
            return DisableMonsterSpawns{zone};
        }
        if (state == 1) {
            return EnableMonsterSpawns{zone};
        }
        return ToggleMonsterSpawns{zone};
    }
    case 23:
        return ClanLevelIncrease{};
    case 24:
        return read_clan_value<qsd_reward::ClanMoney>(reader);
    case 25:
        return read_clan_value<qsd_reward::ClanPoints>(reader);
    case 26: {
        VOSK_TRY(const std::uint16_t id, reader.read_u16());
        VOSK_TRY(const bool add, read_flag(reader));
        VOSK_CHECK(skip(reader, 1));
        if (add) {
            return AddClanSkill{id};
        }
        return RemoveClanSkill{id};
    }
    case 27:
        return read_clan_value<qsd_reward::ClanPointContribution>(reader);
    case 28: {
        TeleportNearbyClanMembers r;
        VOSK_TRY(r.distance, reader.read_i32());
        VOSK_TRY(const std::uint16_t zone, reader.read_u16());
        VOSK_CHECK(skip(reader, 2));
        VOSK_TRY(const std::int32_t x, reader.read_i32());
        VOSK_TRY(const std::int32_t y, reader.read_i32());
        r.zone = zone;
        r.x = static_cast<float>(x);
        r.y = static_cast<float>(y);
        return r;
    }
    case 29: {
        VOSK_TRY(auto name, reader.read_u16_length_string());
        VOSK_CHECK(move_to(reader, end));
        return CallLuaFunction{std::move(name)};
    }
    default: // 30
        return ResetSkills{};
    }
}

} // namespace

} // namespace vosk_file_readers
