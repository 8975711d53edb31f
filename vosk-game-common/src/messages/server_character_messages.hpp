/*
 * Defines the messages as plain structs with defaults and field-by-field ==, which a sender fills
 * and a reader applies to the state it holds. Several share the same fields and differ only in
 * type, such as UpdateMoney and RewardMoney, so the type itself carries meaning and must be kept
 * until the message is handled. Some name their entity by ClientEntityId while others name none.
 * Results of a request come as separate success and error structs or as one struct with a flag.
 * The debug texts after the namespace cover every struct.
 */
#pragma once

// The game server's updates of the player's character: stats, items, money, status effects,
// experience, quests and skills. Plain values;
// each moves through one channel. Debug texts never show a password, a login token or a codec seed.

#include "vosk-game-common/src/messages/message_field_types.hpp"

namespace vosk_game_common::server_message {

// Has the same fields as UpdateAbilityValueSet, and only the type tells a change from a final
// value: with 20 held, a value of 5 reads as 25 here and as 5 there. Mixing the two up still
// compiles. The value is signed, so a change can also be negative.
struct UpdateAbilityValueAdd {
    vosk_data::AbilityType ability_type{};
    std::int32_t value = 0;
    friend bool operator==(const UpdateAbilityValueAdd&, const UpdateAbilityValueAdd&) = default;
};

struct UpdateAbilityValueSet {
    vosk_data::AbilityType ability_type{};
    std::int32_t value = 0;
    friend bool operator==(const UpdateAbilityValueSet&, const UpdateAbilityValueSet&) = default;
};

// Uses its own stat enum, not the AbilityType of the two structs above, so the two kinds of key
// can't be swapped by accident.
struct UpdateBasicStat {
    vosk_game_common::BasicStatType basic_stat_type{};
    std::int32_t value = 0;
    friend bool operator==(const UpdateBasicStat&, const UpdateBasicStat&) = default;
};

// The item is a StackableItem, while UpdateEquipment and UpdateVehiclePart carry an EquipmentItem.
// In all three the index names the place and the item may be empty, so a reader has to handle a
// place with no item.
struct UpdateAmmo {
    vosk_game_common::ClientEntityId entity_id{};
    vosk_data::AmmoIndex ammo_index{};
    std::optional<vosk_game_common::StackableItem> item{};
    friend bool operator==(const UpdateAmmo&, const UpdateAmmo&) = default;
};

struct UpdateEquipment {
    vosk_game_common::ClientEntityId entity_id{};
    vosk_data::EquipmentIndex equipment_index{};
    std::optional<vosk_game_common::EquipmentItem> item{};
    friend bool operator==(const UpdateEquipment&, const UpdateEquipment&) = default;
};

// Same shape as UpdateEquipment but with a VehiclePartIndex, which keeps the two index types from
// being mixed.
struct UpdateVehiclePart {
    vosk_game_common::ClientEntityId entity_id{};
    vosk_data::VehiclePartIndex vehicle_part_index{};
    std::optional<vosk_game_common::EquipmentItem> item{};
    friend bool operator==(const UpdateVehiclePart&, const UpdateVehiclePart&) = default;
};

// Lists slots, each with an optional item: an entry with no item still speaks about its slot,
// while a slot that is not listed is not mentioned at all. For example, two entries, one with an
// item and one without, concern two slots.
struct UpdateInventory {
    std::vector<std::pair<vosk_game_common::ItemSlot, std::optional<vosk_game_common::Item>>> items{};
    // Empty means that the message says nothing about money; it must not be read as an amount of
    // zero.
    std::optional<vosk_game_common::Money> money{};
    friend bool operator==(const UpdateInventory&, const UpdateInventory&) = default;
};

// Brings the level together with experience and both point totals, so a reader can replace all
// four in one step and never show a new level beside old points.
struct UpdateLevel {
    vosk_game_common::ClientEntityId entity_id{};
    vosk_game_common::Level level{};
    vosk_game_common::ExperiencePoints experience_points{};
    vosk_game_common::StatPoints stat_points{};
    vosk_game_common::SkillPoints skill_points{};
    friend bool operator==(const UpdateLevel&, const UpdateLevel&) = default;
};

struct UpdateMoney {
    vosk_game_common::Money money{};
    friend bool operator==(const UpdateMoney&, const UpdateMoney&) = default;
};

struct UpdateStatusEffects {
    vosk_game_common::ClientEntityId entity_id{};
    vosk_game_common::StatusEffectTable status_effects{};
    // Bare numbers that do not say which effect they belong to; the reader has to match them to
    // the effects itself. The length is free and may be zero.
    std::vector<std::int32_t> updated_values{};
    friend bool operator==(const UpdateStatusEffects&, const UpdateStatusEffects&) = default;
};

struct UpdateSpeed {
    vosk_game_common::ClientEntityId entity_id{};
    std::int32_t run_speed = 0;
    std::int32_t passive_attack_speed = 0;
    friend bool operator==(const UpdateSpeed&, const UpdateSpeed&) = default;
};

// Carries raw integers where UpdateLevel uses the ExperiencePoints type, so a reader converts them
// itself. The widths differ as well: xp has 64 bits and stamina 32.
struct UpdateXpStamina {
    std::uint64_t xp = 0;
    std::uint32_t stamina = 0;
    // Empty when the message names no source entity, so check it before looking one up.
    std::optional<vosk_game_common::ClientEntityId> source_entity_id{};
    friend bool operator==(const UpdateXpStamina&, const UpdateXpStamina&) = default;
};

struct UpdateItemLife {
    vosk_game_common::ItemSlot item_slot{vosk_game_common::ItemSlot::Equipment{}};
    // Holds 0 to 65535. A wider number cut down to it wraps: 70000 would arrive as 4464.
    std::uint16_t life = 0;
    friend bool operator==(const UpdateItemLife&, const UpdateItemLife&) = default;
};

// The same slot and item pairs as in UpdateInventory, but without money. The separate type lets a
// reader tell a reward from an ordinary update.
struct RewardItems {
    std::vector<std::pair<vosk_game_common::ItemSlot, std::optional<vosk_game_common::Item>>> items{};
    friend bool operator==(const RewardItems&, const RewardItems&) = default;
};

struct RewardMoney {
    vosk_game_common::Money money{};
    friend bool operator==(const RewardMoney&, const RewardMoney&) = default;
};

struct Whisper {
    std::string from{};
    std::string text{};
    friend bool operator==(const Whisper&, const Whisper&) = default;
};

// Has no fields, so its arrival is the whole content and any two of them compare equal.
struct LogoutSuccess {
    friend bool operator==(const LogoutSuccess&, const LogoutSuccess&) = default;
};

// Unlike LogoutSuccess this carries data: the duration that goes with the refusal.
struct LogoutFailed {
    vosk_game_common::TimeSpan wait_duration{};
    friend bool operator==(const LogoutFailed&, const LogoutFailed&) = default;
};

struct ReturnToCharacterSelect {
    friend bool operator==(const ReturnToCharacterSelect&, const ReturnToCharacterSelect&) = default;
};

// The default is a failure, so a sender has to set success explicitly. The hash lets a reader
// match the result to its trigger.
struct QuestTriggerResult {
    vosk_data::QuestTriggerHash trigger_hash{};
    bool success = false;
    friend bool operator==(const QuestTriggerResult&, const QuestTriggerResult&) = default;
};

// slot and quest_id have the same type and sit side by side, so swapping them in a positional
// initialiser compiles without a word. Here success comes first, while in QuestTriggerResult it
// comes last.
struct QuestDeleteResult {
    bool success = false;
    std::size_t slot = 0;
    std::size_t quest_id = 0;
    friend bool operator==(const QuestDeleteResult&, const QuestDeleteResult&) = default;
};

struct LearnSkillSuccess {
    vosk_game_common::SkillSlot skill_slot{};
    // May be empty, unlike in LevelUpSkillSuccess, where a skill id is always present. Check it
    // before use.
    std::optional<vosk_data::SkillId> skill_id{};
    vosk_game_common::SkillPoints updated_skill_points{};
    friend bool operator==(const LearnSkillSuccess&, const LearnSkillSuccess&) = default;
};

struct LearnSkillError {
    // Needs its qualifier, as the bare name would mean this struct and not the error type outside.
    // The same goes for LevelUpSkillError below.
    vosk_game_common::LearnSkillError error{};
    friend bool operator==(const LearnSkillError&, const LearnSkillError&) = default;
};

struct LevelUpSkillSuccess {
    vosk_game_common::SkillSlot skill_slot{};
    vosk_data::SkillId skill_id{1};
    vosk_game_common::SkillPoints skill_points{};
    friend bool operator==(const LevelUpSkillSuccess&, const LevelUpSkillSuccess&) = default;
};

// Carries skill points even though the request failed, so a reader can bring its own count into
// line; LearnSkillError has only the error.
struct LevelUpSkillError {
    vosk_game_common::LevelUpSkillError error{};
    vosk_game_common::SkillPoints skill_points{};
    friend bool operator==(const LevelUpSkillError&, const LevelUpSkillError&) = default;
};

struct RunNpcDeathTrigger {
    // Starts at 1, so a default-built message names NPC 1 until the sender sets the real id.
    vosk_data::NpcId npc_id{1};
    friend bool operator==(const RunNpcDeathTrigger&, const RunNpcDeathTrigger&) = default;
};

} // namespace vosk_game_common::server_message

