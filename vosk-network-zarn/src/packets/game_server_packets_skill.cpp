#include "vosk-network-zarn/src/packets/game_server_packets_skill.hpp"

#include <string_view>
#include <tuple>

#include "vosk-core/src/numeric.hpp"
#include "vosk-network-zarn/src/packets/common_packets_slots.hpp"
#include "vosk-network-zarn/src/packets/common_packets_status_effects.hpp"
#include "vosk-network-zarn/src/packets/common_packets_values.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_entity_support.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_item_list.hpp"
#include "vosk-network-zarn/src/packets/packet_encode_error.hpp"

namespace vosk_network_zarn {
namespace {

using game_server_packets::detail::narrow;
using vosk_data::MotionId;
using vosk_data::SkillId;
using vosk_network_common::PacketError;

constexpr std::size_t learn_error_count = 7;
constexpr std::size_t level_up_error_count = 6;
constexpr std::size_t cancel_reason_count = 3;
constexpr std::uint32_t skill_effect_id_limit = 4095;
constexpr std::int32_t skill_effect_intelligence_limit = 1023;

struct SkillEffectData {
    SkillId skill_id{1};
    std::array<bool, 2> effect_success{};
    std::int32_t caster_intelligence = 0;
};

PacketResult<SkillId> read_skill_id(PacketReader& reader) {
    VOSK_TRY(const auto id, reader.read_u16());
    const auto skill = SkillId::make(id);
    if (!skill) {
        return std::unexpected(PacketError::InvalidPacket);
    }
    return *skill;
}

PacketResult<std::optional<MotionId>> read_cast_motion(PacketReader& reader) {
    if (const auto motion = reader.read_u8()) {
        return std::optional(MotionId(*motion));
    }
    return std::optional<MotionId>();
}

PacketEncodeResult write_cast_motion(PacketWriter& writer, std::optional<MotionId> motion, std::string_view field) {
    if (motion) {
        VOSK_TRY(const auto id, narrow<std::uint8_t>(motion->get(), field));
        writer.write_u8(id);
    }
    return {};
}

// The skill slot code (page × 30 + index) in one byte.
PacketEncodeResult write_skill_slot(PacketWriter& writer, const vosk_game_common::SkillSlot& slot,
                                    std::string_view field) {
    VOSK_TRY(const auto code, narrow<std::uint8_t>(slot.page * 30 + slot.index, field));
    writer.write_u8(code);
    return {};
}

PacketResult<SkillEffectData> read_skill_effect_data(PacketReader& reader) {
    VOSK_TRY(const auto bytes, reader.read_fixed_length_bytes(3));
    const auto skill_id = SkillId::make(bytes[0] | (bytes[1] & 0x0F) << 8);
    if (!skill_id) {
        return std::unexpected(PacketError::InvalidPacket);
    }
    return SkillEffectData{.skill_id = *skill_id,
                           .effect_success = {(bytes[1] >> 4 & 1) != 0, (bytes[1] >> 5 & 1) != 0},
                           .caster_intelligence = bytes[2] * 4 + (bytes[1] >> 6)};
}

PacketEncodeResult write_skill_effect_data(PacketWriter& writer, const SkillEffectData& data) {
    const std::uint32_t skill_id = data.skill_id.get();
    if (skill_id > skill_effect_id_limit) {
        return std::unexpected(out_of_bounds("SkillEffectData.skill_id"));
    }
    if (data.caster_intelligence < 0 || data.caster_intelligence > skill_effect_intelligence_limit) {
        return std::unexpected(out_of_bounds("SkillEffectData.caster_intelligence"));
    }
    const auto intelligence = static_cast<std::uint32_t>(data.caster_intelligence);
    writer.write_u8(static_cast<std::uint8_t>(skill_id & 0xFF));
    writer.write_u8(static_cast<std::uint8_t>(skill_id >> 8 | std::uint32_t{data.effect_success[0]} << 4 |
                                              std::uint32_t{data.effect_success[1]} << 5 | (intelligence & 3) << 6));
    writer.write_u8(static_cast<std::uint8_t>(intelligence >> 2));
    return {};
}

} // namespace

PacketResult<PacketServerLearnSkillResult> PacketServerLearnSkillResult::read(const Packet& packet) {
    VOSK_TRY(auto reader, game_server_packets::detail::reader_for(packet, command));
    VOSK_TRY(const auto result, reader.read_u8());
    if (result == 1) {
        Success success;
        VOSK_TRY(success.skill_slot, read_skill_slot_u8(reader));
        VOSK_TRY(const auto skill_id, reader.read_u16());
        success.skill_id = SkillId::make(skill_id);
        VOSK_TRY(success.updated_skill_points.points, reader.read_u16());
        return PacketServerLearnSkillResult{success};
    }
    if (result > learn_error_count) {
        return std::unexpected(PacketError::InvalidPacket);
    }
    // Codes 0, 2, 3, … name the errors in order, skipping the success code.
    return PacketServerLearnSkillResult{static_cast<LearnSkillError>(result == 0 ? 0 : result - 1)};
}

vosk_core::Result<Packet> PacketServerLearnSkillResult::write() const {
    PacketWriter writer(command);
    if (const auto* error = std::get_if<LearnSkillError>(&result)) {
        const auto index = static_cast<unsigned>(*error);
        writer.write_u8(static_cast<std::uint8_t>(index == 0 ? 0 : index + 1));
        writer.write_u8(0);
        writer.write_u16(0);
        writer.write_u16(0);
    } else {
        const auto& success = std::get<Success>(result);
        writer.write_u8(1);
        VOSK_CHECK(write_skill_slot(writer, success.skill_slot, "PacketServerLearnSkillResult.skill_slot"));
        writer.write_u16(success.skill_id ? success.skill_id->get() : std::uint16_t{0});
        VOSK_TRY(const auto points, narrow<std::uint16_t>(success.updated_skill_points.points,
                                                          "PacketServerLearnSkillResult.updated_skill_points"));
        writer.write_u16(points);
    }
    return Packet(std::move(writer));
}

PacketResult<PacketServerLevelUpSkillResult> PacketServerLevelUpSkillResult::read(const Packet& packet) {
    VOSK_TRY(auto reader, game_server_packets::detail::reader_for(packet, command));
    VOSK_TRY(const auto result, reader.read_u8());
    VOSK_TRY(const auto skill_slot, read_skill_slot_u8(reader));
    VOSK_TRY(const auto skill_id, reader.read_u16());
    VOSK_TRY(const auto points, reader.read_u16());
    const vosk_game_common::SkillPoints skill_points{points};
    if (result == 0) {
        const auto id = SkillId::make(skill_id);
        if (!id) {
            return std::unexpected(PacketError::InvalidPacket);
        }
        return PacketServerLevelUpSkillResult{Success{skill_slot, *id, skill_points}};
    }
    if (result > level_up_error_count) {
        return std::unexpected(PacketError::InvalidPacket);
    }
    return PacketServerLevelUpSkillResult{Error{static_cast<LevelUpSkillError>(result - 1), skill_points}};
}

vosk_core::Result<Packet> PacketServerLevelUpSkillResult::write() const {
    PacketWriter writer(command);
    const auto write_points = [&](vosk_game_common::SkillPoints points) -> PacketEncodeResult {
        VOSK_TRY(const auto wire, narrow<std::uint16_t>(points.points, "PacketServerLevelUpSkillResult.skill_points"));
        writer.write_u16(wire);
        return {};
    };
    if (const auto* error = std::get_if<Error>(&result)) {
        writer.write_u8(static_cast<std::uint8_t>(static_cast<unsigned>(error->error) + 1));
        writer.write_u8(0);
        writer.write_u16(0);
        VOSK_CHECK(write_points(error->skill_points));
    } else {
        const auto& success = std::get<Success>(result);
        writer.write_u8(0);
        VOSK_CHECK(write_skill_slot(writer, success.skill_slot, "PacketServerLevelUpSkillResult.skill_slot"));
        writer.write_u16(success.skill_id.get());
        VOSK_CHECK(write_points(success.skill_points));
    }
    return Packet(std::move(writer));
}

PacketResult<PacketServerCastSkillSelf> PacketServerCastSkillSelf::read(const Packet& packet) {
    VOSK_TRY(auto reader, game_server_packets::detail::reader_for(packet, command));
    PacketServerCastSkillSelf cast;
    VOSK_TRY(cast.entity_id, read_entity_id(reader));
    VOSK_TRY(cast.skill_id, read_skill_id(reader));
    VOSK_TRY(cast.cast_motion_id, read_cast_motion(reader));
    return cast;
}

vosk_core::Result<Packet> PacketServerCastSkillSelf::write() const {
    PacketWriter writer(command);
    write_entity_id(writer, entity_id);
    writer.write_u16(skill_id.get());
    VOSK_CHECK(write_cast_motion(writer, cast_motion_id, "PacketServerCastSkillSelf.cast_motion_id"));
    return Packet(std::move(writer));
}

PacketResult<PacketServerCastSkillTargetEntity> PacketServerCastSkillTargetEntity::read(const Packet& packet) {
    VOSK_TRY(auto reader, game_server_packets::detail::reader_for(packet, command));
    PacketServerCastSkillTargetEntity cast;
    VOSK_TRY(cast.entity_id, read_entity_id(reader));
    VOSK_TRY(cast.target_entity_id, read_entity_id(reader));
    VOSK_TRY(cast.skill_id, read_skill_id(reader));
    VOSK_TRY(const auto distance, reader.read_u16());
    cast.target_distance = static_cast<float>(distance);
    VOSK_TRY(cast.target_position.x, reader.read_f32());
    VOSK_TRY(cast.target_position.y, reader.read_f32());
    VOSK_TRY(cast.cast_motion_id, read_cast_motion(reader));
    return cast;
}

vosk_core::Result<Packet> PacketServerCastSkillTargetEntity::write() const {
    PacketWriter writer(command);
    write_entity_id(writer, entity_id);
    write_entity_id(writer, target_entity_id);
    writer.write_u16(skill_id.get());
    writer.write_u16(vosk_core::saturating_cast<std::uint16_t>(target_distance));
    writer.write_f32(target_position.x);
    writer.write_f32(target_position.y);
    VOSK_CHECK(write_cast_motion(writer, cast_motion_id, "PacketServerCastSkillTargetEntity.cast_motion_id"));
    return Packet(std::move(writer));
}

PacketResult<PacketServerCastSkillTargetPosition> PacketServerCastSkillTargetPosition::read(const Packet& packet) {
    VOSK_TRY(auto reader, game_server_packets::detail::reader_for(packet, command));
    PacketServerCastSkillTargetPosition cast;
    VOSK_TRY(cast.entity_id, read_entity_id(reader));
    VOSK_TRY(cast.skill_id, read_skill_id(reader));
    VOSK_TRY(cast.target_position.x, reader.read_f32());
    VOSK_TRY(cast.target_position.y, reader.read_f32());
    VOSK_TRY(cast.cast_motion_id, read_cast_motion(reader));
    return cast;
}

vosk_core::Result<Packet> PacketServerCastSkillTargetPosition::write() const {
    PacketWriter writer(command);
    write_entity_id(writer, entity_id);
    writer.write_u16(skill_id.get());
    writer.write_f32(target_position.x);
    writer.write_f32(target_position.y);
    VOSK_CHECK(write_cast_motion(writer, cast_motion_id, "PacketServerCastSkillTargetPosition.cast_motion_id"));
    return Packet(std::move(writer));
}

PacketResult<PacketServerStartCastingSkill> PacketServerStartCastingSkill::read(const Packet& packet) {
    VOSK_TRY(auto reader, game_server_packets::detail::reader_for(packet, command));
    VOSK_TRY(const auto entity_id, read_entity_id(reader));
    return PacketServerStartCastingSkill{entity_id};
}

Packet PacketServerStartCastingSkill::write() const {
    PacketWriter writer(command);
    write_entity_id(writer, entity_id);
    return writer;
}

PacketResult<PacketServerFinishCastingSkill> PacketServerFinishCastingSkill::read(const Packet& packet) {
    VOSK_TRY(auto reader, game_server_packets::detail::reader_for(packet, command));
    VOSK_TRY(const auto entity_id, read_entity_id(reader));
    VOSK_TRY(const auto skill_id, read_skill_id(reader));
    return PacketServerFinishCastingSkill{entity_id, skill_id};
}

Packet PacketServerFinishCastingSkill::write() const {
    PacketWriter writer(command);
    write_entity_id(writer, entity_id);
    writer.write_u16(skill_id.get());
    return writer;
}

PacketResult<PacketServerCancelCastingSkill> PacketServerCancelCastingSkill::read(const Packet& packet) {
    VOSK_TRY(auto reader, game_server_packets::detail::reader_for(packet, command));
    VOSK_TRY(const auto entity_id, read_entity_id(reader));
    VOSK_TRY(const auto reason, reader.read_u8());
    if (reason == 0 || reason > cancel_reason_count) {
        return std::unexpected(PacketError::InvalidPacket);
    }
    return PacketServerCancelCastingSkill{entity_id, static_cast<CancelCastingSkillReason>(reason - 1)};
}

Packet PacketServerCancelCastingSkill::write() const {
    PacketWriter writer(command);
    write_entity_id(writer, entity_id);
    writer.write_u8(static_cast<std::uint8_t>(static_cast<unsigned>(reason) + 1));
    return writer;
}

PacketResult<PacketServerApplySkillEffect> PacketServerApplySkillEffect::read(const Packet& packet) {
    VOSK_TRY(auto reader, game_server_packets::detail::reader_for(packet, command));
    PacketServerApplySkillEffect apply;
    VOSK_TRY(apply.entity_id, read_entity_id(reader));
    VOSK_TRY(apply.caster_entity_id, read_entity_id(reader));
    VOSK_TRY(const auto data, read_skill_effect_data(reader));
    apply.skill_id = data.skill_id;
    apply.effect_success = data.effect_success;
    apply.caster_intelligence = data.caster_intelligence;
    return apply;
}

vosk_core::Result<Packet> PacketServerApplySkillEffect::write() const {
    PacketWriter writer(command);
    write_entity_id(writer, entity_id);
    write_entity_id(writer, caster_entity_id);
    VOSK_CHECK(write_skill_effect_data(writer, {skill_id, effect_success, caster_intelligence}));
    return Packet(std::move(writer));
}

PacketResult<PacketServerApplySkillDamage> PacketServerApplySkillDamage::read(const Packet& packet) {
    VOSK_TRY(auto reader, game_server_packets::detail::reader_for(packet, command));
    PacketServerApplySkillDamage apply;
    VOSK_TRY(apply.entity_id, read_entity_id(reader));
    VOSK_TRY(apply.caster_entity_id, read_entity_id(reader));
    VOSK_TRY(const auto data, read_skill_effect_data(reader));
    apply.skill_id = data.skill_id;
    apply.effect_success = data.effect_success;
    apply.caster_intelligence = data.caster_intelligence;
    VOSK_TRY(const auto damage, read_damage_u16(reader));
    std::tie(apply.damage, apply.is_killed, apply.is_immediate) = damage;
    return apply;
}

vosk_core::Result<Packet> PacketServerApplySkillDamage::write() const {
    PacketWriter writer(command);
    write_entity_id(writer, entity_id);
    write_entity_id(writer, caster_entity_id);
    VOSK_CHECK(write_skill_effect_data(writer, {skill_id, effect_success, caster_intelligence}));
    write_damage_u16(writer, damage, is_killed, is_immediate);
    return Packet(std::move(writer));
}

PacketResult<PacketServerUpdateStatusEffects> PacketServerUpdateStatusEffects::read(const Packet& packet) {
    VOSK_TRY(auto reader, game_server_packets::detail::reader_for(packet, command));
    PacketServerUpdateStatusEffects update;
    VOSK_TRY(update.entity_id, read_entity_id(reader));
    VOSK_CHECK(read_status_effects_flags_u32(reader, update.status_effects));
    update.updated_values.reserve(reader.remaining() / 4);
    while (reader.remaining() >= 4) {
        VOSK_TRY(const auto value, reader.read_i32());
        update.updated_values.push_back(value);
    }
    return update;
}

Packet PacketServerUpdateStatusEffects::write() const {
    PacketWriter writer(command);
    write_entity_id(writer, entity_id);
    write_status_effects_flags_u32(writer, status_effects);
    for (const auto value : updated_values) {
        writer.write_i32(value);
    }
    return writer;
}

PacketResult<PacketServerSetHotbarSlot> PacketServerSetHotbarSlot::read(const Packet& packet) {
    VOSK_TRY(auto reader, game_server_packets::detail::reader_for(packet, command));
    PacketServerSetHotbarSlot set;
    VOSK_TRY(set.slot_index, reader.read_u8());
    VOSK_TRY(set.slot, read_hotbar_slot(reader));
    return set;
}

} // namespace vosk_network_zarn
