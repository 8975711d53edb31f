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
#include "vosk-network-zarn/src/packets/common_packets_values.hpp"

namespace vosk_network_zarn {

using vosk_game_common::ClientEntityId;
using vosk_network_common::Packet;
using vosk_network_common::PacketResult;

// The most bytes of text a chat packet carries: its payload is the text and its terminator.
inline constexpr std::size_t max_chat_text_bytes = wire::max_payload_size - 1;

// The text must fit one frame with its terminator.
struct PacketClientChat {
    static constexpr std::uint16_t command = 0x783;
    std::string text;
    static void fields(auto& io, auto& r) {
        io("text", r.text, wire::null_terminated_utf8);
        io.payload_limit("text");
    }
    VOSK_CHECKED_RECORD(PacketClientChat);
};

struct PacketClientPartyRequest {
    struct Create {
        ClientEntityId invited_entity_id;
        static void fields(auto& io, auto& r) {
            io("invited_entity_id", r.invited_entity_id, wire::entity_id);
            io.ignored(wire::u16, std::uint16_t{0});
        }
        friend bool operator==(const Create&, const Create&) = default;
    };
    struct Invite {
        ClientEntityId invited_entity_id;
        static void fields(auto& io, auto& r) {
            io("invited_entity_id", r.invited_entity_id, wire::entity_id);
            io.ignored(wire::u16, std::uint16_t{0});
        }
        friend bool operator==(const Invite&, const Invite&) = default;
    };
    struct Leave {
        static void fields(auto& io, auto&) { io.ignored(wire::u32, std::uint32_t{0}); }
        friend bool operator==(const Leave&, const Leave&) = default;
    };
    struct ChangeOwner {
        ClientEntityId new_owner_entity_id;
        static void fields(auto& io, auto& r) {
            io("new_owner_entity_id", r.new_owner_entity_id, wire::entity_id);
            io.ignored(wire::u16, std::uint16_t{0});
        }
        friend bool operator==(const ChangeOwner&, const ChangeOwner&) = default;
    };
    struct Kick {
        std::uint32_t character_id = 0;
        static void fields(auto& io, auto& r) { io("character_id", r.character_id, wire::u32); }
        friend bool operator==(const Kick&, const Kick&) = default;
    };

    static constexpr std::uint16_t command = 0x7d0;
    std::variant<Create, Invite, Leave, ChangeOwner, Kick> value{Create{}};
    static void fields(auto& io, auto& r) { io("value", r.value, wire::variant<std::uint8_t, 0, 1, 2, 3, 0x81>); }
    VOSK_RECORD(PacketClientPartyRequest);
};

enum class PacketClientPartyReplyType : std::uint8_t { RejectBusy = 1, AcceptCreate = 2, AcceptJoin = 3, Reject = 4 };

struct PacketClientPartyReply {
    static constexpr std::uint16_t command = 0x7d1;
    PacketClientPartyReplyType reply_type = PacketClientPartyReplyType::Reject;
    ClientEntityId owner_entity_id;
    static void fields(auto& io, auto& r) {
        io("reply_type", r.reply_type, wire::ranged_u8<1, 4>);
        io("owner_entity_id", r.owner_entity_id, wire::entity_id);
        io.ignored(wire::u16, std::uint16_t{0});
    }
    VOSK_RECORD(PacketClientPartyReply);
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
    static void fields(auto& io, auto& r) {
        io.constant(wire::u8, std::uint8_t{0});
        io("mark", r.mark, wire::clan_mark_u32);
        io("name", r.name, wire::null_terminated_utf8);
        io("description", r.description, wire::null_terminated_utf8);
        io.payload_limit(r.name.size() > wire::max_payload_size ? "name" : "description");
    }
    VOSK_CHECKED_RECORD(PacketClientClanCommand);
};

} // namespace game_client_packets

} // namespace vosk_network_zarn
