/*
 * Declares the payload structs a game server sends about characters, zone entry and what happens
 * to entities in the world. They hold data only: a sender fills one and wraps it in ServerMessage,
 * and the receiver tells it apart by its type. Comparison is memberwise and defaulted, so a new
 * field joins it by itself. The debug lines at the end name their fields by hand, so a new field
 * must be added there too or it stays out of the text.
 */
#pragma once

// The game server's character data, zone join and entity events: attacks, damage, chat, moves,
// spawns and teleports. Plain values;
// each moves through one channel. Debug texts never show a password, a login token or a codec seed.

#include "vosk-game-common/src/messages/message_field_types.hpp"

namespace vosk_game_common::server_message {

// Shares its name with the payload type one namespace up. Inside server_message the bare name
// means this struct, so the payload has to be written with its full namespace.
struct CharacterData {
    vosk_game_common::Box<vosk_game_common::CharacterData> data{};
    friend bool operator==(const CharacterData&, const CharacterData&) = default;
};

struct CharacterDataItems {
    // A std::variant is at least as large as its largest alternative, so a big payload held
    // directly would enlarge unrelated messages too.
    vosk_game_common::Box<vosk_game_common::CharacterDataItems> data{};
    friend bool operator==(const CharacterDataItems&, const CharacterDataItems&) = default;
};

struct CharacterDataQuest {
    vosk_game_common::Box<vosk_game_common::QuestState> quest_state{};
    friend bool operator==(const CharacterDataQuest&, const CharacterDataQuest&) = default;
};

struct JoinZone {
    vosk_game_common::ClientEntityId entity_id{};
    vosk_game_common::ExperiencePoints experience_points{};
    vosk_game_common::Team team{};
    vosk_game_common::HealthPoints health_points{};
    vosk_game_common::ManaPoints mana_points{};
    vosk_data::WorldTicks world_ticks{};
    // The four rates start at 0, and nothing here tells an unset rate from a real 0, so the sender
    // has to fill them all.
    std::int32_t craft_rate = 0;
    std::int32_t world_price_rate = 0;
    std::int32_t item_price_rate = 0;
    std::int32_t town_price_rate = 0;
    friend bool operator==(const JoinZone&, const JoinZone&) = default;
};

struct AttackEntity {
    vosk_game_common::ClientEntityId entity_id{};
    vosk_game_common::ClientEntityId target_entity_id{};
    std::uint16_t distance = 0;
    float x = 0.0f;
    float y = 0.0f;
    // Whole and unsigned, while x and y are floats. Converting a float height drops the fraction,
    // so 12.75 becomes 12, and a height of -1 or below does not fit.
    std::uint16_t z = 0;
    // Tests x and y exactly, with no tolerance; a NaN in either makes a message unequal even to
    // its own copy.
    friend bool operator==(const AttackEntity&, const AttackEntity&) = default;
};

// Both ids have the same type, so swapping attacker and defender in a brace list still compiles.
// Only the field order keeps them apart.
struct DamageEntity {
    vosk_game_common::ClientEntityId attacker_entity_id{};
    vosk_game_common::ClientEntityId defender_entity_id{};
    vosk_game_common::Damage damage{};
    bool is_killed = false;
    bool is_immediate = false;
    // The skill and its effect value when a skill did the damage.
    std::optional<std::pair<vosk_data::SkillId, std::int32_t>> from_skill{};
    // Two messages without a skill match on that field; one with a skill and one without differ
    // even if the damage is the same.
    friend bool operator==(const DamageEntity&, const DamageEntity&) = default;
};

struct LocalChat {
    vosk_game_common::ClientEntityId entity_id{};
    std::string text{};
    friend bool operator==(const LocalChat&, const LocalChat&) = default;
};

// Names the speaker by text where LocalChat uses an entity id, so a receiver can show the line
// without knowing the entity.
struct ShoutChat {
    std::string name{};
    std::string text{};
    friend bool operator==(const ShoutChat&, const ShoutChat&) = default;
};

struct AnnounceChat {
    // No name and an empty name are different values and compare unequal, so test the optional
    // before reading it.
    std::optional<std::string> name{};
    std::string text{};
    friend bool operator==(const AnnounceChat&, const AnnounceChat&) = default;
};

struct MoveEntity {
    vosk_game_common::ClientEntityId entity_id{};
    std::optional<vosk_game_common::ClientEntityId> target_entity_id{};
    std::uint16_t distance = 0;
    float x = 0.0f;
    float y = 0.0f;
    std::uint16_t z = 0;
    // Empty means the message says nothing about the mode. It is not a default mode, so check
    // before reading.
    std::optional<vosk_game_common::MoveMode> move_mode{};
    friend bool operator==(const MoveEntity&, const MoveEntity&) = default;
};

struct LevelUpEntity {
    vosk_game_common::ClientEntityId entity_id{};
    friend bool operator==(const LevelUpEntity&, const LevelUpEntity&) = default;
};

struct PickupDropItem {
    vosk_game_common::ClientEntityId drop_entity_id{};
    // Has an explicit starting value, so a default-made message points at an equipment slot, not
    // at no slot. Set it whenever item is set.
    vosk_game_common::ItemSlot item_slot{vosk_game_common::ItemSlot::Equipment{}};
    vosk_game_common::Item item{};
    friend bool operator==(const PickupDropItem&, const PickupDropItem&) = default;
};

struct PickupDropMoney {
    vosk_game_common::ClientEntityId drop_entity_id{};
    vosk_game_common::Money money{};
    friend bool operator==(const PickupDropMoney&, const PickupDropMoney&) = default;
};

// Carries the same drop_entity_id field as the item and money replies, so a failed pickup can be
// matched to its drop.
struct PickupDropError {
    vosk_game_common::ClientEntityId drop_entity_id{};
    vosk_game_common::PickupItemDropError error{};
    friend bool operator==(const PickupDropError&, const PickupDropError&) = default;
};

struct RemoveEntities {
    // Order and repeats are kept and count in comparison: {3, 5} differs from {5, 3}. An empty
    // list is a valid value.
    std::vector<vosk_game_common::ClientEntityId> entity_ids{};
    friend bool operator==(const RemoveEntities&, const RemoveEntities&) = default;
};

struct SpawnEntityCharacter {
    vosk_game_common::Box<vosk_game_common::SpawnEntityCharacter> data{};
    friend bool operator==(const SpawnEntityCharacter&, const SpawnEntityCharacter&) = default;
};

struct SpawnEntityItemDrop {
    vosk_game_common::ClientEntityId entity_id{};
    vosk_game_common::DroppedItem dropped_item{};
    // Three floats, so unlike z in the move messages a height here may be negative or fractional.
    vosk_file_readers::Vec3<float> position{};
    vosk_game_common::TimeSpan remaining_time{};
    std::optional<vosk_game_common::ClientEntityId> owner_entity_id{};
    friend bool operator==(const SpawnEntityItemDrop&, const SpawnEntityItemDrop&) = default;
};

struct SpawnEntityMonster {
    vosk_game_common::ClientEntityId entity_id{};
    vosk_game_common::Npc npc{};
    vosk_file_readers::Vec3<float> position{};
    vosk_game_common::Team team{};
    vosk_game_common::HealthPoints health{};
    vosk_game_common::SpawnCommandState spawn_command_state{};
    vosk_game_common::MoveMode move_mode{};
    vosk_game_common::StatusEffectTable status_effects{};
    friend bool operator==(const SpawnEntityMonster&, const SpawnEntityMonster&) = default;
};

// Has the fields of SpawnEntityMonster plus direction. The two share no base, so a change to the
// common fields must be made in both structs and both debug lines.
struct SpawnEntityNpc {
    vosk_game_common::ClientEntityId entity_id{};
    vosk_game_common::Npc npc{};
    float direction = 0.0f;
    vosk_file_readers::Vec3<float> position{};
    vosk_game_common::Team team{};
    vosk_game_common::HealthPoints health{};
    vosk_game_common::SpawnCommandState spawn_command_state{};
    vosk_game_common::MoveMode move_mode{};
    vosk_game_common::StatusEffectTable status_effects{};
    friend bool operator==(const SpawnEntityNpc&, const SpawnEntityNpc&) = default;
};

struct StopMoveEntity {
    vosk_game_common::ClientEntityId entity_id{};
    float x = 0.0f;
    float y = 0.0f;
    std::uint16_t z = 0;
    friend bool operator==(const StopMoveEntity&, const StopMoveEntity&) = default;
};

// Holds x and y but no z, so a receiver has to find the height some other way.
struct Teleport {
    vosk_game_common::ClientEntityId entity_id{};
    // Starts at 1 where the entity ids use empty braces, so a message with this left unset names
    // zone 1.
    vosk_data::ZoneId zone_id{1};
    float x = 0.0f;
    float y = 0.0f;
    // Plain bytes, not the MoveMode used by the move and spawn messages; the type accepts 0 to 255
    // and checks nothing.
    std::uint8_t run_mode = 0;
    std::uint8_t ride_mode = 0;
    friend bool operator==(const Teleport&, const Teleport&) = default;
};

} // namespace vosk_game_common::server_message

