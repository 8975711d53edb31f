#pragma once

// Game client packets for chat, parties and clans. Each record converts into its packet
// (`write`; an error names the field whose value the wire cannot carry) and, for the server
// side of tests and fake servers, back from one (`read`). Plain values; the conversions are
// stateless and safe from any thread.

#include <cstdint>
#include <string>
#include <variant>

#include "vosk-core/src/expected.hpp"
#include "vosk-game-common/src/messages/clan_mark.hpp"
#include "vosk-game-common/src/messages/client_entity_id.hpp"
#include "vosk-network-common/src/packet.hpp"

namespace vosk_network_zarn {

using vosk_game_common::ClientEntityId;
using vosk_network_common::Packet;
using vosk_network_common::PacketResult;

// The text must fit one frame with its terminator.
struct PacketClientChat {
    static constexpr std::uint16_t command = 0x783;
    std::string text;
    [[nodiscard]] static PacketResult<PacketClientChat> read(const Packet& packet);
    [[nodiscard]] vosk_core::Result<Packet> write() const;
    friend bool operator==(const PacketClientChat&, const PacketClientChat&) = default;
};

struct PacketClientPartyRequest {
    struct Create {
        ClientEntityId invited_entity_id;
        friend bool operator==(const Create&, const Create&) = default;
    };
    struct Invite {
        ClientEntityId invited_entity_id;
        friend bool operator==(const Invite&, const Invite&) = default;
    };
    struct Leave {
        friend bool operator==(const Leave&, const Leave&) = default;
    };
    struct ChangeOwner {
        ClientEntityId new_owner_entity_id;
        friend bool operator==(const ChangeOwner&, const ChangeOwner&) = default;
    };
    struct Kick {
        std::uint32_t character_id = 0;
        friend bool operator==(const Kick&, const Kick&) = default;
    };

    static constexpr std::uint16_t command = 0x7d0;
    std::variant<Create, Invite, Leave, ChangeOwner, Kick> value;
    [[nodiscard]] static PacketResult<PacketClientPartyRequest> read(const Packet& packet);
    [[nodiscard]] Packet write() const;
    friend bool operator==(const PacketClientPartyRequest&, const PacketClientPartyRequest&) = default;
};

enum class PacketClientPartyReplyType : std::uint8_t { RejectBusy = 1, AcceptCreate = 2, AcceptJoin = 3, Reject = 4 };

struct PacketClientPartyReply {
    static constexpr std::uint16_t command = 0x7d1;
    PacketClientPartyReplyType reply_type = PacketClientPartyReplyType::Reject;
    ClientEntityId owner_entity_id;
    [[nodiscard]] static PacketResult<PacketClientPartyReply> read(const Packet& packet);
    [[nodiscard]] Packet write() const;
    friend bool operator==(const PacketClientPartyReply&, const PacketClientPartyReply&) = default;
};

// The world protocol has a record of the same name.
namespace game_client_packets {

// Creates a clan; the only clan command the game client sends. Name and description together must
// fit one frame.
struct PacketClientClanCommand {
    static constexpr std::uint16_t command = 0x7e0;
    std::string name;
    std::string description;
    vosk_game_common::ClanMark mark;
    [[nodiscard]] static PacketResult<PacketClientClanCommand> read(const Packet& packet);
    [[nodiscard]] vosk_core::Result<Packet> write() const;
    friend bool operator==(const PacketClientClanCommand&, const PacketClientClanCommand&) = default;
};

} // namespace game_client_packets

} // namespace vosk_network_zarn
