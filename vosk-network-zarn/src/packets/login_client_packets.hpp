#pragma once

// The client's packets to the login server. Each record converts into its packet (`write`)
// and, for the server side of tests and fake servers, back from one (`read`, which checks the
// command first and ignores bytes after the last field). Plain values; the conversions are
// stateless and safe from any thread.

#include <cstdint>
#include <string>

#include "vosk-network-common/src/packet.hpp"
#include "vosk-network-zarn/src/packets/packet_fields.hpp"

namespace vosk_network_zarn::login_client_packets {

using vosk_network_common::Packet;
using vosk_network_common::PacketResult;

struct PacketClientConnect {
    static constexpr std::uint16_t command = 0x703;
    static void fields(auto&, auto&) {}
    VOSK_RECORD(PacketClientConnect);
};

// The most bytes of account name a login request carries: its payload is the 32-byte password
// field, the name and its terminator.
inline constexpr std::size_t max_username_bytes = wire::max_payload_size - 33;

// The password travels as its 32-digit MD5 text in a 32-byte field; a longer text is cut.
struct PacketClientLoginRequest {
    static constexpr std::uint16_t command = 0x708;
    std::string password_md5;
    std::string username;
    static void fields(auto& io, auto& r) {
        io("password_md5", r.password_md5, wire::fixed_utf8<32>);
        io("username", r.username, wire::null_terminated_utf8);
    }
    VOSK_RECORD(PacketClientLoginRequest);
};

struct PacketClientChannelList {
    static constexpr std::uint16_t command = 0x704;
    std::uint32_t server_id = 0;
    static void fields(auto& io, auto& r) { io("server_id", r.server_id, wire::u32); }
    VOSK_RECORD(PacketClientChannelList);
};

// `channel_id` counts from 0; the wire counts from 1 (channel 255 goes out as 0).
struct PacketClientSelectServer {
    static constexpr std::uint16_t command = 0x70A;
    std::uint32_t server_id = 0;
    std::uint8_t channel_id = 0;
    static void fields(auto& io, auto& r) {
        io("server_id", r.server_id, wire::u32);
        io("channel_id", r.channel_id, wire::plus_one_u8);
    }
    VOSK_RECORD(PacketClientSelectServer);
};

} // namespace vosk_network_zarn::login_client_packets
