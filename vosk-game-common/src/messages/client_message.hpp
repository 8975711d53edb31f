#pragma once

// A request from the game side to the server its channel leads to. A plain value that moves
// through one channel; the alternatives are declared in wire-independent order. Its debug text
// is the alternative's name and fields, with every password, login token and codec seed redacted.

#include <cstddef>
#include <type_traits>
#include <utility>
#include <variant>

#include "vosk-game-common/src/messages/client_game_messages.hpp"
#include "vosk-game-common/src/messages/client_login_messages.hpp"
#include "vosk-game-common/src/messages/client_social_messages.hpp"

namespace vosk_game_common {

struct ClientMessage {
    std::variant<
        client_message::ConnectionRequest, client_message::LoginRequest, client_message::GetChannelList,
        client_message::JoinServer, client_message::GetCharacterList, client_message::CreateCharacter,
        client_message::DeleteCharacter, client_message::SelectCharacter, client_message::GameConnectionRequest,
        client_message::JoinZoneRequest, client_message::Chat, client_message::Move, client_message::MoveCollision,
        client_message::Attack, client_message::SetHotbarSlot, client_message::ChangeAmmo,
        client_message::ChangeEquipment, client_message::ChangeVehiclePart, client_message::IncreaseBasicStat,
        client_message::PickupItemDrop, client_message::Logout, client_message::ReturnToCharacterSelect,
        client_message::ReviveCurrentZone, client_message::ReviveSaveZone, client_message::SetReviveSaveZone,
        client_message::QuestTrigger, client_message::QuestDelete, client_message::PersonalStoreListItems,
        client_message::PersonalStoreBuyItem, client_message::DropItem, client_message::DropMoney,
        client_message::UseItem, client_message::LevelUpSkill, client_message::CastSkillSelf,
        client_message::CastSkillTargetEntity, client_message::CastSkillTargetPosition,
        client_message::NpcStoreTransaction, client_message::RunToggle, client_message::SitToggle,
        client_message::DriveToggle, client_message::UseEmote, client_message::WarpGateRequest,
        client_message::PartyCreate, client_message::PartyInvite, client_message::PartyLeave,
        client_message::PartyChangeOwner, client_message::PartyKick, client_message::PartyAcceptCreateInvite,
        client_message::PartyAcceptJoinInvite, client_message::PartyRejectInvite, client_message::PartyUpdateRules,
        client_message::CraftInsertGem, client_message::CraftSkillDisassemble, client_message::CraftNpcDisassemble,
        client_message::CraftSkillUpgradeItem, client_message::CraftNpcUpgradeItem, client_message::BankOpen,
        client_message::BankDepositItem, client_message::BankWithdrawItem, client_message::RepairItemUsingItem,
        client_message::RepairItemUsingNpc, client_message::ClanCreate, client_message::ClanGetMemberList,
        client_message::ClanUpdateCharacterInfo>
        value;

    // Built from any alternative: `ClientMessage{client_message::X{…}}`.
    template <typename Alternative>
    requires(!std::is_same_v<std::remove_cvref_t<Alternative>, ClientMessage> &&
             std::is_constructible_v<decltype(value), Alternative&&>) ClientMessage(Alternative&& alternative)
        : value(std::forward<Alternative>(alternative)) {}

    // Copying, moving, destroying, comparing and printing dispatch over every alternative, which is
    // costly to compile: they are defined once, in client_message.cpp, client_message_copy.cpp and
    // client_message_move.cpp, and no other file instantiates them.
    ClientMessage();
    ClientMessage(const ClientMessage&);
    ClientMessage(ClientMessage&&) noexcept;
    ClientMessage& operator=(const ClientMessage&);
    ClientMessage& operator=(ClientMessage&&) noexcept;
    ~ClientMessage();
    friend bool operator==(const ClientMessage&, const ClientMessage&);
};

inline constexpr std::size_t client_message_kind_count = 64;
static_assert(std::variant_size_v<decltype(ClientMessage::value)> == client_message_kind_count);

} // namespace vosk_game_common

template <>
struct fmt::formatter<vosk_game_common::ClientMessage> {
    constexpr auto parse(fmt::format_parse_context& ctx) { return ctx.begin(); }
    fmt::format_context::iterator format(const vosk_game_common::ClientMessage& message,
                                         fmt::format_context& ctx) const;
};
