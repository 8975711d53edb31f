/*
 * Defines one struct per request and, after the namespace, a debug format for each. The structs
 * hold data and defaulted equality only, and their fields have defaults, so a message can be
 * created first and filled in afterwards. Entities are named by ClientEntityId and item places by
 * ItemSlot. Where a request has no fields, its type alone carries the meaning.
 */
#pragma once

// Requests to the game server: zone, chat, movement, items, skills, quests and stores. Plain values;
// each moves through one channel. Debug texts never show a password, a login token or a codec seed.

#include "vosk-game-common/src/messages/message_field_types.hpp"

namespace vosk_game_common::client_message {

struct JoinZoneRequest {
    friend bool operator==(const JoinZoneRequest&, const JoinZoneRequest&) = default;
};

struct Chat {
    std::string text{};
    friend bool operator==(const Chat&, const Chat&) = default;
};

struct Move {
    // Empty means no target entity. The optional is needed because a default ClientEntityId is 0,
    // which looks like any other number.
    std::optional<vosk_game_common::ClientEntityId> target_entity_id{};
    float x = 0.0f;
    float y = 0.0f;
    // Whole and unsigned, unlike x and y: it cannot hold a fraction, a negative height or a value
    // above 65535.
    std::uint16_t z = 0;
    friend bool operator==(const Move&, const Move&) = default;
};

// Carries all three coordinates as floats, whereas Move has a whole-number z.
struct MoveCollision {
    vosk_file_readers::Vec3<float> position{};
    friend bool operator==(const MoveCollision&, const MoveCollision&) = default;
};

struct Attack {
    // Not optional, unlike the target of Move: a default Attack names entity 0 instead of no
    // entity.
    vosk_game_common::ClientEntityId target_entity_id{};
    friend bool operator==(const Attack&, const Attack&) = default;
};

struct SetHotbarSlot {
    std::size_t slot_index = 0;
    // Optional, so a request can name a slot_index and give no content for it.
    std::optional<vosk_game_common::HotbarSlot> slot{};
    friend bool operator==(const SetHotbarSlot&, const SetHotbarSlot&) = default;
};

struct ChangeAmmo {
    vosk_data::AmmoIndex ammo_index{};
    // When empty, the request names the ammo place but no item to put there.
    std::optional<vosk_game_common::ItemSlot> item_slot{};
    friend bool operator==(const ChangeAmmo&, const ChangeAmmo&) = default;
};

// Built like ChangeAmmo, but the EquipmentIndex type keeps the two apart. ItemSlot can name any
// kind of place, so the type does not limit item_slot to the inventory.
struct ChangeEquipment {
    vosk_data::EquipmentIndex equipment_index{};
    std::optional<vosk_game_common::ItemSlot> item_slot{};
    friend bool operator==(const ChangeEquipment&, const ChangeEquipment&) = default;
};

// The part index can be sent without an item here too.
struct ChangeVehiclePart {
    vosk_data::VehiclePartIndex vehicle_part_index{};
    std::optional<vosk_game_common::ItemSlot> item_slot{};
    friend bool operator==(const ChangeVehiclePart&, const ChangeVehiclePart&) = default;
};

// Names the stat but no amount, so a single message cannot ask for a particular number of points.
struct IncreaseBasicStat {
    vosk_game_common::BasicStatType basic_stat_type{};
    friend bool operator==(const IncreaseBasicStat&, const IncreaseBasicStat&) = default;
};

// The drop is addressed as an entity, with the same id type as attack and skill targets.
struct PickupItemDrop {
    vosk_game_common::ClientEntityId target_entity_id{};
    friend bool operator==(const PickupItemDrop&, const PickupItemDrop&) = default;
};

struct Logout {
    friend bool operator==(const Logout&, const Logout&) = default;
};

struct ReturnToCharacterSelect {
    friend bool operator==(const ReturnToCharacterSelect&, const ReturnToCharacterSelect&) = default;
};

// The choice of where to revive lies in the type: neither this request nor ReviveSaveZone carries
// a zone id.
struct ReviveCurrentZone {
    friend bool operator==(const ReviveCurrentZone&, const ReviveCurrentZone&) = default;
};

struct ReviveSaveZone {
    friend bool operator==(const ReviveSaveZone&, const ReviveSaveZone&) = default;
};

// Has no zone or position field, so the receiver has to work out the place itself.
struct SetReviveSaveZone {
    friend bool operator==(const SetReviveSaveZone&, const SetReviveSaveZone&) = default;
};

struct QuestTrigger {
    vosk_data::QuestTriggerHash trigger{};
    friend bool operator==(const QuestTrigger&, const QuestTrigger&) = default;
};

// Slot and quest id travel together, so a receiver can notice when the slot holds a different
// quest.
struct QuestDelete {
    std::size_t slot = 0;
    std::size_t quest_id = 0;
    friend bool operator==(const QuestDelete&, const QuestDelete&) = default;
};

struct PersonalStoreListItems {
    vosk_game_common::ClientEntityId store_entity_id{};
    friend bool operator==(const PersonalStoreListItems&, const PersonalStoreListItems&) = default;
};

struct PersonalStoreBuyItem {
    vosk_game_common::ClientEntityId store_entity_id{};
    std::size_t store_slot_index = 0;
    // The item is sent along with its store slot, so a receiver can compare it with what the slot
    // holds now. The default is an EquipmentItem, the first alternative of the variant.
    vosk_game_common::Item buy_item{};
    friend bool operator==(const PersonalStoreBuyItem&, const PersonalStoreBuyItem&) = default;
};

struct DropItem {
    // The default is a real place, the equipment index Face, so a message that leaves it unset
    // still points somewhere.
    vosk_game_common::ItemSlot item_slot{vosk_game_common::ItemSlot::Equipment{}};
    // May be wider than the std::uint32_t that take_quantity_from_slot accepts, so a large value
    // can change when it is converted.
    std::size_t quantity = 0;
    friend bool operator==(const DropItem&, const DropItem&) = default;
};

struct DropMoney {
    // Unsigned, while Money holds a signed 64-bit value, so a negative amount cannot be expressed
    // here.
    std::size_t quantity = 0;
    friend bool operator==(const DropMoney&, const DropMoney&) = default;
};

struct UseItem {
    vosk_game_common::ItemSlot item_slot{vosk_game_common::ItemSlot::Equipment{}};
    // Empty when the item is used without naming an entity, as in Move.
    std::optional<vosk_game_common::ClientEntityId> target_entity_id{};
    friend bool operator==(const UseItem&, const UseItem&) = default;
};

// Carries no level to reach, only the slot of the skill.
struct LevelUpSkill {
    vosk_game_common::SkillSlot skill_slot{};
    friend bool operator==(const LevelUpSkill&, const LevelUpSkill&) = default;
};

// The three cast requests differ in what they aim at, and the type tells them apart; this one
// needs no target field.
struct CastSkillSelf {
    vosk_game_common::SkillSlot skill_slot{};
    friend bool operator==(const CastSkillSelf&, const CastSkillSelf&) = default;
};

struct CastSkillTargetEntity {
    vosk_game_common::SkillSlot skill_slot{};
    vosk_game_common::ClientEntityId target_entity_id{};
    friend bool operator==(const CastSkillTargetEntity&, const CastSkillTargetEntity&) = default;
};

struct CastSkillTargetPosition {
    vosk_game_common::SkillSlot skill_slot{};
    // Two coordinates only, so no height is sent, unlike in MoveCollision.
    vosk_file_readers::Vec2<float> position{};
    friend bool operator==(const CastSkillTargetPosition&, const CastSkillTargetPosition&) = default;
};

struct NpcStoreTransaction {
    vosk_game_common::ClientEntityId npc_entity_id{};
    std::vector<vosk_game_common::NpcStoreBuyItem> buy_items{};
    // Each pair joins the place of an item with the number to sell. Buying and selling share one
    // message, and either list may be empty.
    std::vector<std::pair<vosk_game_common::ItemSlot, std::size_t>> sell_items{};
    friend bool operator==(const NpcStoreTransaction&, const NpcStoreTransaction&) = default;
};

// Has no on or off value, so a receiver can only act on the state it already knows. The same holds
// for SitToggle and DriveToggle.
struct RunToggle {
    friend bool operator==(const RunToggle&, const RunToggle&) = default;
};

struct SitToggle {
    friend bool operator==(const SitToggle&, const SitToggle&) = default;
};

struct DriveToggle {
    friend bool operator==(const DriveToggle&, const DriveToggle&) = default;
};

struct UseEmote {
    vosk_data::MotionId motion_id{};
    // The motion id is not optional, so it is present even when this is true.
    bool is_stop = false;
    friend bool operator==(const UseEmote&, const UseEmote&) = default;
};

struct WarpGateRequest {
    vosk_data::WarpGateId warp_gate_id{};
    friend bool operator==(const WarpGateRequest&, const WarpGateRequest&) = default;
};

} // namespace vosk_game_common::client_message

