/*
 * Declares the overload set that turns each sendable client request into a packet or an encoding
 * error. `game_client::translate_message` visits the request variant and calls `encode`, so
 * overload resolution picks the encoder at compile time. Next to these overloads stands a
 * catch-all template returning `UnimplementedMessage`; a plain function wins over it when both
 * match equally. Removing a declaration here therefore still compiles, but the request silently
 * stops being sent, even if its definition remains.
 */
#pragma once

// One encoder per request the game connection sends, grouped by the files that define them. A
// request without an overload here is one the game connection does not send.

#include "vosk-core/src/expected.hpp"
#include "vosk-game-common/src/messages/client_message.hpp"
#include "vosk-network-common/src/packet.hpp"

namespace vosk_client::game_client_outgoing {

using vosk_network_common::Packet;
namespace msg = vosk_game_common::client_message;
using Encoded = vosk_core::Result<Packet>;

// Session, movement and actions.
Encoded encode(const msg::ConnectionRequest& m);
Encoded encode(const msg::JoinZoneRequest& m);
Encoded encode(const msg::Move& m);
Encoded encode(const msg::MoveCollision& m);
Encoded encode(const msg::Attack& m);
Encoded encode(const msg::SetHotbarSlot& m);
Encoded encode(const msg::IncreaseBasicStat& m);
Encoded encode(const msg::Logout& m);
Encoded encode(const msg::ReturnToCharacterSelect& m);
Encoded encode(const msg::ReviveCurrentZone& m);
Encoded encode(const msg::ReviveSaveZone& m);
Encoded encode(const msg::SetReviveSaveZone& m);
// Shares its packet type with `QuestDelete`, so the two definitions have to agree on how its
// fields are used.
Encoded encode(const msg::QuestTrigger& m);
Encoded encode(const msg::QuestDelete& m);
Encoded encode(const msg::LevelUpSkill& m);
Encoded encode(const msg::CastSkillSelf& m);
Encoded encode(const msg::CastSkillTargetEntity& m);
Encoded encode(const msg::CastSkillTargetPosition& m);
Encoded encode(const msg::RunToggle& m);
Encoded encode(const msg::SitToggle& m);
Encoded encode(const msg::DriveToggle& m);
Encoded encode(const msg::UseEmote& m);
Encoded encode(const msg::WarpGateRequest& m);

// Items, stores, crafting, the bank and repairs.
Encoded encode(const msg::ChangeAmmo& m);
Encoded encode(const msg::ChangeEquipment& m);
Encoded encode(const msg::ChangeVehiclePart& m);
Encoded encode(const msg::PickupItemDrop& m);
Encoded encode(const msg::PersonalStoreListItems& m);
Encoded encode(const msg::PersonalStoreBuyItem& m);
Encoded encode(const msg::DropItem& m);
// Encoded with the same packet type as `DropItem`, without an item slot.
Encoded encode(const msg::DropMoney& m);
Encoded encode(const msg::UseItem& m);
// Fails as a whole if one entry has a value too large for its field.
Encoded encode(const msg::NpcStoreTransaction& m);
Encoded encode(const msg::CraftInsertGem& m);
Encoded encode(const msg::CraftSkillDisassemble& m);
Encoded encode(const msg::CraftNpcDisassemble& m);
Encoded encode(const msg::CraftSkillUpgradeItem& m);
Encoded encode(const msg::CraftNpcUpgradeItem& m);
Encoded encode(const msg::BankOpen& m);
Encoded encode(const msg::BankDepositItem& m);
Encoded encode(const msg::BankWithdrawItem& m);
Encoded encode(const msg::RepairItemUsingItem& m);
Encoded encode(const msg::RepairItemUsingNpc& m);

// Chat, parties and clans.
Encoded encode(const msg::Chat& m);
Encoded encode(const msg::PartyCreate& m);
Encoded encode(const msg::PartyInvite& m);
Encoded encode(const msg::PartyLeave& m);
Encoded encode(const msg::PartyChangeOwner& m);
Encoded encode(const msg::PartyKick& m);
// Accepting a new party and joining an existing one are separate requests, but both end up as a
// `PacketClientPartyReply`, as does `PartyRejectInvite`.
Encoded encode(const msg::PartyAcceptCreateInvite& m);
Encoded encode(const msg::PartyAcceptJoinInvite& m);
Encoded encode(const msg::PartyRejectInvite& m);
Encoded encode(const msg::PartyUpdateRules& m);
Encoded encode(const msg::ClanCreate& m);

} // namespace vosk_client::game_client_outgoing
