#pragma once

// The login server's packets to the client. Each record reads from its packet (`read`, which
// checks the command first and ignores bytes after the last field) and, for tests and fake
// servers, converts into one (`write`). Plain values; the conversions are stateless and safe
// from any thread.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "vosk-network-common/src/packet.hpp"
#include "vosk-network-zarn/src/packets/packet_fields.hpp"

namespace vosk_network_zarn::login_server_packets {

using vosk_network_common::Packet;
using vosk_network_common::PacketResult;

// Status 2 accepts; 1, 3 and 4 refuse; other codes do not read. Six further values follow on the
// wire; they are read, not kept, and written as 0.
struct PacketConnectionReply {
    static constexpr std::uint16_t command = 0x7FF;
    static constexpr std::uint8_t status_accepted = 2;
    std::uint8_t status = status_accepted;
    std::uint32_t packet_sequence_id = 0;
    static void fields(auto& io, auto& r) {
        io("status", r.status, wire::ranged_u8<1, 4>);
        io("packet_sequence_id", r.packet_sequence_id, wire::u32);
        for (int i = 0; i < 6; ++i) {
            io.ignored(wire::u32, std::uint32_t{0});
        }
    }
    VOSK_RECORD(PacketConnectionReply);
};

// Result 0 is success; 2 invalid account, 3 invalid password, 4 already logged in; 1 and 5 to 11
// failed; 12 and above do not read. The server list runs to the end of the payload and ends
// quietly at the first name that cannot be read; it is written only with result 0.
struct PacketServerLoginReply {
    static constexpr std::uint16_t command = 0x708;
    std::uint8_t result = 0;
    // (server id, server name), in packet order.
    std::vector<std::pair<std::uint32_t, std::string>> servers;
    // Hand-written: the list has no count and its end is the first name that does not read.
    struct ServerList {
        PacketResult<void> read(vosk_network_common::PacketReader& reader, PacketServerLoginReply& r) const;
        void write(vosk_network_common::PacketWriter& writer, const PacketServerLoginReply& r) const;
    };
    static void fields(auto& io, auto& r) {
        io("result", r.result, wire::ranged_u8<0, 11>);
        io.ignored(wire::u16, std::uint16_t{0});
        io.ignored(wire::u16, std::uint16_t{0});
        io("servers", r, ServerList{});
    }
    VOSK_RECORD(PacketServerLoginReply);
};

// The channels run to the end of the payload; the count byte before them is only a size hint.
struct PacketServerChannelList {
    static constexpr std::uint16_t command = 0x704;
    std::uint32_t server_id = 0;
    // (channel id counted from 0, channel name); the wire counts from 1, so a wire id of 0 reads as
    // 255.
    std::vector<std::pair<std::uint8_t, std::string>> channels;
    static void fields(auto& io, auto& r) {
        io("server_id", r.server_id, wire::u32);
        io.ignored(wire::u8, static_cast<std::uint8_t>(std::min<std::size_t>(r.channels.size(), 255)));
        io.rest("channels", r.channels, wire::described([](auto& channel_io, auto& channel) {
                    channel_io("id", channel.first, wire::plus_one_u8);
                    channel_io.ignored(wire::u8, std::uint8_t{0});
                    channel_io.ignored(wire::u8, std::uint8_t{0});
                    channel_io.ignored(wire::u16, std::uint16_t{0});
                    channel_io("name", channel.second, wire::null_terminated_utf8);
                }));
    }
    // More than 255 channels announce a count of 255.
    VOSK_RECORD(PacketServerChannelList);
};

// Result 0 is success; 3 an invalid channel; 1, 2, 4, 5 and 6 an invalid server; 7 and above do not
// read.
struct PacketServerSelectServer {
    static constexpr std::uint16_t command = 0x70A;
    std::uint8_t result = 0;
    std::uint32_t login_token = 0;
    std::uint32_t packet_codec_seed = 0;
    std::string ip;
    std::uint16_t port = 0;
    static void fields(auto& io, auto& r) {
        io("result", r.result, wire::ranged_u8<0, 6>);
        io("login_token", r.login_token, wire::u32);
        io("packet_codec_seed", r.packet_codec_seed, wire::u32);
        io("ip", r.ip, wire::null_terminated_utf8);
        io("port", r.port, wire::u16);
    }
    VOSK_RECORD(PacketServerSelectServer);
};

} // namespace vosk_network_zarn::login_server_packets
