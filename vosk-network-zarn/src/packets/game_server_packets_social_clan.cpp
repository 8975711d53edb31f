#include "vosk-network-zarn/src/packets/game_server_packets_social_clan.hpp"

#include "vosk-network-zarn/src/packets/packet_field_io.hpp"

namespace vosk_network_zarn {

VOSK_CHECKED_RECORD_CODEC(PacketServerClanCommand)

PacketResult<void> PacketServerClanCommand::ClanSkills::read(vosk_network_common::PacketReader& reader,
                                                             std::vector<vosk_data::SkillId>& skills) const {
    for (std::size_t i = 0; i < clan_skill_slot_count; ++i) {
        VOSK_TRY(const auto id, reader.read_u16());
        VOSK_CHECK(reader.read_u32());
        if (const auto skill = vosk_data::SkillId::make(id)) {
            skills.push_back(*skill);
        }
    }
    return {};
}

void PacketServerClanCommand::ClanSkills::write(vosk_network_common::PacketWriter& writer,
                                                const std::vector<vosk_data::SkillId>& skills) const {
    for (std::size_t i = 0; i < clan_skill_slot_count; ++i) {
        wire::u16.write(writer, i < skills.size() ? skills[i].get() : std::uint16_t{0});
        wire::u32.write(writer, 0);
    }
}

PacketResult<void> PacketServerClanCommand::OptionalChannel::read(vosk_network_common::PacketReader& reader,
                                                                  std::optional<std::size_t>& channel) const {
    VOSK_TRY(const auto code, reader.read_u8());
    if (code != 0) {
        channel = code;
    }
    return {};
}

void PacketServerClanCommand::OptionalChannel::write(vosk_network_common::PacketWriter& writer,
                                                     const std::optional<std::size_t>& channel) const {
    wire::u8.write(writer, static_cast<std::uint8_t>(channel.value_or(0)));
}

} // namespace vosk_network_zarn
