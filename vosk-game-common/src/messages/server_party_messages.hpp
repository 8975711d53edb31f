/*
 * Declares a separate value type for each party event, with memberwise equality and a debug text
 * set up after the namespace. The field initialisers give a default-constructed message zero or
 * empty fields, so a sender has to fill in what matters. Characters are named in two ways that
 * must not be mixed: by ClientEntityId, as in the invitations, and by 32-bit character id, as in
 * the leave and kick events.
 */
#pragma once

// The game server's party events. Plain values;
// each moves through one channel. Debug texts never show a password, a login token or a codec seed.

#include "vosk-game-common/src/messages/message_field_types.hpp"

namespace vosk_game_common::server_message {

// The type alone carries the meaning: several of the following messages hold the same single
// field, yet values of different types can't be compared or assigned to each other.
struct PartyCreate {
    vosk_game_common::ClientEntityId entity_id{};
    friend bool operator==(const PartyCreate&, const PartyCreate&) = default;
};

struct PartyInvite {
    vosk_game_common::ClientEntityId entity_id{};
    friend bool operator==(const PartyInvite&, const PartyInvite&) = default;
};

struct PartyAcceptCreate {
    vosk_game_common::ClientEntityId entity_id{};
    friend bool operator==(const PartyAcceptCreate&, const PartyAcceptCreate&) = default;
};

struct PartyAcceptInvite {
    vosk_game_common::ClientEntityId entity_id{};
    friend bool operator==(const PartyAcceptInvite&, const PartyAcceptInvite&) = default;
};

// The reason comes before the entity, unlike a message with the entity alone, which matters for
// positional initialisation.
struct PartyRejectInvite {
    vosk_game_common::PartyRejectInviteReason reason{};
    vosk_game_common::ClientEntityId entity_id{};
    friend bool operator==(const PartyRejectInvite&, const PartyRejectInvite&) = default;
};

struct PartyChangeOwner {
    vosk_game_common::ClientEntityId entity_id{};
    friend bool operator==(const PartyChangeOwner&, const PartyChangeOwner&) = default;
};

// Without fields, two values are always equal; the debug text therefore uses the macro's _UNIT
// form, which takes no field names.
struct PartyDelete {
    friend bool operator==(const PartyDelete&, const PartyDelete&) = default;
};

// Both rules travel together. A field left out is sent as its type's zero value and does not mean
// "unchanged", so a change to one rule must fill in the other as well.
struct PartyUpdateRules {
    vosk_game_common::PartyItemSharing item_sharing{};
    vosk_game_common::PartyXpSharing xp_sharing{};
    friend bool operator==(const PartyUpdateRules&, const PartyUpdateRules&) = default;
};

// The owner is given by character id and not by a position in the list; the struct doesn't check
// that the members include it. Equality depends on order: members A, B and members B, A make
// unequal messages.
struct PartyMemberList {
    vosk_game_common::PartyItemSharing item_sharing{};
    vosk_game_common::PartyXpSharing xp_sharing{};
    std::uint32_t owner_character_id = 0;
    std::vector<vosk_game_common::PartyMemberInfo> members{};
    friend bool operator==(const PartyMemberList&, const PartyMemberList&) = default;
};

// Two ids of the same integer type stand side by side, the leaver first; swapping them in a
// positional initialiser still compiles.
struct PartyMemberLeave {
    std::uint32_t leaver_character_id = 0;
    std::uint32_t owner_character_id = 0;
    friend bool operator==(const PartyMemberLeave&, const PartyMemberLeave&) = default;
};

// Has the same layout as PartyMemberKicked, so only the type tells the two events apart.
struct PartyMemberDisconnect {
    std::uint32_t character_id = 0;
    friend bool operator==(const PartyMemberDisconnect&, const PartyMemberDisconnect&) = default;
};

struct PartyMemberKicked {
    std::uint32_t character_id = 0;
    friend bool operator==(const PartyMemberKicked&, const PartyMemberKicked&) = default;
};

// Carries the online form of a member's information, whereas the entries of PartyMemberList are
// PartyMemberInfo values.
struct PartyMemberUpdateInfo {
    vosk_game_common::PartyMemberInfoOnline member_info{};
    friend bool operator==(const PartyMemberUpdateInfo&, const PartyMemberUpdateInfo&) = default;
};

// Names the member by client entity id, unlike the leave, disconnect and kick events, which use
// the character id.
struct PartyMemberRewardItem {
    vosk_game_common::ClientEntityId client_entity_id{};
    vosk_game_common::Item item{};
    friend bool operator==(const PartyMemberRewardItem&, const PartyMemberRewardItem&) = default;
};

} // namespace vosk_game_common::server_message

// Texts and field names are listed by hand at global scope, hence the full type names. A new field
// joins the equality by itself but appears in the debug text only once it is added here.
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::PartyCreate, "PartyCreate", entity_id)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::PartyInvite, "PartyInvite", entity_id)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::PartyAcceptCreate, "PartyAcceptCreate", entity_id)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::PartyAcceptInvite, "PartyAcceptInvite", entity_id)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::PartyRejectInvite, "PartyRejectInvite", reason, entity_id)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::PartyChangeOwner, "PartyChangeOwner", entity_id)
VOSK_DEBUG_FORMAT_UNIT(vosk_game_common::server_message::PartyDelete, "PartyDelete")
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::PartyUpdateRules, "PartyUpdateRules", item_sharing, xp_sharing)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::PartyMemberList, "PartyMemberList", item_sharing, xp_sharing,
                  owner_character_id, members)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::PartyMemberLeave, "PartyMemberLeave", leaver_character_id,
                  owner_character_id)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::PartyMemberDisconnect, "PartyMemberDisconnect", character_id)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::PartyMemberKicked, "PartyMemberKicked", character_id)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::PartyMemberUpdateInfo, "PartyMemberUpdateInfo", member_info)
VOSK_DEBUG_FORMAT(vosk_game_common::server_message::PartyMemberRewardItem, "PartyMemberRewardItem", client_entity_id,
                  item)