// Printed in field order under the short name, without the namespace. Structs without fields use
// VOSK_DEBUG_FORMAT_UNIT, so one that gains a field has to move to VOSK_DEBUG_FORMAT to show it.
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::UpdateAbilityValueAdd, "UpdateAbilityValueAdd", ability_type, value)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::UpdateAbilityValueSet, "UpdateAbilityValueSet", ability_type, value)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::UpdateBasicStat, "UpdateBasicStat", basic_stat_type, value)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::UpdateAmmo, "UpdateAmmo", entity_id, ammo_index, item)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::UpdateEquipment, "UpdateEquipment", entity_id, equipment_index,
                  item)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::UpdateVehiclePart, "UpdateVehiclePart", entity_id,
                  vehicle_part_index, item)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::UpdateInventory, "UpdateInventory", items, money)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::UpdateLevel, "UpdateLevel", entity_id, level, experience_points,
                  stat_points, skill_points)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::UpdateMoney, "UpdateMoney", money)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::UpdateStatusEffects, "UpdateStatusEffects", entity_id,
                  status_effects, updated_values)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::UpdateSpeed, "UpdateSpeed", entity_id, run_speed,
                  passive_attack_speed)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::UpdateXpStamina, "UpdateXpStamina", xp, stamina, source_entity_id)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::UpdateItemLife, "UpdateItemLife", item_slot, life)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::RewardItems, "RewardItems", items)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::RewardMoney, "RewardMoney", money)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::Whisper, "Whisper", from, text)
VOSK_DEBUG_FORMAT_UNIT(vosk_game_common::server_message::LogoutSuccess, "LogoutSuccess")
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::LogoutFailed, "LogoutFailed", wait_duration)
VOSK_DEBUG_FORMAT_UNIT(vosk_game_common::server_message::ReturnToCharacterSelect, "ReturnToCharacterSelect")
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::QuestTriggerResult, "QuestTriggerResult", trigger_hash, success)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::QuestDeleteResult, "QuestDeleteResult", success, slot, quest_id)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::LearnSkillSuccess, "LearnSkillSuccess", skill_slot, skill_id,
                  updated_skill_points)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::LearnSkillError, "LearnSkillError", error)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::LevelUpSkillSuccess, "LevelUpSkillSuccess", skill_slot, skill_id,
                  skill_points)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::LevelUpSkillError, "LevelUpSkillError", error, skill_points)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::RunNpcDeathTrigger, "RunNpcDeathTrigger", npc_id)
