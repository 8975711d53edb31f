/*
 * Generates the readers and writers of the skill records from their field lists, and a reader
 * alone for the hotbar slot. The three-byte effect data is packed and unpacked by hand below. Both
 * functions must agree on the bit layout, since the effect and damage records go through them.
 */
#include "vosk-network-zarn/src/packets/game_server_packets_skill.hpp"

#include "vosk-network-zarn/src/packets/packet_field_io.hpp"

namespace vosk_network_zarn {

namespace {

// The largest value of 12 bits; 4096 >> 8 is 16, which would set the first success bit.
constexpr std::uint32_t skill_effect_id_limit = 4095;
// The largest value of 10 bits, split as 2 low bits and 8 high bits.
constexpr std::int32_t skill_effect_intelligence_limit = 1023;

} // namespace

VOSK_CHECKED_RECORD_CODEC(PacketServerLearnSkillResult)
VOSK_CHECKED_RECORD_CODEC(PacketServerLevelUpSkillResult)
VOSK_CHECKED_RECORD_CODEC(PacketServerCastSkillSelf)
VOSK_CHECKED_RECORD_CODEC(PacketServerCastSkillTargetEntity)
VOSK_CHECKED_RECORD_CODEC(PacketServerCastSkillTargetPosition)
VOSK_RECORD_CODEC(PacketServerStartCastingSkill)
VOSK_RECORD_CODEC(PacketServerFinishCastingSkill)
VOSK_RECORD_CODEC(PacketServerCancelCastingSkill)
VOSK_CHECKED_RECORD_CODEC(PacketServerApplySkillEffect)
VOSK_CHECKED_RECORD_CODEC(PacketServerApplySkillDamage)
VOSK_RECORD_CODEC(PacketServerUpdateStatusEffects)

VOSK_RECORD_READ(PacketServerSetHotbarSlot)

PacketResult<void> PacketServerApplySkillEffect::SkillEffectData::read_fields(vosk_network_common::PacketReader& reader,
                                                                              vosk_data::SkillId& skill_id,
                                                                              std::array<bool, 2>& effect_success,
                                                                              std::int32_t& caster_intelligence) {
    VOSK_TRY(const auto bytes, reader.read_fixed_length_bytes(3));
    // The low byte comes first, then four high bits: 0xE8 and 0x53 give 0x3E8, which is 1000.
    const auto id = vosk_data::SkillId::make(bytes[0] | (bytes[1] & 0x0F) << 8);
    if (!id) {
        return std::unexpected(vosk_network_common::PacketError::InvalidPacket);
    }
    // The outputs are set only from here on, so a short packet or a refused id leaves them
    // unchanged.
    skill_id = *id;
    effect_success = {(bytes[1] >> 4 & 1) != 0, (bytes[1] >> 5 & 1) != 0};
    // The third byte holds the high eight bits: 75 with low bits 1 gives 75 * 4 + 1 = 301.
    caster_intelligence = bytes[2] * 4 + (bytes[1] >> 6);
    return {};
}

PacketEncodeResult PacketServerApplySkillEffect::SkillEffectData::write_fields(
    vosk_network_common::PacketWriter& writer, vosk_data::SkillId skill_id, const std::array<bool, 2>& effect_success,
    std::int32_t caster_intelligence) {
    const std::uint32_t id = skill_id.get();
    if (id > skill_effect_id_limit) {
        return std::unexpected(out_of_bounds("SkillEffectData.skill_id"));
    }
    // The sign is tested before the cast to unsigned below, where a negative value would become a
    // huge one.
    if (caster_intelligence < 0 || caster_intelligence > skill_effect_intelligence_limit) {
        return std::unexpected(out_of_bounds("SkillEffectData.caster_intelligence"));
    }
    const auto intelligence = static_cast<std::uint32_t>(caster_intelligence);
    wire::u8.write(writer, static_cast<std::uint8_t>(id & 0xFF));
    // Id 1000, successes {true, false} and intelligence 301 give 0x03 | 0x10 | 0x40 = 0x53.
    wire::u8.write(writer, static_cast<std::uint8_t>(id >> 8 | std::uint32_t{effect_success[0]} << 4 |
                                                     std::uint32_t{effect_success[1]} << 5 | (intelligence & 3) << 6));
    wire::u8.write(writer, static_cast<std::uint8_t>(intelligence >> 2));
    return {};
}

} // namespace vosk_network_zarn
