#include "vosk-network-zarn/src/packets/login_client_packets.hpp"

#include "vosk-core/src/expected.hpp"
#include "vosk-network-zarn/src/packets/packet_record_support.hpp"

namespace vosk_network_zarn::login_client_packets {

using vosk_network_common::PacketWriter;
using vosk_network_zarn::reader_for;

namespace {
constexpr std::size_t password_field_size = 32;
} // namespace

PacketResult<PacketClientConnect> PacketClientConnect::read(const Packet& packet) {
    VOSK_TRY(const auto reader, reader_for(packet, command));
    (void)reader;
    return PacketClientConnect{};
}
Packet PacketClientConnect::write() const {
    return PacketWriter(command);
}

PacketResult<PacketClientLoginRequest> PacketClientLoginRequest::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    VOSK_TRY(const auto password, reader.read_fixed_length_utf8(password_field_size));
    VOSK_TRY(const auto username, reader.read_null_terminated_utf8());
    return PacketClientLoginRequest{std::string(password), std::string(username)};
}
Packet PacketClientLoginRequest::write() const {
    PacketWriter writer(command);
    writer.write_fixed_length_utf8(password_md5, password_field_size);
    writer.write_null_terminated_utf8(username);
    return writer;
}

PacketResult<PacketClientChannelList> PacketClientChannelList::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    VOSK_TRY(const auto server_id, reader.read_u32());
    return PacketClientChannelList{server_id};
}
Packet PacketClientChannelList::write() const {
    PacketWriter writer(command);
    writer.write_u32(server_id);
    return writer;
}

PacketResult<PacketClientSelectServer> PacketClientSelectServer::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    VOSK_TRY(const auto server_id, reader.read_u32());
    VOSK_TRY(const auto wire_channel, reader.read_u8());
    return PacketClientSelectServer{server_id, static_cast<std::uint8_t>(wire_channel - 1)};
}
Packet PacketClientSelectServer::write() const {
    PacketWriter writer(command);
    writer.write_u32(server_id);
    writer.write_u8(static_cast<std::uint8_t>(channel_id + 1));
    return writer;
}

} // namespace vosk_network_zarn::login_client_packets
