/*
 * Converts the entity stat records to and from packets. Most of them rely on the codec macros and
 * the `fields` lists in their structs. The ability value record has its own `read` and `write`
 * because it travels under two commands, and its ability type passes through a code table in
 * `AbilityCode`.
 */
#include "vosk-network-zarn/src/packets/game_server_packets_entity_stats.hpp"

#include "vosk-data-zarn/src/data_decoder.hpp"

#include "vosk-network-zarn/src/packets/packet_field_io.hpp"

namespace vosk_network_zarn {

VOSK_RECORD_CODEC(PacketServerChangeNpcId)
VOSK_CHECKED_RECORD_CODEC(PacketServerUpdateSpeed)
VOSK_CHECKED_RECORD_CODEC(PacketServerUpdateLevel)
VOSK_CHECKED_RECORD_CODEC(PacketServerUpdateXpStamina)
VOSK_CHECKED_RECORD_CODEC(PacketServerUpdateBasicStat)

PacketResult<PacketServerUpdateAbilityValue> PacketServerUpdateAbilityValue::read(const Packet& packet) {
    // Both commands share one layout, so only the command tells an added value from a set one.
    if (packet.command != command_add && packet.command != command_set) {
        return std::unexpected(vosk_network_common::PacketError::InvalidPacket);
    }
    return read_fields<PacketServerUpdateAbilityValue>(packet);
}

Packet PacketServerUpdateAbilityValue::write() const {
    return write_record_as(is_add ? command_add : command_set, *this);
}

PacketResult<void> PacketServerUpdateAbilityValue::AbilityCode::read(vosk_network_common::PacketReader& reader,
                                                                     vosk_data::AbilityType& type) const {
    VOSK_TRY(const auto code, reader.read_u16());
    const auto decoded = vosk_data_zarn::decode_ability_type(code);
    // A code the table does not know fails the read before `type` is touched.
    if (!decoded) {
        return std::unexpected(vosk_network_common::PacketError::InvalidPacket);
    }
    type = *decoded;
    return {};
}

void PacketServerUpdateAbilityValue::AbilityCode::write(vosk_network_common::PacketWriter& writer,
                                                        vosk_data::AbilityType type) const {
    // This writer returns nothing, so it cannot refuse a type; the fallback keeps the field two
    // bytes wide and the value after it in place.
    wire::u16.write(writer, vosk_data_zarn::encode_ability_type(type).value_or(0));
}

} // namespace vosk_network_zarn
