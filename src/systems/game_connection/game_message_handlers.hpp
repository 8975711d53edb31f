/*
 * Forms the overload set through which a message reaches its behaviour. The dispatch moves the
 * payload out of the message variant and calls `handle`, and the compiler picks the overload from
 * the payload's type. The overloads return nothing, so the drain goes on after each of them, and a
 * message that must end it needs its own `dispatch` overload. The context is the shared state:
 * table changes and events made through it take effect during the call, while steps queued on
 * entities run later.
 */
#pragma once

// One handler per game-server message that has client behaviour, each taking its payload by value.
// The dispatch calls the overload that matches a message's type; a message without an overload here
// is handled by the dispatch itself (see game_message_dispatch.hpp).

#include "src/systems/game_connection/game_message_context.hpp"
#include "vosk-game-common/src/messages/server_message.hpp"

namespace vosk_client {

namespace sm = vosk_game_common::server_message;

// The connection and the session.
void handle(GameMessageContext& context, sm::ConnectionRequestSuccess message);

// Entering the game and changing zones.
void handle(GameMessageContext& context, sm::CharacterData message);
// Fills in the character that `CharacterData` spawned: it replaces the inventory and equipment on
// the recorded player and does nothing when there is none.
void handle(GameMessageContext& context, sm::CharacterDataItems message);
// Moves the quest state out of the payload onto the player; like the items, it is dropped if it
// comes before the character data.
void handle(GameMessageContext& context, sm::CharacterDataQuest message);
// Completes the entry begun by `CharacterData` or `Teleport`: gives the player its server id, sets
// the world rates and time, and switches to the game state if needed. Other recorded entities are
// despawned, so spawns for the new zone have to be handled after it.
void handle(GameMessageContext& context, sm::JoinZone message);
// Moves the player at once but leaves it without a server id until `JoinZone`. In between,
// messages that name the player by its id find no entity.
void handle(GameMessageContext& context, sm::Teleport message);

// Server entities coming and going.
void handle(GameMessageContext& context, sm::SpawnEntityCharacter message);
void handle(GameMessageContext& context, sm::SpawnEntityMonster message);
void handle(GameMessageContext& context, sm::SpawnEntityNpc message);
void handle(GameMessageContext& context, sm::SpawnEntityItemDrop message);
void handle(GameMessageContext& context, sm::RemoveEntities message);
void handle(GameMessageContext& context, sm::ChangeNpcId message);

// The server's commands.
void handle(GameMessageContext& context, sm::AttackEntity message);
// A move may name a target entity, but is still given when that target is unknown.
void handle(GameMessageContext& context, sm::MoveEntity message);
// Asks for a stop as the next command; the running command is not touched by the handler.
void handle(GameMessageContext& context, sm::StopMoveEntity message);
// Handled as a move to the given position, so it replaces a waiting next command just as
// `MoveEntity` does.
void handle(GameMessageContext& context, sm::AdjustPosition message);
// Changes the move mode alone and gives no command.
void handle(GameMessageContext& context, sm::MoveToggle message);
// Carries no wanted state: the handler's deferred step chooses between sitting and standing from
// the running command.
void handle(GameMessageContext& context, sm::SitToggle message);
void handle(GameMessageContext& context, sm::UseEmote message);
// The three cast messages share one path: write the cast as the next command, then start the
// cooldown if the caster is the player. They differ only in the target.
void handle(GameMessageContext& context, sm::CastSkillSelf message);
// The only one of the three that can give no command, namely when its target does not resolve.
void handle(GameMessageContext& context, sm::CastSkillTargetEntity message);
void handle(GameMessageContext& context, sm::CastSkillTargetPosition message);
// Follows a cast message: it lets the cast's action go ahead and takes the skill's costs, which
// are not charged when the cast begins.
void handle(GameMessageContext& context, sm::FinishCastingSkill message);
// Charges nothing and leaves the cooldown running; it only stops a cast that is the running
// command.
void handle(GameMessageContext& context, sm::CancelCastingSkill message);

// Damage, stats, equipment, levels, effects and item use.
void handle(GameMessageContext& context, sm::DamageEntity message);
void handle(GameMessageContext& context, sm::ApplySkillEffect message);
void handle(GameMessageContext& context, sm::UpdateAbilityValueAdd message);
void handle(GameMessageContext& context, sm::UpdateAbilityValueSet message);
void handle(GameMessageContext& context, sm::UpdateBasicStat message);
void handle(GameMessageContext& context, sm::UpdateAmmo message);
void handle(GameMessageContext& context, sm::UpdateEquipment message);
void handle(GameMessageContext& context, sm::UpdateVehiclePart message);
void handle(GameMessageContext& context, sm::UpdateLevel message);
void handle(GameMessageContext& context, sm::LevelUpEntity message);
void handle(GameMessageContext& context, sm::UpdateStatusEffects message);
void handle(GameMessageContext& context, sm::UpdateSpeed message);
void handle(GameMessageContext& context, sm::UpdateXpStamina message);
void handle(GameMessageContext& context, sm::UseItem message);
void handle(GameMessageContext& context, sm::UseInventoryItem message);

// Inventory, money and rewards.
void handle(GameMessageContext& context, sm::PickupDropItem message);
void handle(GameMessageContext& context, sm::PickupDropMoney message);
void handle(GameMessageContext& context, sm::PickupDropError message);
void handle(GameMessageContext& context, sm::UpdateInventory message);
void handle(GameMessageContext& context, sm::UpdateMoney message);
void handle(GameMessageContext& context, sm::UpdateItemLife message);
void handle(GameMessageContext& context, sm::RewardItems message);
void handle(GameMessageContext& context, sm::RewardMoney message);

// Chat.
void handle(GameMessageContext& context, sm::LocalChat message);
void handle(GameMessageContext& context, sm::ShoutChat message);
void handle(GameMessageContext& context, sm::AnnounceChat message);
void handle(GameMessageContext& context, sm::Whisper message);

// Skills, the hotbar and quests.
void handle(GameMessageContext& context, sm::QuestTriggerResult message);
void handle(GameMessageContext& context, sm::QuestDeleteResult message);
void handle(GameMessageContext& context, sm::LearnSkillSuccess message);
void handle(GameMessageContext& context, sm::LearnSkillError message);
void handle(GameMessageContext& context, sm::LevelUpSkillSuccess message);
void handle(GameMessageContext& context, sm::LevelUpSkillError message);
void handle(GameMessageContext& context, sm::UpdateSkillList message);
void handle(GameMessageContext& context, sm::SetHotbarSlot message);
void handle(GameMessageContext& context, sm::RunNpcDeathTrigger message);

// Personal stores, NPC stores and the bank.
void handle(GameMessageContext& context, sm::OpenPersonalStore message);
void handle(GameMessageContext& context, sm::ClosePersonalStore message);
void handle(GameMessageContext& context, sm::PersonalStoreItemList message);
void handle(GameMessageContext& context, sm::PersonalStoreTransaction message);
void handle(GameMessageContext& context, sm::PersonalStoreTransactionUpdateInventory message);
void handle(GameMessageContext& context, sm::NpcStoreTransactionError message);
void handle(GameMessageContext& context, sm::BankOpen message);
void handle(GameMessageContext& context, sm::BankSetItems message);
void handle(GameMessageContext& context, sm::BankUpdateItems message);
void handle(GameMessageContext& context, sm::BankTransaction message);

// The party.
void handle(GameMessageContext& context, sm::PartyCreate message);
void handle(GameMessageContext& context, sm::PartyInvite message);
void handle(GameMessageContext& context, sm::PartyAcceptCreate message);
void handle(GameMessageContext& context, sm::PartyAcceptInvite message);
void handle(GameMessageContext& context, sm::PartyRejectInvite message);
void handle(GameMessageContext& context, sm::PartyChangeOwner message);
void handle(GameMessageContext& context, sm::PartyDelete message);
void handle(GameMessageContext& context, sm::PartyUpdateRules message);
void handle(GameMessageContext& context, sm::PartyMemberList message);
void handle(GameMessageContext& context, sm::PartyMemberLeave message);
void handle(GameMessageContext& context, sm::PartyMemberDisconnect message);
void handle(GameMessageContext& context, sm::PartyMemberKicked message);
void handle(GameMessageContext& context, sm::PartyMemberUpdateInfo message);
void handle(GameMessageContext& context, sm::PartyMemberRewardItem message);

// The clan.
void handle(GameMessageContext& context, sm::ClanInfo message);
void handle(GameMessageContext& context, sm::ClanUpdateInfo message);
void handle(GameMessageContext& context, sm::CharacterUpdateClan message);
void handle(GameMessageContext& context, sm::ClanMemberConnected message);
void handle(GameMessageContext& context, sm::ClanMemberDisconnected message);
void handle(GameMessageContext& context, sm::ClanMemberList message);
void handle(GameMessageContext& context, sm::ClanCreateError message);

} // namespace vosk_client
