/*
 * Reads and writes the party member record with free functions over a packet reader or writer. One
 * reader parses the shared layout and picks the online or offline form from the entity id; the two
 * narrower readers call it and refuse the other form. Writing goes the other way: the general
 * writer looks at which form is held and hands it to the matching writer. Both writers must emit
 * the fields in the order the reader takes them, since nothing in the record labels a field.
 */
#include "vosk-network-zarn/src/packets/common_packets_party.hpp"

#include <string>
#include <variant>

#include "vosk-core/src/expected.hpp"
#include "vosk-network-zarn/src/packets/common_packets_status_effects.hpp"

namespace vosk_network_zarn {

using vosk_game_common::PartyMemberInfo;
using vosk_game_common::PartyMemberInfoOffline;
using vosk_game_common::PartyMemberInfoOnline;
using vosk_network_common::PacketError;

// Parses into an online member whichever form arrives, because the form only decides what is kept
// and not what is on the wire.
PacketResult<PartyMemberInfo> read_party_member_info(PacketReader& reader) {
    PartyMemberInfoOnline online;
    VOSK_TRY(online.character_id, reader.read_u32());
    VOSK_TRY(const auto entity_id, reader.read_u16());
    online.entity_id.value = entity_id;
    VOSK_TRY(online.max_health, reader.read_u16());
    VOSK_TRY(online.health_points.hp, reader.read_u16());
    VOSK_CHECK(read_status_effects_flags_u32(reader, online.status_effects));
    VOSK_TRY(online.concentration, reader.read_u16());
    VOSK_TRY(online.health_recovery, reader.read_u8());
    VOSK_TRY(online.mana_recovery, reader.read_u8());
    VOSK_TRY(online.stamina.stamina, reader.read_u16());
    VOSK_TRY(const auto name, reader.read_null_terminated_utf8());
    online.name = std::string(name);
    // Tested only after the name is read, so the reader stands past the whole record for offline
    // members too.
    if (entity_id == 0) {
        return PartyMemberInfo{PartyMemberInfoOffline{online.character_id, std::move(online.name)}};
    }
    return PartyMemberInfo{std::move(online)};
}

PacketResult<PartyMemberInfoOnline> read_party_member_info_online(PacketReader& reader) {
    VOSK_TRY(auto info, read_party_member_info(reader));
    auto* online = std::get_if<PartyMemberInfoOnline>(&info.value);
    // The record has already been consumed when this fails; the reader is not moved back.
    if (online == nullptr) {
        return std::unexpected(PacketError::InvalidPacket);
    }
    return std::move(*online);
}

PacketResult<PartyMemberInfoOffline> read_party_member_info_offline(PacketReader& reader) {
    VOSK_TRY(auto info, read_party_member_info(reader));
    auto* offline = std::get_if<PartyMemberInfoOffline>(&info.value);
    if (offline == nullptr) {
        return std::unexpected(PacketError::InvalidPacket);
    }
    return std::move(*offline);
}

void write_party_member_info(PacketWriter& writer, const PartyMemberInfo& info) {
    if (const auto* online = std::get_if<PartyMemberInfoOnline>(&info.value)) {
        write_party_member_info_online(writer, *online);
    } else {
        write_party_member_info_offline(writer, std::get<PartyMemberInfoOffline>(info.value));
    }
}

void write_party_member_info_online(PacketWriter& writer, const PartyMemberInfoOnline& info) {
    writer.write_u32(info.character_id);
    // The casts keep the low 16 bits, so 65537 would go out as 1.
    writer.write_u16(static_cast<std::uint16_t>(info.entity_id.value));
    writer.write_u16(static_cast<std::uint16_t>(info.max_health));
    writer.write_u16(static_cast<std::uint16_t>(info.health_points.hp));
    write_status_effects_flags_u32(writer, info.status_effects);
    writer.write_u16(static_cast<std::uint16_t>(info.concentration));
    writer.write_u8(static_cast<std::uint8_t>(info.health_recovery));
    writer.write_u8(static_cast<std::uint8_t>(info.mana_recovery));
    writer.write_u16(static_cast<std::uint16_t>(info.stamina.stamina));
    writer.write_null_terminated_utf8(info.name);
}

void write_party_member_info_offline(PacketWriter& writer, const PartyMemberInfoOffline& info) {
    writer.write_u32(info.character_id);
    // A zero here is what makes the reader choose the offline form. The zeros up to the name fill
    // 16 bytes, the same space the online fields take, so the name stays in its place.
    writer.write_u16(0); // entity id
    writer.write_u16(0); // max health
    writer.write_u16(0); // health
    writer.write_u32(0); // status effect flags
    writer.write_u16(0); // concentration
    writer.write_u8(0);  // health recovery
    writer.write_u8(0);  // mana recovery
    writer.write_u16(0); // stamina
    writer.write_null_terminated_utf8(info.name);
}

} // namespace vosk_network_zarn
