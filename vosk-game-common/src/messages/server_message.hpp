/*
 * Wraps the server message structs in one variant, so that a channel can carry them as a single
 * type and a receiver can branch on what arrived. Construction from an alternative is inline,
 * while the operations that must look at the held type are only declared. An alternative's
 * position in the list is what that dispatch goes by, and a compile-time count guards the length
 * of the list.
 */
#pragma once

// A reply or event from a server to the game side. A plain value that moves through one channel;
// large payloads are boxed so that the message stays small. Its debug text is the alternative's
// name and fields, with every login token and codec seed redacted.

#include <cstddef>
#include <type_traits>
#include <utility>
#include <variant>

#include "vosk-game-common/src/messages/server_action_messages.hpp"
#include "vosk-game-common/src/messages/server_character_messages.hpp"
#include "vosk-game-common/src/messages/server_clan_bank_messages.hpp"
#include "vosk-game-common/src/messages/server_entity_messages.hpp"
#include "vosk-game-common/src/messages/server_login_messages.hpp"
#include "vosk-game-common/src/messages/server_party_messages.hpp"

namespace vosk_game_common {

// The constructor from an alternative is not explicit, so a function returning ServerMessage can
// return a LocalChat directly. The type must be spelled out, since the template cannot deduce it
// from a bare brace list.
struct ServerMessage {
    // Order matters: position gives index(), from 0 for ConnectionRequestSuccess to 113 for
    // ClanMemberList. The login types take 0 to 16 and the entity types 17 to 37. Inserting a type
    // in the middle shifts the later indexes for code that selects by them. The types must stay
    // distinct, or converting from a repeated one becomes ambiguous.
    std::variant<
        server_message::ConnectionRequestSuccess, server_message::ConnectionRequestError, server_message::LoginSuccess,
        server_message::LoginError, server_message::ChannelList, server_message::ChannelListError,
        server_message::JoinServerSuccess, server_message::JoinServerError, server_message::CharacterList,
        server_message::CharacterListAppend, server_message::CreateCharacterSuccess,
        server_message::CreateCharacterError, server_message::DeleteCharacterStart,
        server_message::DeleteCharacterCancel, server_message::DeleteCharacterError,
        server_message::SelectCharacterSuccess, server_message::SelectCharacterError, server_message::CharacterData,
        server_message::CharacterDataItems, server_message::CharacterDataQuest, server_message::JoinZone,
        server_message::AttackEntity, server_message::DamageEntity, server_message::LocalChat,
        server_message::ShoutChat, server_message::AnnounceChat, server_message::MoveEntity,
        server_message::LevelUpEntity, server_message::PickupDropItem, server_message::PickupDropMoney,
        server_message::PickupDropError, server_message::RemoveEntities, server_message::SpawnEntityCharacter,
        server_message::SpawnEntityItemDrop, server_message::SpawnEntityMonster, server_message::SpawnEntityNpc,
        server_message::StopMoveEntity, server_message::Teleport, server_message::UpdateAbilityValueAdd,
        server_message::UpdateAbilityValueSet, server_message::UpdateBasicStat, server_message::UpdateAmmo,
        server_message::UpdateEquipment, server_message::UpdateVehiclePart, server_message::UpdateInventory,
        server_message::UpdateLevel, server_message::UpdateMoney, server_message::UpdateStatusEffects,
        server_message::UpdateSpeed, server_message::UpdateXpStamina, server_message::UpdateItemLife,
        server_message::RewardItems, server_message::RewardMoney, server_message::Whisper,
        server_message::LogoutSuccess, server_message::LogoutFailed, server_message::ReturnToCharacterSelect,
        server_message::QuestTriggerResult, server_message::QuestDeleteResult, server_message::LearnSkillSuccess,
        server_message::LearnSkillError, server_message::LevelUpSkillSuccess, server_message::LevelUpSkillError,
        server_message::RunNpcDeathTrigger, server_message::OpenPersonalStore, server_message::ClosePersonalStore,
        server_message::PersonalStoreItemList, server_message::PersonalStoreTransaction,
        server_message::PersonalStoreTransactionUpdateInventory, server_message::UseItem,
        server_message::UseInventoryItem, server_message::CastSkillSelf, server_message::CastSkillTargetEntity,
        server_message::CastSkillTargetPosition, server_message::StartCastingSkill, server_message::ApplySkillEffect,
        server_message::FinishCastingSkill, server_message::CancelCastingSkill,
        server_message::NpcStoreTransactionError, server_message::MoveToggle, server_message::SitToggle,
        server_message::UseEmote, server_message::PartyCreate, server_message::PartyInvite,
        server_message::PartyAcceptCreate, server_message::PartyAcceptInvite, server_message::PartyRejectInvite,
        server_message::PartyChangeOwner, server_message::PartyDelete, server_message::PartyUpdateRules,
        server_message::PartyMemberList, server_message::PartyMemberLeave, server_message::PartyMemberDisconnect,
        server_message::PartyMemberKicked, server_message::PartyMemberUpdateInfo, server_message::PartyMemberRewardItem,
        server_message::ChangeNpcId, server_message::SetHotbarSlot, server_message::AdjustPosition,
        server_message::UpdateSkillList, server_message::CraftInsertGem, server_message::CraftInsertGemError,
        server_message::BankOpen, server_message::BankSetItems, server_message::BankUpdateItems,
        server_message::BankTransaction, server_message::RepairedItemUsingNpc, server_message::ClanInfo,
        server_message::ClanUpdateInfo, server_message::CharacterUpdateClan, server_message::ClanMemberConnected,
        server_message::ClanMemberDisconnected, server_message::ClanCreateError, server_message::ClanMemberList>
        value;