// Names and field lists are written by hand at global scope, so renaming a field above means
// changing its line here as well. The UNIT form is used for the structs without fields.
VOSK_DEBUG_FORMAT_UNIT(vosk_game_common::client_message::JoinZoneRequest, "JoinZoneRequest")
VOSK_DEBUG_FORMAT(vosk_game_common::client_message::Chat, "Chat", text)
VOSK_DEBUG_FORMAT(vosk_game_common::client_message::Move, "Move", target_entity_id, x, y, z)
VOSK_DEBUG_FORMAT(vosk_game_common::client_message::MoveCollision, "MoveCollision", position)
VOSK_DEBUG_FORMAT(vosk_game_common::client_message::Attack, "Attack", target_entity_id)
VOSK_DEBUG_FORMAT(vosk_game_common::client_message::SetHotbarSlot, "SetHotbarSlot", slot_index, slot)
VOSK_DEBUG_FORMAT(vosk_game_common::client_message::ChangeAmmo, "ChangeAmmo", ammo_index, item_slot)
VOSK_DEBUG_FORMAT(vosk_game_common::client_message::ChangeEquipment, "ChangeEquipment", equipment_index, item_slot)
VOSK_DEBUG_FORMAT(vosk_game_common::client_message::ChangeVehiclePart, "ChangeVehiclePart", vehicle_part_index,
                  item_slot)
