#include "vosk-network-zarn/src/packets/world_server_packets.hpp"

#include <algorithm>
#include <chrono>

#include "vosk-core/src/expected.hpp"
#include "vosk-network-zarn/src/packets/packet_record_support.hpp"

namespace vosk_network_zarn::world_server_packets {

using vosk_game_common::CharacterDeleteTime;
using vosk_network_common::PacketError;
using vosk_network_common::PacketWriter;
using vosk_network_zarn::reader_for;

namespace {
constexpr std::uint8_t max_connection_status = 4;
constexpr std::uint8_t max_create_character_result = 5;
constexpr std::uint32_t delete_failed = 0xFFFFFFFF;
constexpr std::uint32_t delete_cancelled = 0;
} // namespace

std::uint32_t delete_seconds_remaining(const CharacterDeleteTime& delete_time,
                                       CharacterDeleteTime::Clock::time_point now) {
    const auto remaining = std::chrono::ceil<std::chrono::seconds>(delete_time.get_time_until_delete(now));
    return static_cast<std::uint32_t>(std::max<std::chrono::seconds::rep>(remaining.count(), 1));
}

PacketResult<PacketConnectionReply> PacketConnectionReply::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    VOSK_TRY(const auto status, reader.read_u8());
    if (status > max_connection_status) {
        return std::unexpected(PacketError::InvalidPacket);
    }
    VOSK_TRY(const auto packet_sequence_id, reader.read_u32());
    VOSK_TRY(const auto unused, reader.read_u32());
    (void)unused;
    return PacketConnectionReply{status, packet_sequence_id};
}
Packet PacketConnectionReply::write() const {
    PacketWriter writer(command);
    writer.write_u8(status);
    writer.write_u32(packet_sequence_id);
    writer.write_u32(0);
    return writer;
}

PacketResult<PacketServerCreateCharacterReply> PacketServerCreateCharacterReply::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    VOSK_TRY(const auto result, reader.read_u8());
    if (result > max_create_character_result) {
        return std::unexpected(PacketError::InvalidPacket);
    }
    VOSK_TRY(const auto flag, reader.read_u8());
    return PacketServerCreateCharacterReply{result, flag != 0};
}
Packet PacketServerCreateCharacterReply::write() const {
    PacketWriter writer(command);
    writer.write_u8(result);
    writer.write_u8(flag ? 1 : 0);
    return writer;
}

PacketResult<PacketServerDeleteCharacterReply>
PacketServerDeleteCharacterReply::read(const Packet& packet, CharacterDeleteTime::Clock::time_point now) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    VOSK_TRY(const auto seconds, reader.read_u32());
    VOSK_TRY(const auto name, reader.read_null_terminated_utf8());
    PacketServerDeleteCharacterReply reply{Failed{}, std::string(name)};
    if (seconds == delete_cancelled) {
        reply.result = Cancelled{};
    } else if (seconds != delete_failed) {
        reply.result = Started{CharacterDeleteTime::from_seconds_remaining(seconds, now)};
    }
    return reply;
}
Packet PacketServerDeleteCharacterReply::write(CharacterDeleteTime::Clock::time_point now) const {
    PacketWriter writer(command);
    std::uint32_t seconds = delete_failed;
    if (std::holds_alternative<Cancelled>(result)) {
        seconds = delete_cancelled;
    } else if (const auto* started = std::get_if<Started>(&result)) {
        seconds = delete_seconds_remaining(started->delete_time, now);
    }
    writer.write_u32(seconds);
    writer.write_null_terminated_utf8(name);
    return writer;
}

PacketResult<PacketServerMoveServer> PacketServerMoveServer::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    VOSK_TRY(const auto port, reader.read_u16());
    VOSK_TRY(const auto login_token, reader.read_u32());
    VOSK_TRY(const auto packet_codec_seed, reader.read_u32());
    VOSK_TRY(const auto ip, reader.read_null_terminated_utf8());
    return PacketServerMoveServer{port, login_token, packet_codec_seed, std::string(ip)};
}
Packet PacketServerMoveServer::write() const {
    PacketWriter writer(command);
    writer.write_u16(port);
    writer.write_u32(login_token);
    writer.write_u32(packet_codec_seed);
    writer.write_null_terminated_utf8(ip);
    return writer;
}

} // namespace vosk_network_zarn::world_server_packets
