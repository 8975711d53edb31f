/*
 * Defines the messages as plain structs whose fields have defaults and whose == compares field by
 * field. Data goes straight from the code that fills a struct to the code that reads it, with no
 * checks in between. A skill use is spread over several structs that share nothing but entity ids
 * and, in some of them, the skill id, so a reader has to join them itself. The debug texts follow
 * after the namespace closes, one for each struct.
 */
#pragma once

// The game server's personal stores, item use, skill casting, store errors, move toggles and
// emotes. Plain values;
// each moves through one channel. Debug texts never show a password, a login token or a codec seed.

#include "vosk-game-common/src/messages/message_field_types.hpp"

namespace vosk_game_common::server_message {

// Tells of the store's look and title but not its goods; those travel in PersonalStoreItemList.
struct OpenPersonalStore {
    vosk_game_common::ClientEntityId entity_id{};
    std::int32_t skin = 0;
    std::string title{};
    friend bool operator==(const OpenPersonalStore&, const OpenPersonalStore&) = default;
};

struct ClosePersonalStore {
    vosk_game_common::ClientEntityId entity_id{};
    friend bool operator==(const ClosePersonalStore&, const ClosePersonalStore&) = default;
};

// Names no store entity, so a reader has to know from elsewhere whose store the lists belong to.
// Either list may be empty.
struct PersonalStoreItemList {
    std::vector<vosk_game_common::PersonalStoreItem> sell_items{};
    std::vector<vosk_game_common::PersonalStoreItem> buy_items{};
    friend bool operator==(const PersonalStoreItemList&, const PersonalStoreItemList&) = default;
};

// Store slots are plain indices here, while PersonalStoreTransactionUpdateInventory uses ItemSlot
// for the inventory side. An entry without an item still names its slot, which is not the same as
// having no entry for that slot.
struct PersonalStoreTransaction {
    vosk_game_common::PersonalStoreTransactionStatus status{};
    vosk_game_common::ClientEntityId store_entity_id{};
    std::vector<std::pair<std::size_t, std::optional<vosk_game_common::Item>>> update_store{};
    friend bool operator==(const PersonalStoreTransaction&, const PersonalStoreTransaction&) = default;
};

// Money is not optional, unlike in UpdateInventory: a sender that leaves it unset sends the
// default Money, and a reader can't tell that from a real amount.
struct PersonalStoreTransactionUpdateInventory {
    vosk_game_common::Money money{};
    std::vector<std::pair<vosk_game_common::ItemSlot, std::optional<vosk_game_common::Item>>> items{};
    friend bool operator==(const PersonalStoreTransactionUpdateInventory&,
                           const PersonalStoreTransactionUpdateInventory&) = default;
};

// Names the item but not the slot it came from; UseInventoryItem is the variant that adds the
// slot.
struct UseItem {
    vosk_game_common::ClientEntityId entity_id{};
    vosk_data::ItemReference item{};
    friend bool operator==(const UseItem&, const UseItem&) = default;
};

struct UseInventoryItem {
    vosk_game_common::ClientEntityId entity_id{};
    vosk_data::ItemReference item{};
    // Starts out as an equipment slot, so a sender that forgets to set it points at equipment and
    // not at the inventory.
    vosk_game_common::ItemSlot inventory_slot{vosk_game_common::ItemSlot::Equipment{}};
    friend bool operator==(const UseInventoryItem&, const UseInventoryItem&) = default;
};

// The three cast structs differ in their target: none here, an entity with distance and position
// in CastSkillTargetEntity, and a bare position in CastSkillTargetPosition.
struct CastSkillSelf {
    vosk_game_common::ClientEntityId entity_id{};
    // Starts at 1 where the other ids use `{}`, so a default-built message already names skill 1
    // and the sender has to overwrite it.
    vosk_data::SkillId skill_id{1};
    // Empty means that the message names no motion. It differs from every motion id that is set,
    // also in ==.
    std::optional<vosk_data::MotionId> cast_motion_id{};
    friend bool operator==(const CastSkillSelf&, const CastSkillSelf&) = default;
};

struct CastSkillTargetEntity {
    vosk_game_common::ClientEntityId entity_id{};
    vosk_data::SkillId skill_id{1};
    vosk_game_common::ClientEntityId target_entity_id{};
    // == compares floats exactly: two distances that differ only by rounding make the messages
    // unequal, and a NaN makes a message unequal even to itself. The same holds for the position
    // below.
    float target_distance = 0.0f;
    vosk_file_readers::Vec2<float> target_position{};
    std::optional<vosk_data::MotionId> cast_motion_id{};
    friend bool operator==(const CastSkillTargetEntity&, const CastSkillTargetEntity&) = default;
};

struct CastSkillTargetPosition {
    vosk_game_common::ClientEntityId entity_id{};
    vosk_data::SkillId skill_id{1};
    vosk_file_readers::Vec2<float> target_position{};
    std::optional<vosk_data::MotionId> cast_motion_id{};
    friend bool operator==(const CastSkillTargetPosition&, const CastSkillTargetPosition&) = default;
};

// Carries no skill id, so the skill has to come from what the reader already knows about this
// entity.
struct StartCastingSkill {
    vosk_game_common::ClientEntityId entity_id{};
    friend bool operator==(const StartCastingSkill&, const StartCastingSkill&) = default;
};

// Holds two entities of the same type, the one the effect concerns and the caster. Swapping them
// still compiles, so set them by name.
struct ApplySkillEffect {
    vosk_game_common::ClientEntityId entity_id{};
    vosk_game_common::ClientEntityId caster_entity_id{};
    std::int32_t caster_intelligence = 0;
    vosk_data::SkillId skill_id{1};
    // Both flags start as false. They have no names, so their index is all that tells them apart.
    std::array<bool, 2> effect_success{};
    friend bool operator==(const ApplySkillEffect&, const ApplySkillEffect&) = default;
};

struct FinishCastingSkill {
    vosk_game_common::ClientEntityId entity_id{};
    vosk_data::SkillId skill_id{1};
    friend bool operator==(const FinishCastingSkill&, const FinishCastingSkill&) = default;
};

// Gives a reason but, unlike FinishCastingSkill, no skill id.
struct CancelCastingSkill {
    vosk_game_common::ClientEntityId entity_id{};
    vosk_game_common::CancelCastingSkillReason reason{};
    friend bool operator==(const CancelCastingSkill&, const CancelCastingSkill&) = default;
};

struct NpcStoreTransactionError {
    // The qualified name is needed: inside this struct the bare name means the struct itself, not
    // the error type in the outer namespace. Dropping the qualifier would declare a member of the
    // struct's own incomplete type, which does not compile.
    vosk_game_common::NpcStoreTransactionError error{};
    friend bool operator==(const NpcStoreTransactionError&, const NpcStoreTransactionError&) = default;
};

struct MoveToggle {
    vosk_game_common::ClientEntityId entity_id{};
    vosk_game_common::MoveMode move_mode{};
    // Empty says that no speed was sent, which is different from a speed of 0.
    std::optional<std::int32_t> run_speed{};
    friend bool operator==(const MoveToggle&, const MoveToggle&) = default;
};

// Says which entity toggles but not the state it ends in, so the reader has to work that out from
// the state it holds.
struct SitToggle {
    vosk_game_common::ClientEntityId entity_id{};
    friend bool operator==(const SitToggle&, const SitToggle&) = default;
};

struct UseEmote {
    vosk_game_common::ClientEntityId entity_id{};
    vosk_data::MotionId motion_id{};
    // A default-built message is not a stop; a sender has to set this to end an emote.
    bool is_stop = false;
    friend bool operator==(const UseEmote&, const UseEmote&) = default;
};

} // namespace vosk_game_common::server_message

