#include "vosk-network-zarn/src/packets/game_client_packets_session.hpp"

#include "vosk-core/src/expected.hpp"
#include "vosk-network-zarn/src/packets/game_client_packets_support.hpp"

namespace vosk_network_zarn {

using namespace game_client_packets::detail;

namespace {

constexpr std::size_t password_field_size = 32;

// An empty record: the command is all there is.
template <class R>
PacketResult<R> read_empty(const Packet& packet) {
    VOSK_TRY(const auto reader, reader_for(packet, R::command));
    (void)reader;
    return R{};
}

} // namespace

PacketResult<PacketClientLogoutRequest> PacketClientLogoutRequest::read(const Packet& packet) {
    return read_empty<PacketClientLogoutRequest>(packet);
}
Packet PacketClientLogoutRequest::write() const {
    return PacketWriter(command);
}

PacketResult<game_client_packets::PacketClientConnectRequest>
game_client_packets::PacketClientConnectRequest::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    VOSK_TRY(const auto login_token, reader.read_u32());
    VOSK_TRY(const auto password, reader.read_fixed_length_utf8(password_field_size));
    return game_client_packets::PacketClientConnectRequest{login_token, std::string(password)};
}
Packet game_client_packets::PacketClientConnectRequest::write() const {
    PacketWriter writer(command);
    writer.write_u32(login_token);
    writer.write_fixed_length_utf8(password_md5, password_field_size);
    return writer;
}

PacketResult<PacketClientReturnToCharacterSelect> PacketClientReturnToCharacterSelect::read(const Packet& packet) {
    return read_empty<PacketClientReturnToCharacterSelect>(packet);
}
Packet PacketClientReturnToCharacterSelect::write() const {
    return PacketWriter(command);
}

PacketResult<PacketClientQuestRequest> PacketClientQuestRequest::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    VOSK_TRY(const auto request_type, reader.read_u8());
    if (request_type != 2 && request_type != 3) {
        return std::unexpected(PacketError::InvalidPacket);
    }
    VOSK_TRY(const auto quest_slot, reader.read_u8());
    VOSK_TRY(const auto quest_id, reader.read_u32());
    return PacketClientQuestRequest{static_cast<PacketClientQuestRequestType>(request_type), quest_slot, quest_id};
}
Packet PacketClientQuestRequest::write() const {
    PacketWriter writer(command);
    writer.write_u8(static_cast<std::uint8_t>(request_type));
    writer.write_u8(quest_slot);
    writer.write_u32(quest_id);
    return writer;
}

PacketResult<PacketClientJoinZone> PacketClientJoinZone::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    VOSK_TRY(const auto value_u8, reader.read_u8());
    VOSK_TRY(const auto value_u16, reader.read_u16());
    return PacketClientJoinZone{value_u8, value_u16};
}
Packet PacketClientJoinZone::write() const {
    PacketWriter writer(command);
    writer.write_u8(value_u8);
    writer.write_u16(value_u16);
    return writer;
}

PacketResult<PacketClientReviveRequest> PacketClientReviveRequest::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    VOSK_TRY(const auto revive_type, reader.read_u8());
    if (revive_type != 1 && revive_type != 2) {
        return std::unexpected(PacketError::InvalidPacket);
    }
    return PacketClientReviveRequest{static_cast<PacketClientReviveRequestType>(revive_type)};
}
Packet PacketClientReviveRequest::write() const {
    PacketWriter writer(command);
    writer.write_u8(static_cast<std::uint8_t>(revive_request_type));
    return writer;
}

PacketResult<PacketClientSetReviveZone> PacketClientSetReviveZone::read(const Packet& packet) {
    return read_empty<PacketClientSetReviveZone>(packet);
}
Packet PacketClientSetReviveZone::write() const {
    return PacketWriter(command);
}

PacketResult<PacketClientWarpGateRequest> PacketClientWarpGateRequest::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    VOSK_TRY(const auto id, reader.read_u16());
    return PacketClientWarpGateRequest{vosk_data::WarpGateId(id)};
}
Packet PacketClientWarpGateRequest::write() const {
    PacketWriter writer(command);
    writer.write_u16(warp_gate_id.get());
    return writer;
}

} // namespace vosk_network_zarn
