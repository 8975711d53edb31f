#include "vosk-network-zarn/src/packets/world_client_packets.hpp"

#include "vosk-core/src/expected.hpp"
#include "vosk-network-zarn/src/packets/common_packets_values.hpp"
#include "vosk-network-zarn/src/packets/packet_record_support.hpp"

namespace vosk_network_zarn::world_client_packets {

using vosk_network_common::PacketError;
using vosk_network_common::PacketWriter;
using vosk_network_zarn::reader_for;

namespace {
constexpr std::size_t password_field_size = 32;
constexpr std::uint8_t clan_get_member_list = 8;
constexpr std::uint8_t clan_update_level_and_job = 15;
} // namespace

PacketResult<PacketClientConnectRequest> PacketClientConnectRequest::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    VOSK_TRY(const auto login_token, reader.read_u32());
    VOSK_TRY(const auto password, reader.read_fixed_length_utf8(password_field_size));
    return PacketClientConnectRequest{login_token, std::string(password)};
}
Packet PacketClientConnectRequest::write() const {
    PacketWriter writer(command);
    writer.write_u32(login_token);
    writer.write_fixed_length_utf8(password_md5, password_field_size);
    return writer;
}

PacketResult<PacketClientCharacterList> PacketClientCharacterList::read(const Packet& packet) {
    VOSK_TRY(const auto reader, reader_for(packet, command));
    (void)reader;
    return PacketClientCharacterList{};
}
Packet PacketClientCharacterList::write() const {
    return PacketWriter(command);
}

PacketResult<PacketClientCreateCharacter> PacketClientCreateCharacter::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    VOSK_TRY(const auto gender, read_character_gender_u8(reader));
    VOSK_TRY(const auto birth_stone, reader.read_u8());
    VOSK_TRY(const auto hair, reader.read_u8());
    VOSK_TRY(const auto face, reader.read_u8());
    VOSK_TRY(const auto reserved, reader.read_u8());
    (void)reserved;
    VOSK_TRY(const auto start_point, reader.read_u16());
    VOSK_TRY(const auto name, reader.read_null_terminated_utf8());
    return PacketClientCreateCharacter{gender, birth_stone, hair, face, start_point, std::string(name)};
}
Packet PacketClientCreateCharacter::write() const {
    PacketWriter writer(command);
    write_character_gender_u8(writer, gender);
    writer.write_u8(birth_stone);
    writer.write_u8(hair);
    writer.write_u8(face);
    writer.write_u8(0);
    writer.write_u16(start_point);
    writer.write_null_terminated_utf8(name);
    return writer;
}

PacketResult<PacketClientDeleteCharacter> PacketClientDeleteCharacter::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    VOSK_TRY(const auto slot, reader.read_u8());
    VOSK_TRY(const auto is_delete, reader.read_u8());
    VOSK_TRY(const auto name, reader.read_null_terminated_utf8());
    return PacketClientDeleteCharacter{slot, is_delete != 0, std::string(name)};
}
Packet PacketClientDeleteCharacter::write() const {
    PacketWriter writer(command);
    writer.write_u8(slot);
    writer.write_u8(is_delete ? 1 : 0);
    writer.write_null_terminated_utf8(name);
    return writer;
}

PacketResult<PacketClientSelectCharacter> PacketClientSelectCharacter::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    VOSK_TRY(const auto slot, reader.read_u8());
    VOSK_TRY(const auto reserved, reader.read_fixed_length_bytes(2));
    (void)reserved;
    VOSK_TRY(const auto name, reader.read_null_terminated_utf8());
    return PacketClientSelectCharacter{slot, std::string(name)};
}
Packet PacketClientSelectCharacter::write() const {
    PacketWriter writer(command);
    writer.write_u8(slot);
    writer.write_u8(0);
    writer.write_u8(0);
    writer.write_null_terminated_utf8(name);
    return writer;
}

PacketResult<PacketClientClanCommand> PacketClientClanCommand::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    VOSK_TRY(const auto command_byte, reader.read_u8());
    if (command_byte == clan_get_member_list) {
        return PacketClientClanCommand{GetMemberList{}};
    }
    if (command_byte == clan_update_level_and_job) {
        VOSK_TRY(const auto level, reader.read_u16());
        VOSK_TRY(const auto job, reader.read_u16());
        return PacketClientClanCommand{UpdateLevelAndJob{level, job}};
    }
    return std::unexpected(PacketError::InvalidPacket);
}
Packet PacketClientClanCommand::write() const {
    PacketWriter writer(command);
    if (const auto* update = std::get_if<UpdateLevelAndJob>(&request)) {
        writer.write_u8(clan_update_level_and_job);
        writer.write_u16(update->level);
        writer.write_u16(update->job);
    } else {
        writer.write_u8(clan_get_member_list);
    }
    return writer;
}

} // namespace vosk_network_zarn::world_client_packets
