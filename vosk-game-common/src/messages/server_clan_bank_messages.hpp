/*
 * Defines the messages as plain structs with defaults and field-by-field ==; a sender fills them
 * and a reader applies them, with no checks here. Bank, crafting and clan messages name places and
 * people in different ways: bank lists by a small slot number, inventory changes by ItemSlot, and
 * clan members by name. Some messages hold a full picture and others only part of one, so a reader
 * has to know which fields to replace and which to keep. The debug texts after the namespace cover
 * every struct.
 */
#pragma once

// The game server's NPC changes, hotbar, position fixes, skill lists, crafting, bank, repairs and
// clans. Plain values;
// each moves through one channel. Debug texts never show a password, a login token or a codec seed.

#include "vosk-game-common/src/messages/message_field_types.hpp"

namespace vosk_game_common::server_message {

struct ChangeNpcId {
    vosk_game_common::ClientEntityId entity_id{};
    vosk_data::NpcId npc_id{1};
    friend bool operator==(const ChangeNpcId&, const ChangeNpcId&) = default;
};

struct SetHotbarSlot {
    std::size_t slot_index = 0;
    // May be empty, so slot_index can name a hotbar slot that holds nothing.
    std::optional<vosk_game_common::HotbarSlot> slot{};
    friend bool operator==(const SetHotbarSlot&, const SetHotbarSlot&) = default;
};

struct AdjustPosition {
    vosk_game_common::ClientEntityId entity_id{};
    // Compared exactly by ==, so positions that differ only by rounding are unequal and a NaN
    // equals nothing.
    vosk_file_readers::Vec3<float> position{};
    friend bool operator==(const AdjustPosition&, const AdjustPosition&) = default;
};

struct UpdateSkillList {
    std::vector<vosk_game_common::UpdateSkillData> skill_list{};
    friend bool operator==(const UpdateSkillList&, const UpdateSkillList&) = default;
};

// Lists the inventory slots and their items, each item optional. Failure has its own message,
// CraftInsertGemError, so this one has no flag to check.
struct CraftInsertGem {
    std::vector<std::pair<vosk_game_common::ItemSlot, std::optional<vosk_game_common::Item>>> update_items{};
    friend bool operator==(const CraftInsertGem&, const CraftInsertGem&) = default;
};

struct CraftInsertGemError {
    // The qualifier picks the error type of the outer namespace; the bare name would mean this
    // very struct, which can't contain itself.
    vosk_game_common::CraftInsertGemError error{};
    friend bool operator==(const CraftInsertGemError&, const CraftInsertGemError&) = default;
};

// Holds no items; they come in BankSetItems and BankUpdateItems.
struct BankOpen {
    friend bool operator==(const BankOpen&, const BankOpen&) = default;
};

// Has the same layout as BankUpdateItems, so only the type tells them apart. Code that handles one
// will compile with the contents of the other.
struct BankSetItems {
    // The slot is 8 bits wide, 0 to 255, while BankTransaction uses std::size_t. Narrowing the
    // wider one wraps, so slot 256 would turn into slot 0.
    std::vector<std::pair<std::uint8_t, std::optional<vosk_game_common::Item>>> items{};
    friend bool operator==(const BankSetItems&, const BankSetItems&) = default;
};

struct BankUpdateItems {
    std::vector<std::pair<std::uint8_t, std::optional<vosk_game_common::Item>>> items{};
    friend bool operator==(const BankUpdateItems&, const BankUpdateItems&) = default;
};

// Covers both sides of a move, the inventory slot with its item and the bank slot with its item.
// Either item may be empty, and the slots are still given.
struct BankTransaction {
    vosk_game_common::ItemSlot inventory_item_slot{vosk_game_common::ItemSlot::Equipment{}};
    std::optional<vosk_game_common::Item> inventory_item{};
    // Empty means that no money amount was sent, not that the amount is zero.
    std::optional<vosk_game_common::Money> inventory_money{};
    std::size_t bank_slot = 0;
    std::optional<vosk_game_common::Item> bank_item{};
    friend bool operator==(const BankTransaction&, const BankTransaction&) = default;
};

struct RepairedItemUsingNpc {
    vosk_game_common::ItemSlot item_slot{vosk_game_common::ItemSlot::Equipment{}};
    // Not optional, unlike the items in the bank messages: a repaired item is always present, and
    // one left unset can't be told from a real default item.
    vosk_game_common::Item item{};
    vosk_game_common::Money updated_money{};
    friend bool operator==(const RepairedItemUsingNpc&, const RepairedItemUsingNpc&) = default;
};

// Holds what ClanUpdateInfo holds and also the name, description, position and contribution.
struct ClanInfo {
    vosk_game_common::ClanUniqueId id{};
    vosk_game_common::ClanMark mark{};
    vosk_game_common::ClanLevel level{};
    vosk_game_common::ClanPoints points{};
    vosk_game_common::Money money{};
    std::string name{};
    std::string description{};
    vosk_data::ClanMemberPosition position{};
    // Has the same type as points above, so swapping the two compiles; set them by name.
    vosk_game_common::ClanPoints contribution{};
    std::vector<vosk_data::SkillId> skills{};
    friend bool operator==(const ClanInfo&, const ClanInfo&) = default;
};

// Lacks the name, description, position and contribution of ClanInfo. A reader that keeps a
// ClanInfo should copy these fields into it and leave the others alone, as building a new one from
// this message would blank them.
struct ClanUpdateInfo {
    vosk_game_common::ClanUniqueId id{};
    vosk_game_common::ClanMark mark{};
    vosk_game_common::ClanLevel level{};
    vosk_game_common::ClanPoints points{};
    vosk_game_common::Money money{};
    std::vector<vosk_data::SkillId> skills{};
    friend bool operator==(const ClanUpdateInfo&, const ClanUpdateInfo&) = default;
};

// Ties clan data to a character's entity, which ClanInfo does not do. The name comes before the
// mark here but after the money there, so positional initialisers can't be carried over from one
// to the other.
struct CharacterUpdateClan {
    vosk_game_common::ClientEntityId client_entity_id{};
    vosk_game_common::ClanUniqueId id{};
    std::string name{};
    vosk_game_common::ClanMark mark{};
    vosk_game_common::ClanLevel level{};
    vosk_data::ClanMemberPosition position{};
    friend bool operator==(const CharacterUpdateClan&, const CharacterUpdateClan&) = default;
};

struct ClanMemberConnected {
    std::string name{};
    // Never 0.
    std::size_t channel_id = 0;
    friend bool operator==(const ClanMemberConnected&, const ClanMemberConnected&) = default;
};

// The name is the only key, so a reader finds the member by comparing it with the names it got
// from ClanMemberList.
struct ClanMemberDisconnected {
    std::string name{};
    friend bool operator==(const ClanMemberDisconnected&, const ClanMemberDisconnected&) = default;
};

struct ClanCreateError {
    // Qualified for the same reason as in CraftInsertGemError: struct and error type share a name.
    vosk_game_common::ClanCreateError error{};
    friend bool operator==(const ClanCreateError&, const ClanCreateError&) = default;
};

// The members are whole ClanMemberInfo records, and the list may be empty.
struct ClanMemberList {
    std::vector<vosk_game_common::ClanMemberInfo> members{};
    friend bool operator==(const ClanMemberList&, const ClanMemberList&) = default;
};

} // namespace vosk_game_common::server_message