VOSK_DEBUG_FORMAT(vosk_game_common::client_message::IncreaseBasicStat, "IncreaseBasicStat", basic_stat_type)
VOSK_DEBUG_FORMAT(vosk_game_common::client_message::PickupItemDrop, "PickupItemDrop", target_entity_id)
VOSK_DEBUG_FORMAT_UNIT(vosk_game_common::client_message::Logout, "Logout")
VOSK_DEBUG_FORMAT_UNIT(vosk_game_common::client_message::ReturnToCharacterSelect, "ReturnToCharacterSelect")
VOSK_DEBUG_FORMAT_UNIT(vosk_game_common::client_message::ReviveCurrentZone, "ReviveCurrentZone")
VOSK_DEBUG_FORMAT_UNIT(vosk_game_common::client_message::ReviveSaveZone, "ReviveSaveZone")
VOSK_DEBUG_FORMAT_UNIT(vosk_game_common::client_message::SetReviveSaveZone, "SetReviveSaveZone")
VOSK_DEBUG_FORMAT(vosk_game_common::client_message::QuestTrigger, "QuestTrigger", trigger)
VOSK_DEBUG_FORMAT(vosk_game_common::client_message::QuestDelete, "QuestDelete", slot, quest_id)
VOSK_DEBUG_FORMAT(vosk_game_common::client_message::PersonalStoreListItems, "PersonalStoreListItems", store_entity_id)
VOSK_DEBUG_FORMAT(vosk_game_common::client_message::PersonalStoreBuyItem, "PersonalStoreBuyItem", store_entity_id,
                  store_slot_index, buy_item)
VOSK_DEBUG_FORMAT(vosk_game_common::client_message::DropItem, "DropItem", item_slot, quantity)
VOSK_DEBUG_FORMAT(vosk_game_common::client_message::DropMoney, "DropMoney", quantity)
VOSK_DEBUG_FORMAT(vosk_game_common::client_message::UseItem, "UseItem", item_slot, target_entity_id)
VOSK_DEBUG_FORMAT(vosk_game_common::client_message::LevelUpSkill, "LevelUpSkill", skill_slot)
VOSK_DEBUG_FORMAT(vosk_game_common::client_message::CastSkillSelf, "CastSkillSelf", skill_slot)
VOSK_DEBUG_FORMAT(vosk_game_common::client_message::CastSkillTargetEntity, "CastSkillTargetEntity", skill_slot,
                  target_entity_id)
VOSK_DEBUG_FORMAT(vosk_game_common::client_message::CastSkillTargetPosition, "CastSkillTargetPosition", skill_slot,
                  position)
VOSK_DEBUG_FORMAT(vosk_game_common::client_message::NpcStoreTransaction, "NpcStoreTransaction", npc_entity_id,
                  buy_items, sell_items)
VOSK_DEBUG_FORMAT_UNIT(vosk_game_common::client_message::RunToggle, "RunToggle")
VOSK_DEBUG_FORMAT_UNIT(vosk_game_common::client_message::SitToggle, "SitToggle")
VOSK_DEBUG_FORMAT_UNIT(vosk_game_common::client_message::DriveToggle, "DriveToggle")
VOSK_DEBUG_FORMAT(vosk_game_common::client_message::UseEmote, "UseEmote", motion_id, is_stop)
VOSK_DEBUG_FORMAT(vosk_game_common::client_message::WarpGateRequest, "WarpGateRequest", warp_gate_id)
