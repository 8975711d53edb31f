#pragma once

// Game-server records between players: chat and parties. The party-rules record is also the body
// of the client's own request to change the rules. Plain values; stateless readers and writers,
// safe from any thread.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "vosk-core/src/expected.hpp"
#include "vosk-game-common/src/item.hpp"
#include "vosk-game-common/src/messages/client_entity_id.hpp"
#include "vosk-game-common/src/messages/game_errors.hpp"
#include "vosk-game-common/src/messages/party.hpp"
#include "vosk-network-common/src/packet.hpp"

namespace vosk_network_zarn {

using vosk_game_common::PartyRejectInviteReason;

using vosk_network_common::Packet;
using vosk_network_common::PacketResult;

struct PacketServerLocalChat {
    static constexpr std::uint16_t command = 0x783;

    vosk_game_common::ClientEntityId entity_id;
    std::string text;

    [[nodiscard]] static PacketResult<PacketServerLocalChat> read(const Packet& packet);
    [[nodiscard]] Packet write() const;
    friend bool operator==(const PacketServerLocalChat&, const PacketServerLocalChat&) = default;
};

struct PacketServerWhisper {
    static constexpr std::uint16_t command = 0x784;

    std::string from;
    std::string text;

    [[nodiscard]] static PacketResult<PacketServerWhisper> read(const Packet& packet);
    [[nodiscard]] Packet write() const;
    friend bool operator==(const PacketServerWhisper&, const PacketServerWhisper&) = default;
};

struct PacketServerShoutChat {
    static constexpr std::uint16_t command = 0x785;

    std::string name;
    std::string text;

    [[nodiscard]] static PacketResult<PacketServerShoutChat> read(const Packet& packet);
    [[nodiscard]] Packet write() const;
    friend bool operator==(const PacketServerShoutChat&, const PacketServerShoutChat&) = default;
};

// The text comes first; a sender name that cannot be read is left empty.
struct PacketServerAnnounceChat {
    static constexpr std::uint16_t command = 0x702;

    std::optional<std::string> name;
    std::string text;

    [[nodiscard]] static PacketResult<PacketServerAnnounceChat> read(const Packet& packet);
    [[nodiscard]] Packet write() const;
    friend bool operator==(const PacketServerAnnounceChat&, const PacketServerAnnounceChat&) = default;
};

enum class PartyRequestKind : std::uint8_t { Create, Invite };
inline constexpr std::array<std::string_view, 2> party_request_kind_names = {"Create", "Invite"};
constexpr std::span<const std::string_view> enum_names(PartyRequestKind) noexcept {
    return party_request_kind_names;
}

// Another player asks the player to create or join a party.
struct PacketServerPartyRequest {
    static constexpr std::uint16_t command = 0x7d0;

    PartyRequestKind kind = PartyRequestKind::Create;
    vosk_game_common::ClientEntityId entity_id;

    [[nodiscard]] static PacketResult<PacketServerPartyRequest> read(const Packet& packet);
    [[nodiscard]] Packet write() const;
    friend bool operator==(const PacketServerPartyRequest&, const PacketServerPartyRequest&) = default;
};

struct PacketServerPartyReply {
    static constexpr std::uint16_t command = 0x7d1;

    struct AcceptCreate {
        vosk_game_common::ClientEntityId entity_id;
        friend bool operator==(const AcceptCreate&, const AcceptCreate&) = default;
    };
    struct AcceptInvite {
        vosk_game_common::ClientEntityId entity_id;
        friend bool operator==(const AcceptInvite&, const AcceptInvite&) = default;
    };
    struct RejectInvite {
        PartyRejectInviteReason reason = PartyRejectInviteReason::Busy;
        vosk_game_common::ClientEntityId entity_id;
        friend bool operator==(const RejectInvite&, const RejectInvite&) = default;
    };
    struct Delete {
        friend bool operator==(const Delete&, const Delete&) = default;
    };
    struct ChangeOwner {
        vosk_game_common::ClientEntityId entity_id;
        friend bool operator==(const ChangeOwner&, const ChangeOwner&) = default;
    };
    struct MemberKicked {
        std::uint32_t character_id = 0;
        friend bool operator==(const MemberKicked&, const MemberKicked&) = default;
    };
    struct MemberDisconnect {
        std::uint32_t character_id = 0;
        friend bool operator==(const MemberDisconnect&, const MemberDisconnect&) = default;
    };

