/*
 * Declares the structs that serve as alternatives of the variant inside ClientMessage, with their
 * debug formatters at the end. A sender fills in one struct and wraps it in a ClientMessage, and
 * the alternative held then says which request it is. Comparing messages compares the held
 * structs, and printing visits them, so each struct needs both its defaulted operator== and its
 * format line. Each field has an initialiser, so a default-made request holds definite values.
 */
#pragma once

// Requests to the game server about parties, crafting, the bank, repairs and clans, and the world
// server's clan requests. Plain values;
// each moves through one channel. Debug texts never show a password, a login token or a codec seed.

#include "vosk-game-common/src/messages/message_field_types.hpp"

namespace vosk_game_common::client_message {

// Has the same layout as PartyInvite but stays a separate type, because the variant tells the two
// requests apart by type alone.
struct PartyCreate {
    vosk_game_common::ClientEntityId invited_entity_id{};
    friend bool operator==(const PartyCreate&, const PartyCreate&) = default;
};

struct PartyInvite {
    vosk_game_common::ClientEntityId invited_entity_id{};
    friend bool operator==(const PartyInvite&, const PartyInvite&) = default;
};

// Carries no fields, so any two values compare equal and the request lies wholly in which
// alternative the message holds.
struct PartyLeave {
    friend bool operator==(const PartyLeave&, const PartyLeave&) = default;
};

struct PartyChangeOwner {
    vosk_game_common::ClientEntityId new_owner_entity_id{};
    friend bool operator==(const PartyChangeOwner&, const PartyChangeOwner&) = default;
};

// Names the member by character id, where the neighbouring party requests use an entity id.
// PartyMemberInfoOffline prints a character id and no entity id, so this key also fits a member
// who is offline.
struct PartyKick {
    std::uint32_t character_id = 0;
    friend bool operator==(const PartyKick&, const PartyKick&) = default;
};

// Shares its single field with PartyAcceptJoinInvite; only the type says which kind of invite is
// being accepted.
struct PartyAcceptCreateInvite {
    vosk_game_common::ClientEntityId owner_entity_id{};
    friend bool operator==(const PartyAcceptCreateInvite&, const PartyAcceptCreateInvite&) = default;
};

struct PartyAcceptJoinInvite {
    vosk_game_common::ClientEntityId owner_entity_id{};
    friend bool operator==(const PartyAcceptJoinInvite&, const PartyAcceptJoinInvite&) = default;
};

// There is one reject type against two accept types, so this request does not say which kind of
// invite it turns down.
struct PartyRejectInvite {
    // Value-initialised to zero, which is Busy, so a sender that means Reject has to set it.
    vosk_game_common::PartyRejectInviteReason reason{};
    vosk_game_common::ClientEntityId owner_entity_id{};
    friend bool operator==(const PartyRejectInvite&, const PartyRejectInvite&) = default;
};

// Both rules travel in each message with no mark for "unchanged". A sender that alters one has to
// fill in the other with its current value, or it goes out as the default.
struct PartyUpdateRules {
    vosk_game_common::PartyItemSharing item_sharing{};
    vosk_game_common::PartyXpSharing xp_sharing{};
    friend bool operator==(const PartyUpdateRules&, const PartyUpdateRules&) = default;
};

struct CraftInsertGem {
    vosk_data::EquipmentIndex equipment_index{};
    // Starts as an Equipment slot with a value-initialised index, so a slot left unset cannot be
    // told from a request for that very slot.
    vosk_game_common::ItemSlot item_slot{vosk_game_common::ItemSlot::Equipment{}};
    friend bool operator==(const CraftInsertGem&, const CraftInsertGem&) = default;
};

// Differs from CraftNpcDisassemble in what performs the work: a skill slot here, an NPC's entity
// id there.
struct CraftSkillDisassemble {
    vosk_game_common::SkillSlot skill_slot{};
    vosk_game_common::ItemSlot item_slot{vosk_game_common::ItemSlot::Equipment{}};
    friend bool operator==(const CraftSkillDisassemble&, const CraftSkillDisassemble&) = default;
};

struct CraftNpcDisassemble {
    vosk_game_common::ClientEntityId npc_entity_id{};
    vosk_game_common::ItemSlot item_slot{vosk_game_common::ItemSlot::Equipment{}};
    friend bool operator==(const CraftNpcDisassemble&, const CraftNpcDisassemble&) = default;
};

struct CraftSkillUpgradeItem {
    vosk_game_common::SkillSlot skill_slot{};
    vosk_game_common::ItemSlot item_slot{vosk_game_common::ItemSlot::Equipment{}};
    // The array has a fixed length and no count. An entry left alone reads as an Equipment slot,
    // not as an absent ingredient.
    std::array<vosk_game_common::ItemSlot, 3> ingredients{
        vosk_game_common::ItemSlot{vosk_game_common::ItemSlot::Equipment{}},
        vosk_game_common::ItemSlot{vosk_game_common::ItemSlot::Equipment{}},
        vosk_game_common::ItemSlot{vosk_game_common::ItemSlot::Equipment{}}};
    friend bool operator==(const CraftSkillUpgradeItem&, const CraftSkillUpgradeItem&) = default;
};

// Matches CraftSkillUpgradeItem apart from the first field, so a change to the item or ingredient
// fields usually belongs in both.
struct CraftNpcUpgradeItem {
    vosk_game_common::ClientEntityId npc_entity_id{};
    vosk_game_common::ItemSlot item_slot{vosk_game_common::ItemSlot::Equipment{}};
    std::array<vosk_game_common::ItemSlot, 3> ingredients{
        vosk_game_common::ItemSlot{vosk_game_common::ItemSlot::Equipment{}},
        vosk_game_common::ItemSlot{vosk_game_common::ItemSlot::Equipment{}},
        vosk_game_common::ItemSlot{vosk_game_common::ItemSlot::Equipment{}}};
    friend bool operator==(const CraftNpcUpgradeItem&, const CraftNpcUpgradeItem&) = default;
};

struct BankOpen {
    friend bool operator==(const BankOpen&, const BankOpen&) = default;
};

struct BankDepositItem {
    vosk_game_common::ItemSlot item_slot{vosk_game_common::ItemSlot::Equipment{}};
    // Sent beside the slot, so the request states both where the item lies and what the sender
    // takes it to be.
    vosk_game_common::Item item{};
    bool is_premium = false;
    friend bool operator==(const BankDepositItem&, const BankDepositItem&) = default;
};

struct BankWithdrawItem {
    // A plain index rather than an ItemSlot; the default 0 looks the same as a chosen index 0.
    std::size_t bank_slot = 0;
    vosk_game_common::Item item{};
    bool is_premium = false;
    friend bool operator==(const BankWithdrawItem&, const BankWithdrawItem&) = default;
};

// Both fields have the same type, so positional initialisation with the two swapped still
// compiles: the item being used comes first, the item to repair second.
struct RepairItemUsingItem {
    vosk_game_common::ItemSlot use_item_slot{vosk_game_common::ItemSlot::Equipment{}};
    vosk_game_common::ItemSlot item_slot{vosk_game_common::ItemSlot::Equipment{}};
    friend bool operator==(const RepairItemUsingItem&, const RepairItemUsingItem&) = default;
};

struct RepairItemUsingNpc {
    vosk_game_common::ClientEntityId npc_entity_id{};
    vosk_game_common::ItemSlot item_slot{vosk_game_common::ItemSlot::Equipment{}};
    friend bool operator==(const RepairItemUsingNpc&, const RepairItemUsingNpc&) = default;
};

struct ClanCreate {
    std::string name{};
    std::string description{};
    vosk_game_common::ClanMark mark{};
    friend bool operator==(const ClanCreate&, const ClanCreate&) = default;
};

struct ClanGetMemberList {
    friend bool operator==(const ClanGetMemberList&, const ClanGetMemberList&) = default;
};

// Names no character, so the receiver has to know from the channel whose level and job these are.
struct ClanUpdateCharacterInfo {
    vosk_game_common::Level level{};
    std::uint16_t job = 0;
    friend bool operator==(const ClanUpdateCharacterInfo&, const ClanUpdateCharacterInfo&) = default;
};

} // namespace vosk_game_common::client_message

