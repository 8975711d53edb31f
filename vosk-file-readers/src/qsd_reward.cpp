/*
 * Decodes the payload of one quest reward record and appends the result to the caller's list. The
 * entry function at the end picks a reader from a table by the record's kind, and that reader
 * takes its fields in stored order, padding included, so the reader's position is the state that
 * ties the steps together. Kinds that end in a text also get the record's end and jump to it
 * afterwards. A code out of range or a failed read returns at once, and a kind that stores a
 * single reward appends it after its reader has succeeded.
 */
#include "vosk-file-readers/src/qsd_reward.hpp"

#include "vosk-file-readers/src/qsd_record_reading.hpp"
#include "vosk-file-readers/src/text_encoding.hpp"

namespace vosk_file_readers {

namespace {

using namespace qsd_reward;
using namespace qsd_records;
using vosk_core::Error;
using vosk_core::Result;

// To the record's end, forwards or backwards (a text may run past the end; the caller's size
// check still sees the record as consumed).
ReadResult<void> move_to(VoskFileReader& reader, std::size_t end) {
    // An end equal to the data size is accepted, since the last record may finish exactly there.
    if (end > reader.data.size()) {
        return std::unexpected(ReadError{});
    }
    reader.position = end;
    return {};
}

// Fixes the converter and the name used in the error, so that the list readers can take this
// function as their `read_op` argument.
Result<QsdRewardOperator> read_op(VoskFileReader& reader) {
    return read_operator(reader, reward_operator_from_code, "QsdRewardOperator");
}

// A code byte at most `max`, else `message` with the code.
Result<std::uint8_t> read_code(VoskFileReader& reader, std::uint8_t max, std::string_view message) {
    // The limit is inclusive: with a max of 4, byte 4 passes and byte 5 fails with the message
    // followed by 5. Callers depend on this check when they cast the code to an enum or let the
    // last branch of a choice stand for the highest code.
    VOSK_TRY(const std::uint8_t code, reader.read_u8());
    if (code > max) {
        return fail(fmt::format("{} {}", message, code));
    }
    return code;
}

// i32 value; op; 3 pad.
template <class Kind>
Result<QsdReward> read_clan_value(VoskFileReader& reader) {
    Kind r;
    VOSK_TRY(r.value, reader.read_i32());
    VOSK_TRY(r.op, read_op(reader));
    VOSK_CHECK(reader.skip(3));
    return r;
}

// Kind 19's name: an ordinary string when its length fits the record, else the bytes after the
// length field up to a NUL or the record's end, as lossy UTF-8.
Result<std::string> read_zone_team_name(VoskFileReader& reader, std::size_t end) {
    // The start is kept because the length is read twice: once here to judge it, and again by the
    // string reader after a rewind. With 28 bytes from start to end, lengths 1 to 26 take the
    // ordinary path, while 0 or 27 and up fall through to the scan for a NUL.
    const std::size_t start = reader.position;
    const std::size_t room = end > start ? end - start : 0;
    // There is no room for a length field, so the name is empty and nothing is read. This also
    // keeps `room - 2` below from wrapping around.
    if (room < 2) {
        return std::string();
    }
    VOSK_TRY(const std::uint16_t length, reader.read_u16());
    if (length != 0 && length <= room - 2) {
        reader.position = start;
        VOSK_TRY(auto text, reader.read_u16_length_string());
        return text;
    }
    // The scan takes its bytes straight from the data, without the reader's own checks, so the end
    // has to be tested first. The room test above already ensures that the end is not before the
    // position.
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

// The id comes before the action that decides its use, so it is read for every action and dropped
// for action 0. Actions 2 and 3 build the same reward and differ in its flag. After the range
// check the default branch can be action 4 alone.
Result<QsdReward> read_quest(VoskFileReader& reader) {
    VOSK_TRY(const std::uint32_t id, reader.read_u32());
    VOSK_TRY(const std::uint8_t action, read_code(reader, 4, "Invalid QsdReward::Quest action"));
    VOSK_CHECK(reader.skip(3));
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

// Adding and removing share one 12-byte layout: u32 item code, flag, 1 pad, u16 quantity, 4
// ignored bytes. The item code is checked before the flag is known, so a bad code in a removal is
// also reported as AddItem.
Result<QsdReward> read_add_or_remove_item(VoskFileReader& reader) {
    VOSK_TRY(const std::uint32_t code, reader.read_u32());
    const auto item = qsd_item_from_code(code);
    if (!item) {
        return fail(fmt::format("Invalid QsdReward::AddItem item_sn {}", code));
    }
    VOSK_TRY(const bool add, read_flag(reader));
    VOSK_CHECK(reader.skip(1));
    VOSK_TRY(const std::uint16_t quantity, reader.read_u16());
    VOSK_CHECK(reader.skip(4));
    if (add) {
        return AddItem{*item, quantity};
    }
    return RemoveItem{*item, quantity};
}

// The three types share a 16-byte layout, so all fields are consumed before the type is looked at.
// Returning early for experience or money would leave the reader in the middle of the record.
Result<QsdReward> read_calculated_reward(VoskFileReader& reader) {
    VOSK_TRY(const std::uint8_t type, read_code(reader, 2, "Invalid QsdReward::CalculatedReward reward_type"));
    VOSK_TRY(const std::uint8_t equation, reader.read_u8());
    VOSK_CHECK(reader.skip(2));
    VOSK_TRY(const std::int32_t value, reader.read_i32());
    VOSK_TRY(const std::uint32_t code, reader.read_u32());
    VOSK_CHECK(reader.skip(2));
    VOSK_TRY(const std::uint16_t gem, reader.read_u16());
    if (type == 0) {
        return CalculatedExperiencePoints{equation, value};
    }
    if (type == 1) {
        return CalculatedMoney{equation, value};
    }
    // The item code matters for type 2 alone, so it is converted here and a bad code in the other
    // types is ignored.
    const auto item = qsd_item_from_code(code);
    if (!item) {
        return fail("Invalid QsdReward::CalculatedReward item: 0");
    }
    // A stored gem of 0 means no gem and becomes an empty optional.
    return CalculatedItem{equation, value, *item, gem == 0 ? std::nullopt : std::optional<std::size_t>(gem)};
}

// Each percentage is stored as a u32 and kept as its low byte; 4 ignored bytes follow.
Result<QsdReward> read_set_health_mana_percent(VoskFileReader& reader) {
    VOSK_TRY(const std::uint32_t health, reader.read_u32());
    VOSK_TRY(const std::uint32_t mana, reader.read_u32());
    VOSK_CHECK(reader.skip(4));
    return SetHealthManaPercent{static_cast<std::uint8_t>(health), static_cast<std::uint8_t>(mana)};
}

// The coordinates are read as unsigned here, unlike the signed ones of the monster spawn and
// revive position records.
Result<QsdReward> read_teleport(VoskFileReader& reader) {
    VOSK_TRY(const std::uint32_t zone, reader.read_u32());
    VOSK_TRY(const std::uint32_t x, reader.read_u32());
    VOSK_TRY(const std::uint32_t y, reader.read_u32());
    VOSK_CHECK(reader.skip(4));
    return Teleport{zone, x, y};
}

// The record has 32 bytes whatever the location code. Zone, x and y sit in the middle, so they are
// read even for codes 0 to 2, which drop them; code 3 builds a position from them.
Result<QsdReward> read_spawn_monster(VoskFileReader& reader) {
    SpawnMonster r;
    VOSK_TRY(const std::uint32_t npc, reader.read_u32());
    VOSK_TRY(const std::uint32_t count, reader.read_u32());
    VOSK_TRY(const std::uint8_t location, read_code(reader, 3, "Invalid QsdReward::SpawnMonster location"));
    VOSK_CHECK(reader.skip(3));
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

// A kind that holds only a name, running to the record's end.
template <class Kind>
Result<QsdReward> read_named(VoskFileReader& reader, std::size_t end) {
    VOSK_TRY(auto name, reader.read_u16_length_string());
    // The string's length does not cover the zero bytes that pad the record, so the reader is
    // moved to the end explicitly.
    VOSK_CHECK(move_to(reader, end));
    return Kind{std::move(name)};
}

Result<QsdReward> read_object_variable(VoskFileReader& reader) {
    ObjectVariable r;
    VOSK_TRY(const std::uint8_t object, read_code(reader, 1, "Invalid QsdReward::ObjectVariable object"));
    VOSK_CHECK(reader.skip(1));
    VOSK_TRY(const std::uint16_t variable_id, reader.read_u16());
    VOSK_TRY(r.value, reader.read_i32());
    VOSK_TRY(r.op, read_op(reader));
    VOSK_CHECK(reader.skip(3));
    // The stored code is the enum's numeric value, and the writer's `object_code` makes the same
    // cast in reverse. Renumbering the enumerators would therefore change the file format.
    r.object = static_cast<QsdObjectType>(object);
    r.variable_id = variable_id;
    return r;
}

Result<QsdReward> read_npc_message(VoskFileReader& reader) {
    VOSK_TRY(const std::uint8_t type, read_code(reader, 2, "Invalid QsdReward::NpcMessage message_type"));
    VOSK_CHECK(reader.skip(3));
    VOSK_TRY(const std::uint32_t string_id, reader.read_u32());
    return NpcMessage{static_cast<QsdNpcMessageType>(type), string_id};
}

Result<QsdReward> read_trigger_after_delay(VoskFileReader& reader, std::size_t end) {
    VOSK_TRY(const std::uint8_t object, read_code(reader, 1, "Invalid QsdReward::TriggerAfterDelay object"));
    VOSK_CHECK(reader.skip(3));
    VOSK_TRY(const std::uint32_t delay, reader.read_u32());
    VOSK_TRY(auto trigger, reader.read_u16_length_string());
    VOSK_CHECK(move_to(reader, end));
    // The delay is stored in whole seconds.
    return TriggerAfterDelay{static_cast<QsdObjectType>(object), std::chrono::seconds(delay), std::move(trigger)};
}

// Here the flag comes first and the id is a u32; the clan skill record has a u16 id first and then
// the flag.
Result<QsdReward> read_add_or_remove_skill(VoskFileReader& reader) {
    VOSK_TRY(const bool add, read_flag(reader));
    VOSK_CHECK(reader.skip(3));
    VOSK_TRY(const std::uint32_t id, reader.read_u32());
    if (add) {
        return AddSkill{id};
    }
    return RemoveSkill{id};
}

Result<QsdReward> read_clear_switch_group(VoskFileReader& reader) {
    VOSK_TRY(const std::uint16_t group, reader.read_u16());
    VOSK_CHECK(reader.skip(2));
    return ClearSwitchGroup{group};
}

Result<QsdReward> read_format_announce_message(VoskFileReader& reader) {
    FormatAnnounceMessage r;
    VOSK_TRY(const std::uint32_t string_id, reader.read_u32());
    VOSK_TRY(const std::uint16_t count, reader.read_u16());
    // Each pair takes 4 bytes, so a count the remaining data cannot hold is refused before memory
    // is reserved for it. With 10 bytes left, a count of 2 passes and 3 fails.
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
    // These 2 bytes bring the payload to 8 + 4 × count, a multiple of 4.
    VOSK_CHECK(reader.skip(2));
    return r;
}

Result<QsdReward> read_trigger_for_zone_team(VoskFileReader& reader, std::size_t end) {
    TriggerForZoneTeam r;
    VOSK_TRY(const std::uint16_t zone, reader.read_u16());
    VOSK_TRY(const std::uint16_t team, reader.read_u16());
    VOSK_TRY(r.trigger, read_zone_team_name(reader, end));
    // The name reader can stop at the start, after the length field or after the text, so this
    // move gives all of its paths the same final position.
    VOSK_CHECK(move_to(reader, end));
    r.zone = zone;
    r.team_number = team;
    return r;
}

Result<QsdReward> read_set_team_number(VoskFileReader& reader) {
    VOSK_TRY(const std::uint8_t source, read_code(reader, 2, "Invalid QsdReward::SetTeamNumber source"));
    VOSK_CHECK(reader.skip(3));
    return SetTeamNumber{static_cast<QsdTeamNumberSource>(source)};
}

Result<QsdReward> read_set_revive_position(VoskFileReader& reader) {
    VOSK_TRY(const std::int32_t x, reader.read_i32());
    VOSK_TRY(const std::int32_t y, reader.read_i32());
    // Coordinates are stored as i32 and held as float, which is exact for whole numbers up to
    // 16,777,216 in size.
    return SetRevivePosition{static_cast<float>(x), static_cast<float>(y)};
}

Result<QsdReward> read_set_monster_spawn_state(VoskFileReader& reader) {
    VOSK_TRY(const std::uint16_t zone, reader.read_u16());
    VOSK_TRY(const std::uint8_t state, read_code(reader, 2, "Invalid QsdReward SetMonsterSpawnState state"));
    VOSK_CHECK(reader.skip(1));
    if (state == 0) {
        return DisableMonsterSpawns{zone};
    }
    if (state == 1) {
        return EnableMonsterSpawns{zone};
    }
    // The range check leaves 2 as the last possible state.
    return ToggleMonsterSpawns{zone};
}

Result<QsdReward> read_add_or_remove_clan_skill(VoskFileReader& reader) {
    VOSK_TRY(const std::uint16_t id, reader.read_u16());
    VOSK_TRY(const bool add, read_flag(reader));
    VOSK_CHECK(reader.skip(1));
    if (add) {
        return AddClanSkill{id};
    }
    return RemoveClanSkill{id};
}

// The 2 skipped bytes after the u16 zone keep the coordinates on a 4-byte boundary within the
// 16-byte payload.
Result<QsdReward> read_teleport_nearby_clan_members(VoskFileReader& reader) {
    TeleportNearbyClanMembers r;
    VOSK_TRY(r.distance, reader.read_i32());
    VOSK_TRY(const std::uint16_t zone, reader.read_u16());
    VOSK_CHECK(reader.skip(2));
    VOSK_TRY(const std::int32_t x, reader.read_i32());
    VOSK_TRY(const std::int32_t y, reader.read_i32());
    r.zone = zone;
    r.x = static_cast<float>(x);
    r.y = static_cast<float>(y);
    return r;
}

// Reads nothing, as the kind itself is the whole message. The unused reader parameter gives it the
// signature that `one` calls.
template <class Kind>
Result<QsdReward> no_payload(VoskFileReader&) {
    return Kind{};
}

using Out = std::vector<QsdReward>;

// Serves kinds 2 and 4, which yield the same reward type, so the result does not tell which kind
// was read. The stored count sets the length, so the record's end is not needed, and one record
// can append several rewards.
Result<void> read_quest_variable_list(VoskFileReader& reader, std::size_t, Out& out) {
    return read_quest_variables<QuestVariable>(reader, out, read_op);
}
// The family name becomes the prefix of the error for an ability type of 0.
Result<void> read_ability_value_list(VoskFileReader& reader, std::size_t, Out& out) {
    return read_ability_values<AbilityValue>(reader, out, read_op, "QsdReward");
}

// The reader of each reward kind, 0 to 30.
constexpr std::array<KindReader<QsdReward>, 31> kind_readers = {
    one<QsdReward, read_quest>,                                         // 0
    one<QsdReward, read_add_or_remove_item>,                            // 1
    read_quest_variable_list,                                           // 2
    read_ability_value_list,                                            // 3
    read_quest_variable_list,                                           // 4
    one<QsdReward, read_calculated_reward>,                             // 5
    one<QsdReward, read_set_health_mana_percent>,                       // 6
    one<QsdReward, read_teleport>,                                      // 7
    one<QsdReward, read_spawn_monster>,                                 // 8
    one_to_end<QsdReward, read_named<Trigger>>,                         // 9
    one<QsdReward, no_payload<ResetBasicStats>>,                        // 10
    one<QsdReward, read_object_variable>,                               // 11
    one<QsdReward, read_npc_message>,                                   // 12
    one_to_end<QsdReward, read_trigger_after_delay>,                    // 13
    one<QsdReward, read_add_or_remove_skill>,                           // 14
    one<QsdReward, read_switch<SetQuestSwitch>>,                        // 15
    one<QsdReward, read_clear_switch_group>,                            // 16
    one<QsdReward, no_payload<ClearAllSwitches>>,                       // 17
    one<QsdReward, read_format_announce_message>,                       // 18
    one_to_end<QsdReward, read_trigger_for_zone_team>,                  // 19
    one<QsdReward, read_set_team_number>,                               // 20
    one<QsdReward, read_set_revive_position>,                           // 21
    one<QsdReward, read_set_monster_spawn_state>,                       // 22
    one<QsdReward, no_payload<ClanLevelIncrease>>,                      // 23
    one<QsdReward, read_clan_value<qsd_reward::ClanMoney>>,             // 24
    one<QsdReward, read_clan_value<qsd_reward::ClanPoints>>,            // 25
    one<QsdReward, read_add_or_remove_clan_skill>,                      // 26
    one<QsdReward, read_clan_value<qsd_reward::ClanPointContribution>>, // 27
    one<QsdReward, read_teleport_nearby_clan_members>,                  // 28
    one_to_end<QsdReward, read_named<CallLuaFunction>>,                 // 29
    one<QsdReward, no_payload<ResetSkills>>,                            // 30
};

} // namespace

// The kind indexes the table directly, so it must be from 0 to 30 on entry. `record_end` is a
// position in the reader's whole data, not a length, because text kinds assign it to the reader's
// position. Other kinds stop right after their last field or pad, wherever the record ends.
Result<void> read_qsd_reward(VoskFileReader& reader, std::uint16_t kind, std::size_t record_end,
                             std::vector<QsdReward>& out) {
    return kind_readers[kind](reader, record_end, out);
}

} // namespace vosk_file_readers