// The lists are separate from the structs, so a renamed field breaks the build here, but an added
// one is silently left out of the text. BankOpen has no fields and uses the UNIT form.
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::ChangeNpcId, "ChangeNpcId", entity_id, npc_id)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::SetHotbarSlot, "SetHotbarSlot", slot_index, slot)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::AdjustPosition, "AdjustPosition", entity_id, position)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::UpdateSkillList, "UpdateSkillList", skill_list)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::CraftInsertGem, "CraftInsertGem", update_items)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::CraftInsertGemError, "CraftInsertGemError", error)
VOSK_DEBUG_FORMAT_UNIT(vosk_game_common::server_message::BankOpen, "BankOpen")
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::BankSetItems, "BankSetItems", items)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::BankUpdateItems, "BankUpdateItems", items)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::BankTransaction, "BankTransaction", inventory_item_slot,
                  inventory_item, inventory_money, bank_slot, bank_item)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::RepairedItemUsingNpc, "RepairedItemUsingNpc", item_slot, item,
                  updated_money)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::ClanInfo, "ClanInfo", id, mark, level, points, money, name,
                  description, position, contribution, skills)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::ClanUpdateInfo, "ClanUpdateInfo", id, mark, level, points, money,
                  skills)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::CharacterUpdateClan, "CharacterUpdateClan", client_entity_id, id,
                  name, mark, level, position)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::ClanMemberConnected, "ClanMemberConnected", name, channel_id)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::ClanMemberDisconnected, "ClanMemberDisconnected", name)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::ClanCreateError, "ClanCreateError", error)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::ClanMemberList, "ClanMemberList", members)