// These stand at global scope with full names because they specialise a template of namespace fmt.
// The quoted name and the field list are written by hand: a renamed struct keeps its old text, and
// a field added above stays out of the text until it is listed here. Structs without fields use
// the UNIT form.
VOSK_DEBUG_FORMAT(vosk_game_common::client_message::PartyCreate, "PartyCreate", invited_entity_id)
VOSK_DEBUG_FORMAT(vosk_game_common::client_message::PartyInvite, "PartyInvite", invited_entity_id)
VOSK_DEBUG_FORMAT_UNIT(vosk_game_common::client_message::PartyLeave, "PartyLeave")
VOSK_DEBUG_FORMAT(vosk_game_common::client_message::PartyChangeOwner, "PartyChangeOwner", new_owner_entity_id)
VOSK_DEBUG_FORMAT(vosk_game_common::client_message::PartyKick, "PartyKick", character_id)
VOSK_DEBUG_FORMAT(vosk_game_common::client_message::PartyAcceptCreateInvite, "PartyAcceptCreateInvite", owner_entity_id)
VOSK_DEBUG_FORMAT(vosk_game_common::client_message::PartyAcceptJoinInvite, "PartyAcceptJoinInvite", owner_entity_id)
VOSK_DEBUG_FORMAT(vosk_game_common::client_message::PartyRejectInvite, "PartyRejectInvite", reason, owner_entity_id)
VOSK_DEBUG_FORMAT(vosk_game_common::client_message::PartyUpdateRules, "PartyUpdateRules", item_sharing, xp_sharing)
VOSK_DEBUG_FORMAT(vosk_game_common::client_message::CraftInsertGem, "CraftInsertGem", equipment_index, item_slot)
VOSK_DEBUG_FORMAT(vosk_game_common::client_message::CraftSkillDisassemble, "CraftSkillDisassemble", skill_slot,
                  item_slot)
