/*
 * Each reward is a plain struct whose fields start at zero or empty and compare member by member,
 * and a QsdReward holds exactly one of them. read_qsd_reward appends the rewards of one payload to
 * a list, and encode_qsd_reward turns one reward into a whole record. The structs do not match
 * record kinds one for one: several share a kind and are told apart by a byte in the payload, so
 * the place in the variant is not the record kind (AddItem is alternative 4 but record kind 1). A
 * new field belongs in its struct and in its debug line at the end; a new struct also goes into
 * the variant.
 */
#pragma once

// The rewards of a quest trigger: 40 kinds in declaration order, decoded from the payloads of
// reward records. The field named `op` is the record's assignment operator.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "vosk-core/src/debug_format.hpp"
#include "vosk-core/src/expected.hpp"
#include "vosk-file-readers/src/qsd_operators.hpp"
#include "vosk-file-readers/src/qsd_types.hpp"
#include "vosk-file-readers/src/reader.hpp"

namespace vosk_file_readers {

namespace qsd_reward {

// Has no id to carry: the record still has the id field, written as 0 with action 0. Any two of
// these compare equal.
struct RemoveSelectedQuest {
    friend bool operator==(const RemoveSelectedQuest&, const RemoveSelectedQuest&) = default;
};

// Shares record kind 0 with the other three selected-quest structs; the action byte after the id,
// 1 here, sets it apart.
struct AddQuest {
    std::size_t id{};
    friend bool operator==(const AddQuest&, const AddQuest&) = default;
};

struct ChangeSelectedQuest {
    std::size_t id{};
    // Has no byte of its own in the record. It picks the action code instead: true is written as
    // 2, false as 3.
    bool keep_data{};
    friend bool operator==(const ChangeSelectedQuest&, const ChangeSelectedQuest&) = default;
};

// Differs from an AddQuest of the same id only in the action byte, which is 4.
struct SelectQuest {
    std::size_t id{};
    friend bool operator==(const SelectQuest&, const SelectQuest&) = default;
};

// Has the same fields as RemoveItem and shares record kind 1 with it; the direction is in the type
// here and in a flag byte in the record.
struct AddItem {
    QsdItem item{};
    // The record gives this 16 bits, so the range that can be written is 0 to 65535.
    std::size_t quantity{};
    friend bool operator==(const AddItem&, const AddItem&) = default;
};

// Being a type of its own keeps `quantity` a plain unsigned amount: a removal of 3 holds 3, not a
// negative number.
struct RemoveItem {
    QsdItem item{};
    std::size_t quantity{};
    friend bool operator==(const RemoveItem&, const RemoveItem&) = default;
};

struct QuestVariable {
    QsdVariableType variable_type{};
    // Meaningful only together with `variable_type`, which is written beside it; the id takes 16
    // bits in the record.
    std::size_t variable_id{};
    QsdRewardOperator op{};
    // Signed and 32 bits wide here, while the record field is 16 bits wide.
    std::int32_t value{};
    friend bool operator==(const QuestVariable&, const QuestVariable&) = default;
};

// Unlike a quest variable, `value` keeps its full 32 bits in the record. The ability type is a raw
// number here, not an enum, so an unknown one can be held and written back.
struct AbilityValue {
    std::size_t ability_type{};
    QsdRewardOperator op{};
    std::int32_t value{};
    friend bool operator==(const AbilityValue&, const AbilityValue&) = default;
};

// Shares record kind 5 with CalculatedMoney and CalculatedItem. This one writes type byte 0 and
// fills the item and gem fields with zeros.
struct CalculatedExperiencePoints {
    // Written as a single byte, so the range is 0 to 255; the same holds for the other two
    // calculated rewards.
    std::size_t equation{};
    std::int32_t value{};
    friend bool operator==(const CalculatedExperiencePoints&, const CalculatedExperiencePoints&) = default;
};

// Has the same fields as CalculatedExperiencePoints but stays a separate type, because the type
// alone selects type byte 1 in the record.
struct CalculatedMoney {
    std::size_t equation{};
    std::int32_t value{};
    friend bool operator==(const CalculatedMoney&, const CalculatedMoney&) = default;
};

// The only calculated reward that uses the item and gem fields of the shared record.
struct CalculatedItem {
    std::size_t equation{};
    std::int32_t value{};
    QsdItem item{};
    // An absent gem is written as 0. A gem of 0 therefore gives the same bytes as no gem, although
    // the two compare unequal here.
    std::optional<std::size_t> gem{};
    friend bool operator==(const CalculatedItem&, const CalculatedItem&) = default;
};

// Each percentage is held in 8 bits and widened to 32 bits in the record. The type allows 0 to
// 255; nothing here limits it to 100.
struct SetHealthManaPercent {
    std::uint8_t health_percent{};
    std::uint8_t mana_percent{};
    friend bool operator==(const SetHealthManaPercent&, const SetHealthManaPercent&) = default;
};

struct Teleport {
    std::size_t zone{};
    // The coordinates are unsigned integers and go into the record as they are, unlike the float
    // positions of SetRevivePosition and TeleportNearbyClanMembers.
    std::uint32_t x{};
    std::uint32_t y{};
    friend bool operator==(const Teleport&, const Teleport&) = default;
};

struct SpawnMonster {
    std::size_t npc{};
    std::size_t count{};
    // Wraps a variant whose alternative index goes into the record, so the order of its
    // alternatives is part of the file format. Only its Position alternative supplies coordinates
    // to write.
    QsdSpawnMonsterLocation location{};
    // Signed in the record as well, while `npc`, `count` and `team_number` are written as unsigned
    // 32-bit fields.
    std::int32_t distance{};
    std::size_t team_number{};
    friend bool operator==(const SpawnMonster&, const SpawnMonster&) = default;
};

struct Trigger {
    // The text is preceded by a 16-bit length in the record, so its size is checked before
    // anything is written.
    std::string name{};
    friend bool operator==(const Trigger&, const Trigger&) = default;
};

// The record kind says everything; the payload is empty.
struct ResetBasicStats {
    friend bool operator==(const ResetBasicStats&, const ResetBasicStats&) = default;
};

struct ObjectVariable {
    // QuestOwner can be held here but has no code in this record, so encoding it fails.
    // TriggerAfterDelay follows the same rule.
    QsdObjectType object{};
    std::size_t variable_id{};
    QsdRewardOperator op{};
    std::int32_t value{};
    friend bool operator==(const ObjectVariable&, const ObjectVariable&) = default;
};

struct NpcMessage {
    // Takes one byte in the record, followed by three bytes of padding that put the string id on a
    // four-byte boundary.
    QsdNpcMessageType message_type{};
    std::size_t string_id{};
    friend bool operator==(const NpcMessage&, const NpcMessage&) = default;
};

struct TriggerAfterDelay {
    QsdObjectType object{};
    // Whole seconds, and the record stores that count unscaled in 32 bits: a delay of two minutes
    // is written as 120.
    std::chrono::seconds delay{};
    std::string trigger{};
    friend bool operator==(const TriggerAfterDelay&, const TriggerAfterDelay&) = default;
};

// Shares record kind 14 with RemoveSkill; a leading byte of 1 means add and 0 means remove.
struct AddSkill {
    std::size_t id{};
    friend bool operator==(const AddSkill&, const AddSkill&) = default;
};

struct RemoveSkill {
    std::size_t id{};
    friend bool operator==(const RemoveSkill&, const RemoveSkill&) = default;
};

struct SetQuestSwitch {
    std::size_t id{};
    // Setting and clearing one switch are the same reward with a different flag, written as 1 or
    // 0, whereas skills use two types.
    bool value{};
    friend bool operator==(const SetQuestSwitch&, const SetQuestSwitch&) = default;
};

// Clears by group number and has its own record kind, 16; the number takes 16 bits there.
struct ClearSwitchGroup {
    std::size_t group{};
    friend bool operator==(const ClearSwitchGroup&, const ClearSwitchGroup&) = default;
};

// Needs no group, and is a record kind of its own (17) rather than a special group value.
struct ClearAllSwitches {
    friend bool operator==(const ClearAllSwitches&, const ClearAllSwitches&) = default;
};

struct FormatAnnounceMessage {
    std::size_t string_id{};
    // Written in list order, so the order counts both for equality and in the file. At most 65535
    // pairs can be written, since their count takes 16 bits, and so does each half of a pair.
    std::vector<std::pair<std::size_t, std::size_t>> variables{};
    friend bool operator==(const FormatAnnounceMessage&, const FormatAnnounceMessage&) = default;
};

// The zone and the team number take 16 bits each in the record, ahead of the text.
struct TriggerForZoneTeam {
    std::size_t zone{};
    std::size_t team_number{};
    std::string trigger{};
    friend bool operator==(const TriggerForZoneTeam&, const TriggerForZoneTeam&) = default;
};

struct SetTeamNumber {
    // Holds where the number comes from, not the number itself; the enum value is written as one
    // byte.
    QsdTeamNumberSource source{};
    friend bool operator==(const SetTeamNumber&, const SetTeamNumber&) = default;
};

// The floats are converted to 32-bit integers when written, so a fraction does not survive a round
// trip. Equality is that of float: a NaN coordinate makes a reward unequal even to itself.
struct SetRevivePosition {
    float x{};
    float y{};
    friend bool operator==(const SetRevivePosition&, const SetRevivePosition&) = default;
};

// Shares record kind 22 with the disable and toggle rewards; the byte after the zone is 1 here.
struct EnableMonsterSpawns {
    std::size_t zone{};
    friend bool operator==(const EnableMonsterSpawns&, const EnableMonsterSpawns&) = default;
};

// Mode byte 0 of record kind 22.
struct DisableMonsterSpawns {
    std::size_t zone{};
    friend bool operator==(const DisableMonsterSpawns&, const DisableMonsterSpawns&) = default;
};

// Mode byte 2 of record kind 22, which is why that byte cannot be treated as a plain bool.
struct ToggleMonsterSpawns {
    std::size_t zone{};
    friend bool operator==(const ToggleMonsterSpawns&, const ToggleMonsterSpawns&) = default;
};

struct ClanLevelIncrease {
    friend bool operator==(const ClanLevelIncrease&, const ClanLevelIncrease&) = default;
};

// ClanMoney, ClanPoints and ClanPointContribution are written by one template that reads `op` and
// `value` by name, so the field names must stay the same in all three.
struct ClanMoney {
    QsdRewardOperator op{};
    std::int32_t value{};
    friend bool operator==(const ClanMoney&, const ClanMoney&) = default;
};

struct ClanPoints {
    QsdRewardOperator op{};
    std::int32_t value{};
    friend bool operator==(const ClanPoints&, const ClanPoints&) = default;
};

struct AddClanSkill {
    // Takes 16 bits in the record, where the id of AddSkill takes 32.
    std::size_t id{};
    friend bool operator==(const AddClanSkill&, const AddClanSkill&) = default;
};

// Differs in the record from AddClanSkill only by a flag byte of 0 instead of 1.
struct RemoveClanSkill {
    std::size_t id{};
    friend bool operator==(const RemoveClanSkill&, const RemoveClanSkill&) = default;
};

struct ClanPointContribution {
    QsdRewardOperator op{};
    std::int32_t value{};
    friend bool operator==(const ClanPointContribution&, const ClanPointContribution&) = default;
};

// The only clan reward that carries a position. The distance is written first, then the zone in 16
// bits, then both coordinates as integers.
struct TeleportNearbyClanMembers {
    std::int32_t distance{};
    std::size_t zone{};
    float x{};
    float y{};
    friend bool operator==(const TeleportNearbyClanMembers&, const TeleportNearbyClanMembers&) = default;
};

// Has the same layout as Trigger under another record kind, 29 instead of 9, so the same length
// limit holds for the name.
struct CallLuaFunction {
    std::string name{};
    friend bool operator==(const CallLuaFunction&, const CallLuaFunction&) = default;
};

struct ResetSkills {
    friend bool operator==(const ResetSkills&, const ResetSkills&) = default;
};
} // namespace qsd_reward

using QsdReward =
    std::variant<qsd_reward::RemoveSelectedQuest, qsd_reward::AddQuest, qsd_reward::ChangeSelectedQuest,
                 qsd_reward::SelectQuest, qsd_reward::AddItem, qsd_reward::RemoveItem, qsd_reward::QuestVariable,
                 qsd_reward::AbilityValue, qsd_reward::CalculatedExperiencePoints, qsd_reward::CalculatedMoney,
                 qsd_reward::CalculatedItem, qsd_reward::SetHealthManaPercent, qsd_reward::Teleport,
                 qsd_reward::SpawnMonster, qsd_reward::Trigger, qsd_reward::ResetBasicStats, qsd_reward::ObjectVariable,
                 qsd_reward::NpcMessage, qsd_reward::TriggerAfterDelay, qsd_reward::AddSkill, qsd_reward::RemoveSkill,
                 qsd_reward::SetQuestSwitch, qsd_reward::ClearSwitchGroup, qsd_reward::ClearAllSwitches,
                 qsd_reward::FormatAnnounceMessage, qsd_reward::TriggerForZoneTeam, qsd_reward::SetTeamNumber,
                 qsd_reward::SetRevivePosition, qsd_reward::EnableMonsterSpawns, qsd_reward::DisableMonsterSpawns,
                 qsd_reward::ToggleMonsterSpawns, qsd_reward::ClanLevelIncrease, qsd_reward::ClanMoney,
                 qsd_reward::ClanPoints, qsd_reward::AddClanSkill, qsd_reward::RemoveClanSkill,
                 qsd_reward::ClanPointContribution, qsd_reward::TeleportNearbyClanMembers, qsd_reward::CallLuaFunction,
                 qsd_reward::ResetSkills>;

// Reads the payload of reward record kind `kind` (0 to 30) at the reader's position and appends
// the rewards it yields. Kinds ending in a text move the reader to `record_end` after it; the
// caller checks that the payload ended at the record's end.
[[nodiscard]] vosk_core::Result<void> read_qsd_reward(VoskFileReader& reader, std::uint16_t kind,
                                                      std::size_t record_end, std::vector<QsdReward>& out);

// The whole record of a reward: u32 size, u32 opcode, payload, as the editor form writes it.
// Fails, naming the variant, for a variant with no binary form (an object of `QuestOwner` where
// the record has no code for it), and for a text too long for its u16 length.
[[nodiscard]] vosk_core::Result<std::vector<std::uint8_t>> encode_qsd_reward(const QsdReward& reward);

} // namespace vosk_file_readers