// These stand outside the namespace with full names because a specialisation of fmt's formatter
// can't be declared inside an unrelated namespace. Each list repeats its struct's fields in order,
// so a new field has to be added in both places.
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::OpenPersonalStore, "OpenPersonalStore", entity_id, skin, title)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::ClosePersonalStore, "ClosePersonalStore", entity_id)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::PersonalStoreItemList, "PersonalStoreItemList", sell_items,
                  buy_items)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::PersonalStoreTransaction, "PersonalStoreTransaction", status,
                  store_entity_id, update_store)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::PersonalStoreTransactionUpdateInventory,
                  "PersonalStoreTransactionUpdateInventory", money, items)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::UseItem, "UseItem", entity_id, item)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::UseInventoryItem, "UseInventoryItem", entity_id, item,
                  inventory_slot)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::CastSkillSelf, "CastSkillSelf", entity_id, skill_id, cast_motion_id)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::CastSkillTargetEntity, "CastSkillTargetEntity", entity_id, skill_id,
                  target_entity_id, target_distance, target_position, cast_motion_id)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::CastSkillTargetPosition, "CastSkillTargetPosition", entity_id,
                  skill_id, target_position, cast_motion_id)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::StartCastingSkill, "StartCastingSkill", entity_id)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::ApplySkillEffect, "ApplySkillEffect", entity_id, caster_entity_id,
                  caster_intelligence, skill_id, effect_success)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::FinishCastingSkill, "FinishCastingSkill", entity_id, skill_id)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::CancelCastingSkill, "CancelCastingSkill", entity_id, reason)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::NpcStoreTransactionError, "NpcStoreTransactionError", error)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::MoveToggle, "MoveToggle", entity_id, move_mode, run_speed)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::SitToggle, "SitToggle", entity_id)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::UseEmote, "UseEmote", entity_id, motion_id, is_stop)