VOSK_DEBUG_FORMAT(vosk_game_common::client_message::CraftNpcDisassemble, "CraftNpcDisassemble", npc_entity_id,
                  item_slot)
VOSK_DEBUG_FORMAT(vosk_game_common::client_message::CraftSkillUpgradeItem, "CraftSkillUpgradeItem", skill_slot,
                  item_slot, ingredients)
VOSK_DEBUG_FORMAT(vosk_game_common::client_message::CraftNpcUpgradeItem, "CraftNpcUpgradeItem", npc_entity_id,
                  item_slot, ingredients)
VOSK_DEBUG_FORMAT_UNIT(vosk_game_common::client_message::BankOpen, "BankOpen")
VOSK_DEBUG_FORMAT(vosk_game_common::client_message::BankDepositItem, "BankDepositItem", item_slot, item, is_premium)
VOSK_DEBUG_FORMAT(vosk_game_common::client_message::BankWithdrawItem, "BankWithdrawItem", bank_slot, item, is_premium)
VOSK_DEBUG_FORMAT(vosk_game_common::client_message::RepairItemUsingItem, "RepairItemUsingItem", use_item_slot,
                  item_slot)
VOSK_DEBUG_FORMAT(vosk_game_common::client_message::RepairItemUsingNpc, "RepairItemUsingNpc", npc_entity_id, item_slot)
VOSK_DEBUG_FORMAT(vosk_game_common::client_message::ClanCreate, "ClanCreate", name, description, mark)
VOSK_DEBUG_FORMAT_UNIT(vosk_game_common::client_message::ClanGetMemberList, "ClanGetMemberList")
VOSK_DEBUG_FORMAT(vosk_game_common::client_message::ClanUpdateCharacterInfo, "ClanUpdateCharacterInfo", level, job)
