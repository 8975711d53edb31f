#pragma once

// Game client packets that open, leave or change the session: connecting, joining the zone,
// logging out, reviving, warping and quest requests. Each record converts into its packet
// (`write`) and, for the server side of tests and fake servers, back from one (`read`). Plain
// values; the conversions are stateless and safe from any thread.

#include <cstdint>
#include <string>

#include "vosk-data/src/ids.hpp"
#include "vosk-network-common/src/packet.hpp"
#include "vosk-network-zarn/src/packets/packet_fields.hpp"

namespace vosk_network_zarn {

using vosk_network_common::Packet;
using vosk_network_common::PacketResult;

struct PacketClientLogoutRequest {
    static constexpr std::uint16_t command = 0x707;
    static void fields(auto&, auto&) {}
    VOSK_RECORD(PacketClientLogoutRequest);
};

// The world protocol has a record of the same name.
namespace game_client_packets {

// The password digest travels in a 32-byte field: a longer text is cut, a shorter one padded.
struct PacketClientConnectRequest {
    static constexpr std::uint16_t command = 0x70b;
    std::uint32_t login_token = 0;
    std::string password_md5;
    static void fields(auto& io, auto& r) {
        io("login_token", r.login_token, wire::u32);
        io("password_md5", r.password_md5, wire::fixed_utf8<32>);
    }
    VOSK_RECORD(PacketClientConnectRequest);
};

} // namespace game_client_packets

struct PacketClientReturnToCharacterSelect {
    static constexpr std::uint16_t command = 0x71c;
    static void fields(auto&, auto&) {}
    VOSK_RECORD(PacketClientReturnToCharacterSelect);
};

enum class PacketClientQuestRequestType : std::uint8_t { DeleteQuest = 2, DoTrigger = 3 };

// `quest_id` is the quest's id when deleting, the trigger's name hash when running a trigger.
struct PacketClientQuestRequest {
    static constexpr std::uint16_t command = 0x730;
    PacketClientQuestRequestType request_type = PacketClientQuestRequestType::DoTrigger;
    std::uint8_t quest_slot = 0;
    std::uint32_t quest_id = 0;
    static void fields(auto& io, auto& r) {
        io("request_type", r.request_type, wire::ranged_u8<2, 3>);
        io("quest_slot", r.quest_slot, wire::u8);
        io("quest_id", r.quest_id, wire::u32);
    }
    VOSK_RECORD(PacketClientQuestRequest);
};

// Two values the game client always sends as 0.
struct PacketClientJoinZone {
    static constexpr std::uint16_t command = 0x753;
    std::uint8_t value_u8 = 0;
    std::uint16_t value_u16 = 0;
    static void fields(auto& io, auto& r) {
        io("value_u8", r.value_u8, wire::u8);
        io("value_u16", r.value_u16, wire::u16);
    }
    VOSK_RECORD(PacketClientJoinZone);
};

enum class PacketClientReviveRequestType : std::uint8_t { CurrentZone = 1, SaveZone = 2 };

struct PacketClientReviveRequest {
    static constexpr std::uint16_t command = 0x755;
    PacketClientReviveRequestType revive_request_type = PacketClientReviveRequestType::CurrentZone;
    static void fields(auto& io, auto& r) { io("revive_request_type", r.revive_request_type, wire::ranged_u8<1, 2>); }
    VOSK_RECORD(PacketClientReviveRequest);
};

struct PacketClientSetReviveZone {
    static constexpr std::uint16_t command = 0x756;
    static void fields(auto&, auto&) {}
    VOSK_RECORD(PacketClientSetReviveZone);
};

struct PacketClientWarpGateRequest {
    static constexpr std::uint16_t command = 0x7a8;
    vosk_data::WarpGateId warp_gate_id;
    static void fields(auto& io, auto& r) { io("warp_gate_id", r.warp_gate_id, wire::id_u16); }
    VOSK_RECORD(PacketClientWarpGateRequest);
};

} // namespace vosk_network_zarn