// Debug text: the kind and its fields in declaration order.
VOSK_DEBUG_FORMAT_UNIT(vosk_file_readers::qsd_reward::RemoveSelectedQuest, "RemoveSelectedQuest")
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_reward::AddQuest, "AddQuest", id)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_reward::ChangeSelectedQuest, "ChangeSelectedQuest", id, keep_data)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_reward::SelectQuest, "SelectQuest", id)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_reward::AddItem, "AddItem", item, quantity)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_reward::RemoveItem, "RemoveItem", item, quantity)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_reward::QuestVariable, "QuestVariable", variable_type, variable_id, op, value)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_reward::AbilityValue, "AbilityValue", ability_type, op, value)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_reward::CalculatedExperiencePoints, "CalculatedExperiencePoints", equation,
                  value)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_reward::CalculatedMoney, "CalculatedMoney", equation, value)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_reward::CalculatedItem, "CalculatedItem", equation, value, item, gem)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_reward::SetHealthManaPercent, "SetHealthManaPercent", health_percent,
                  mana_percent)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_reward::Teleport, "Teleport", zone, x, y)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_reward::SpawnMonster, "SpawnMonster", npc, count, location, distance,
                  team_number)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_reward::Trigger, "Trigger", name)
VOSK_DEBUG_FORMAT_UNIT(vosk_file_readers::qsd_reward::ResetBasicStats, "ResetBasicStats")
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_reward::ObjectVariable, "ObjectVariable", object, variable_id, op, value)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_reward::NpcMessage, "NpcMessage", message_type, string_id)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_reward::TriggerAfterDelay, "TriggerAfterDelay", object, delay, trigger)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_reward::AddSkill, "AddSkill", id)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_reward::RemoveSkill, "RemoveSkill", id)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_reward::SetQuestSwitch, "SetQuestSwitch", id, value)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_reward::ClearSwitchGroup, "ClearSwitchGroup", group)
VOSK_DEBUG_FORMAT_UNIT(vosk_file_readers::qsd_reward::ClearAllSwitches, "ClearAllSwitches")
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_reward::FormatAnnounceMessage, "FormatAnnounceMessage", string_id, variables)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_reward::TriggerForZoneTeam, "TriggerForZoneTeam", zone, team_number, trigger)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_reward::SetTeamNumber, "SetTeamNumber", source)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_reward::SetRevivePosition, "SetRevivePosition", x, y)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_reward::EnableMonsterSpawns, "EnableMonsterSpawns", zone)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_reward::DisableMonsterSpawns, "DisableMonsterSpawns", zone)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_reward::ToggleMonsterSpawns, "ToggleMonsterSpawns", zone)
VOSK_DEBUG_FORMAT_UNIT(vosk_file_readers::qsd_reward::ClanLevelIncrease, "ClanLevelIncrease")
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_reward::ClanMoney, "ClanMoney", op, value)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_reward::ClanPoints, "ClanPoints", op, value)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_reward::AddClanSkill, "AddClanSkill", id)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_reward::RemoveClanSkill, "RemoveClanSkill", id)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_reward::ClanPointContribution, "ClanPointContribution", op, value)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_reward::TeleportNearbyClanMembers, "TeleportNearbyClanMembers", distance, zone,
                  x, y)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_reward::CallLuaFunction, "CallLuaFunction", name)
VOSK_DEBUG_FORMAT_UNIT(vosk_file_readers::qsd_reward::ResetSkills, "ResetSkills")