    // Built from any alternative: `ServerMessage{server_message::X{…}}`.
    template <typename Alternative>
    requires(!std::is_same_v<std::remove_cvref_t<Alternative>, ServerMessage> &&
             std::is_constructible_v<decltype(value), Alternative&&>) ServerMessage(Alternative&& alternative)
        : value(std::forward<Alternative>(alternative)) {}

    // Copying, moving, destroying, comparing and printing dispatch over every alternative, which is
    // costly to compile: they are defined once, in server_message.cpp and the three parts each of
    // server_message_copy_N.cpp, _move_N.cpp and _compare_N.cpp; no other file instantiates them.
    ServerMessage();
    // Also chosen when the source is not const, because the template above excludes ServerMessage
    // itself.
    ServerMessage(const ServerMessage&);
    // Being noexcept lets std::vector move messages when it grows; otherwise it would copy them.
    ServerMessage(ServerMessage&&) noexcept;
    ServerMessage& operator=(const ServerMessage&);
    // Has to be declared, because a declared destructor or copy operation stops the compiler from
    // making moves, and a move would then quietly become a copy.
    ServerMessage& operator=(ServerMessage&&) noexcept;
    ~ServerMessage();
    // C++20 derives != from this. Messages of different alternatives are unequal even with the
    // same fields, as with CharacterList and CharacterListAppend.
    friend bool operator==(const ServerMessage&, const ServerMessage&);
};

inline constexpr std::size_t server_message_kind_count = 114;
// Stops the build when list and constant disagree, for example after a 115th type is added while
// the constant still says 114. It checks the number only, so types that swapped places pass.
static_assert(std::variant_size_v<decltype(ServerMessage::value)> == server_message_kind_count);

} // namespace vosk_game_common

template <>
struct fmt::formatter<vosk_game_common::ServerMessage> {
    // Returns at the start of the spec, so a message prints with {} and takes no options.
    constexpr auto parse(fmt::format_parse_context& ctx) { return ctx.begin(); }
    // A full specialization is an ordinary class, so this body can live in one source file; code
    // that prints a message must link with it.
    fmt::format_context::iterator format(const vosk_game_common::ServerMessage& message,
                                         fmt::format_context& ctx) const;
};