    std::variant<AcceptCreate, AcceptInvite, RejectInvite, Delete, ChangeOwner, MemberKicked, MemberDisconnect> value;

    [[nodiscard]] static PacketResult<PacketServerPartyReply> read(const Packet& packet);
    [[nodiscard]] Packet write() const;
    friend bool operator==(const PacketServerPartyReply&, const PacketServerPartyReply&) = default;
};

// The member list (count 1 to 254) or a member's leave (count 255). A count of 0 is refused: the
// list would have no owner.
struct PacketServerPartyMembers {
    static constexpr std::uint16_t command = 0x7d2;

    struct List {
        vosk_game_common::PartyItemSharing item_sharing = vosk_game_common::PartyItemSharing::EqualLootDistribution;
        vosk_game_common::PartyXpSharing xp_sharing = vosk_game_common::PartyXpSharing::EqualShare;
        // The character id of the first member on the wire.
        std::uint32_t owner_character_id = 0;
        std::vector<vosk_game_common::PartyMemberInfo> members;
        friend bool operator==(const List&, const List&) = default;
    };
    struct Leave {
        std::uint32_t leaver_character_id = 0;
        // The owner after the leave.
        std::uint32_t owner_character_id = 0;
        friend bool operator==(const Leave&, const Leave&) = default;
    };

    std::variant<List, Leave> value;

    [[nodiscard]] static PacketResult<PacketServerPartyMembers> read(const Packet& packet);
    // Writes the owner's records first, then the others in order. Refuses a list of 0 or more
    // than 254 members.
    [[nodiscard]] vosk_core::Result<Packet> write() const;
    friend bool operator==(const PacketServerPartyMembers&, const PacketServerPartyMembers&) = default;
};

// Only the online form is accepted.
struct PacketServerPartyMemberUpdateInfo {
    static constexpr std::uint16_t command = 0x7d5;

    vosk_game_common::PartyMemberInfoOnline member_info;

    [[nodiscard]] static PacketResult<PacketServerPartyMemberUpdateInfo> read(const Packet& packet);
    [[nodiscard]] Packet write() const;
    friend bool operator==(const PacketServerPartyMemberUpdateInfo&,
                           const PacketServerPartyMemberUpdateInfo&) = default;
};

// The item is never empty.
struct PacketServerPartyMemberRewardItem {
    static constexpr std::uint16_t command = 0x7d3;

    vosk_game_common::ClientEntityId client_entity_id;
    vosk_game_common::Item item;

    [[nodiscard]] static PacketResult<PacketServerPartyMemberRewardItem> read(const Packet& packet);
    [[nodiscard]] vosk_core::Result<Packet> write() const;
    friend bool operator==(const PacketServerPartyMemberRewardItem&,
                           const PacketServerPartyMemberRewardItem&) = default;
};

// Sent by the server, and by the client to ask for new rules.
struct PacketServerPartyUpdateRules {
    static constexpr std::uint16_t command = 0x7d7;

    vosk_game_common::PartyItemSharing item_sharing = vosk_game_common::PartyItemSharing::EqualLootDistribution;
    vosk_game_common::PartyXpSharing xp_sharing = vosk_game_common::PartyXpSharing::EqualShare;

    [[nodiscard]] static PacketResult<PacketServerPartyUpdateRules> read(const Packet& packet);
    [[nodiscard]] Packet write() const;
    friend bool operator==(const PacketServerPartyUpdateRules&, const PacketServerPartyUpdateRules&) = default;
};

} // namespace vosk_network_zarn