// These lines stand after the namespace closes and so use full type names. They take the type, the
// text to print for it, then the fields; a wrong text still compiles and shows up only in the
// output.
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::CharacterData, "CharacterData", data)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::CharacterDataItems, "CharacterDataItems", data)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::CharacterDataQuest, "CharacterDataQuest", quest_state)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::JoinZone, "JoinZone", entity_id, experience_points, team,
                  health_points, mana_points, world_ticks, craft_rate, world_price_rate, item_price_rate,
                  town_price_rate)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::AttackEntity, "AttackEntity", entity_id, target_entity_id, distance,
                  x, y, z)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::DamageEntity, "DamageEntity", attacker_entity_id,
                  defender_entity_id, damage, is_killed, is_immediate, from_skill)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::LocalChat, "LocalChat", entity_id, text)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::ShoutChat, "ShoutChat", name, text)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::AnnounceChat, "AnnounceChat", name, text)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::MoveEntity, "MoveEntity", entity_id, target_entity_id, distance, x,
                  y, z, move_mode)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::LevelUpEntity, "LevelUpEntity", entity_id)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::PickupDropItem, "PickupDropItem", drop_entity_id, item_slot, item)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::PickupDropMoney, "PickupDropMoney", drop_entity_id, money)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::PickupDropError, "PickupDropError", drop_entity_id, error)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::RemoveEntities, "RemoveEntities", entity_ids)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::SpawnEntityCharacter, "SpawnEntityCharacter", data)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::SpawnEntityItemDrop, "SpawnEntityItemDrop", entity_id, dropped_item,
                  position, remaining_time, owner_entity_id)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::SpawnEntityMonster, "SpawnEntityMonster", entity_id, npc, position,
                  team, health, spawn_command_state, move_mode, status_effects)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::SpawnEntityNpc, "SpawnEntityNpc", entity_id, npc, direction,
                  position, team, health, spawn_command_state, move_mode, status_effects)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::StopMoveEntity, "StopMoveEntity", entity_id, x, y, z)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::Teleport, "Teleport", entity_id, zone_id, x, y, run_mode, ride_mode)
