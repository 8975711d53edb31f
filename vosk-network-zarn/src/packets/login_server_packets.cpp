#include "vosk-network-zarn/src/packets/login_server_packets.hpp"

#include <algorithm>

#include "vosk-core/src/expected.hpp"
#include "vosk-network-zarn/src/packets/packet_record_support.hpp"

namespace vosk_network_zarn::login_server_packets {

using vosk_network_common::PacketError;
using vosk_network_common::PacketWriter;
using vosk_network_zarn::reader_for;

namespace {
constexpr std::uint8_t max_login_result = 11;
constexpr std::uint8_t max_select_server_result = 6;
// Channel id, two u8, one u16 and at least the name's terminator.
constexpr std::size_t min_channel_size = 1 + 2 + 2 + 1;
} // namespace

PacketResult<PacketConnectionReply> PacketConnectionReply::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    VOSK_TRY(const auto status, reader.read_u8());
    if (status < 1 || status > 4) {
        return std::unexpected(PacketError::InvalidPacket);
    }
    VOSK_TRY(const auto packet_sequence_id, reader.read_u32());
    for (int i = 0; i < 6; ++i) {
        VOSK_TRY(const auto unused, reader.read_u32());
        (void)unused;
    }
    return PacketConnectionReply{status, packet_sequence_id};
}
Packet PacketConnectionReply::write() const {
    PacketWriter writer(command);
    writer.write_u8(status);
    writer.write_u32(packet_sequence_id);
    for (int i = 0; i < 6; ++i) {
        writer.write_u32(0);
    }
    return writer;
}

PacketResult<PacketServerLoginReply> PacketServerLoginReply::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    VOSK_TRY(const auto result, reader.read_u8());
    if (result > max_login_result) {
        return std::unexpected(PacketError::InvalidPacket);
    }
    VOSK_TRY(const auto unused_a, reader.read_u16());
    VOSK_TRY(const auto unused_b, reader.read_u16());
    (void)unused_a;
    (void)unused_b;
    PacketServerLoginReply reply{result, {}};
    // Every entry takes at least five bytes, so the payload bounds the list.
    while (true) {
        const auto name = reader.read_null_terminated_utf8();
        if (!name) {
            break;
        }
        VOSK_TRY(const auto id, reader.read_u32());
        reply.servers.emplace_back(id, std::string(*name));
    }
    return reply;
}
Packet PacketServerLoginReply::write() const {
    PacketWriter writer(command);
    writer.write_u8(result);
    writer.write_u16(0);
    writer.write_u16(0);
    if (result == 0) {
        for (const auto& [id, name] : servers) {
            writer.write_null_terminated_utf8(name);
            writer.write_u32(id);
        }
    }
    return writer;
}

PacketResult<PacketServerChannelList> PacketServerChannelList::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    VOSK_TRY(const auto server_id, reader.read_u32());
    VOSK_TRY(const auto count_hint, reader.read_u8());
    PacketServerChannelList list{server_id, {}};
    list.channels.reserve(std::min<std::size_t>(count_hint, reader.remaining() / min_channel_size));
    while (reader.remaining() > 0) {
        VOSK_TRY(const auto wire_id, reader.read_u8());
        VOSK_TRY(const auto unused_a, reader.read_u8());
        VOSK_TRY(const auto unused_b, reader.read_u8());
        VOSK_TRY(const auto unused_c, reader.read_u16());
        (void)unused_a;
        (void)unused_b;
        (void)unused_c;
        VOSK_TRY(const auto name, reader.read_null_terminated_utf8());
        list.channels.emplace_back(static_cast<std::uint8_t>(wire_id - 1), std::string(name));
    }
    return list;
}
Packet PacketServerChannelList::write() const {
    PacketWriter writer(command);
    writer.write_u32(server_id);
    writer.write_u8(static_cast<std::uint8_t>(std::min<std::size_t>(channels.size(), 255)));
    for (const auto& [id, name] : channels) {
        writer.write_u8(static_cast<std::uint8_t>(id + 1));
        writer.write_u8(0);
        writer.write_u8(0);
        writer.write_u16(0);
        writer.write_null_terminated_utf8(name);
    }
    return writer;
}

PacketResult<PacketServerSelectServer> PacketServerSelectServer::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    VOSK_TRY(const auto result, reader.read_u8());
    if (result > max_select_server_result) {
        return std::unexpected(PacketError::InvalidPacket);
    }
    VOSK_TRY(const auto login_token, reader.read_u32());
    VOSK_TRY(const auto packet_codec_seed, reader.read_u32());
    VOSK_TRY(const auto ip, reader.read_null_terminated_utf8());
    VOSK_TRY(const auto port, reader.read_u16());
    return PacketServerSelectServer{result, login_token, packet_codec_seed, std::string(ip), port};
}
Packet PacketServerSelectServer::write() const {
    PacketWriter writer(command);
    writer.write_u8(result);
    writer.write_u32(login_token);
    writer.write_u32(packet_codec_seed);
    writer.write_null_terminated_utf8(ip);
    writer.write_u16(port);
    return writer;
}

} // namespace vosk_network_zarn::login_server_packets
