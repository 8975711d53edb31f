/*
 * Converts the records of character actions to and from packets by hand, field by field. A read
 * gets its reader from reader_for with the record's command, takes the fields in wire order and
 * returns the first error it meets; the matching write opens a PacketWriter with the same command
 * and puts the fields in the same order. Records that hold a skill slot or hotbar slot can fail to
 * write, so they return a Result and test the slot before a writer exists. The order of calls is
 * the wire format and has to agree with the `fields` lists in the header.
 */
#include "vosk-network-zarn/src/packets/game_client_packets_actions.hpp"

#include "vosk-core/src/numeric.hpp"
#include "vosk-network-zarn/src/packets/common_packets_slots.hpp"
#include "vosk-network-zarn/src/packets/common_packets_values.hpp"
#include "vosk-network-zarn/src/packets/game_client_packets_support.hpp"

namespace vosk_network_zarn {

using namespace game_client_packets::detail;

namespace {

// Bit 15 of the second word of an emote packet.
constexpr std::uint16_t emote_stop_flag = 0x8000;
// Stat codes run from 0 to 5; the ranged codec in the header states the same limit and must change
// along with this.
constexpr std::uint8_t basic_stat_type_count = 6;

} // namespace

PacketResult<PacketClientMoveCollision> PacketClientMoveCollision::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    VOSK_TRY(const auto x, reader.read_f32());
    VOSK_TRY(const auto y, reader.read_f32());
    VOSK_TRY(const auto z, reader.read_i16());
    // A 16-bit integer is exactly representable as a float, so no height is lost on reading.
    return PacketClientMoveCollision{{x, y, static_cast<float>(z)}};
}
Packet PacketClientMoveCollision::write() const {
    PacketWriter writer(command);
    writer.write_f32(position.x);
    writer.write_f32(position.y);
    // Converting an out-of-range float with a plain cast is undefined, hence the saturating one:
    // 40000.0 goes out as 32767 and -3.7 as -3.
    writer.write_i16(vosk_core::saturating_cast<std::int16_t>(position.z));
    return writer;
}

PacketResult<PacketClientEmote> PacketClientEmote::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    VOSK_TRY(const auto motion_id, reader.read_u16());
    VOSK_TRY(const auto flags, reader.read_u16());
    // Only the top bit is tested, so 0x8001 also reads as a stop. The other bits are not kept, and
    // writing that record again gives 0x8000.
    return PacketClientEmote{vosk_data::MotionId(motion_id), (flags & emote_stop_flag) != 0};
}
Packet PacketClientEmote::write() const {
    PacketWriter writer(command);
    writer.write_u16(motion_id.get());
    writer.write_u16(is_stop ? emote_stop_flag : std::uint16_t{0});
    return writer;
}

PacketResult<PacketClientMoveToggle> PacketClientMoveToggle::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    VOSK_TRY(const auto toggle, reader.read_u8());
    // The range is tested before the cast because the enumeration would hold any byte: 3 would
    // become a value that matches no enumerator.
    if (toggle > 2) {
        return std::unexpected(PacketError::InvalidPacket);
    }
    return PacketClientMoveToggle{static_cast<PacketClientMoveToggleType>(toggle)};
}
Packet PacketClientMoveToggle::write() const {
    PacketWriter writer(command);
    writer.write_u8(static_cast<std::uint8_t>(toggle_type));
    return writer;
}

PacketResult<PacketClientAttack> PacketClientAttack::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    VOSK_TRY(const auto target, read_entity_id(reader));
    // The target is not optional in this record, unlike the one of PacketClientMove.
    return PacketClientAttack{target};
}
Packet PacketClientAttack::write() const {
    PacketWriter writer(command);
    write_entity_id(writer, target_entity_id);
    return writer;
}

PacketResult<PacketClientMove> PacketClientMove::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    // The optional target comes first on the wire, ahead of the coordinates.
    VOSK_TRY(const auto target, read_option_entity_id(reader));
    VOSK_TRY(const auto x, reader.read_f32());
    VOSK_TRY(const auto y, reader.read_f32());
    // The height is an unsigned word here, while PacketClientMoveCollision reads a signed one: the
    // bytes of 0xFFFF mean 65535 here and -1 there.
    VOSK_TRY(const auto z, reader.read_u16());
    return PacketClientMove{target, x, y, z};
}
Packet PacketClientMove::write() const {
    PacketWriter writer(command);
    write_option_entity_id(writer, target_entity_id);
    writer.write_f32(x);
    writer.write_f32(y);
    // The record already holds z as the wire's own type, so nothing is clamped or rounded.
    writer.write_u16(z);
    return writer;
}

PacketResult<PacketClientIncreaseBasicStat> PacketClientIncreaseBasicStat::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    VOSK_TRY(const auto stat, reader.read_u8());
    // 5 is the last code accepted; 6 is already InvalidPacket.
    if (stat >= basic_stat_type_count) {
        return std::unexpected(PacketError::InvalidPacket);
    }
    return PacketClientIncreaseBasicStat{static_cast<vosk_game_common::BasicStatType>(stat)};
}
Packet PacketClientIncreaseBasicStat::write() const {
    PacketWriter writer(command);
    // The enumerator's value is the wire code, so the order of BasicStatType is part of the
    // format.
    writer.write_u8(static_cast<std::uint8_t>(basic_stat_type));
    return writer;
}

PacketResult<PacketClientSetHotbarSlot> PacketClientSetHotbarSlot::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    // Any byte from 0 to 255 is accepted as the index; code that looks up a hotbar with it has to
    // apply its own limit.
    VOSK_TRY(const auto slot_index, reader.read_u8());
    VOSK_TRY(auto slot, read_hotbar_slot(reader));
    return PacketClientSetHotbarSlot{slot_index, std::move(slot)};
}
vosk_core::Result<Packet> PacketClientSetHotbarSlot::write() const {
    // An empty slot is valid and has nothing to check, so it goes straight to the writer.
    if (slot) {
        if (const auto* inventory = std::get_if<vosk_game_common::HotbarSlot::Inventory>(&slot->value)) {
            // The text names the record and field, so the caller's error tells which value did not
            // fit.
            VOSK_CHECK(check_item_slot(inventory->item_slot, "PacketClientSetHotbarSlot.slot"));
        }
        // A skill slot's code is page × 30 + index: an index of 30 or more names another page.
        if (const auto* skill = std::get_if<vosk_game_common::HotbarSlot::Skill>(&slot->value);
            skill != nullptr && skill->skill_slot.index >= 30) {
            // Page 1 with index 30 would give 1 × 30 + 30 = 60, the same code as page 2 with index
            // 0, so the write fails instead of naming a different skill.
            return std::unexpected(out_of_bounds("PacketClientSetHotbarSlot.slot"));
        }
    }
    PacketWriter writer(command);
    writer.write_u8(slot_index);
    // Writing the slot can still fail after the index was written; the error is then returned in
    // place of the half-filled packet.
    VOSK_CHECK(write_hotbar_slot(writer, slot));
    return Packet(std::move(writer));
}

PacketResult<PacketClientLevelUpSkill> PacketClientLevelUpSkill::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    VOSK_TRY(const auto skill_slot, read_skill_slot_u8(reader));
    VOSK_TRY(const auto value, reader.read_u16());
    // The value is taken as it comes; reading does not insist on the record's default of 1.
    return PacketClientLevelUpSkill{skill_slot, value};
}
vosk_core::Result<Packet> PacketClientLevelUpSkill::write() const {
    // Tested before the writer is made, as in the three cast packets below, because
    // write_skill_slot_u8 gives no result here that could report a bad slot.
    VOSK_CHECK(check_skill_slot(skill_slot, "PacketClientLevelUpSkill.skill_slot"));
    PacketWriter writer(command);
    write_skill_slot_u8(writer, skill_slot);
    writer.write_u16(value);
    return Packet(std::move(writer));
}

PacketResult<PacketClientCastSkillSelf> PacketClientCastSkillSelf::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    VOSK_TRY(const auto skill_slot, read_skill_slot_u8(reader));
    return PacketClientCastSkillSelf{skill_slot};
}
vosk_core::Result<Packet> PacketClientCastSkillSelf::write() const {
    VOSK_CHECK(check_skill_slot(skill_slot, "PacketClientCastSkillSelf.skill_slot"));
    PacketWriter writer(command);
    write_skill_slot_u8(writer, skill_slot);
    return Packet(std::move(writer));
}

PacketResult<PacketClientCastSkillTargetEntity> PacketClientCastSkillTargetEntity::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    VOSK_TRY(const auto target, read_entity_id(reader));
    // The skill slot follows the target here, whereas the packet for a target position puts it
    // first.
    VOSK_TRY(const auto skill_slot, read_skill_slot_u8(reader));
    return PacketClientCastSkillTargetEntity{target, skill_slot};
}
vosk_core::Result<Packet> PacketClientCastSkillTargetEntity::write() const {
    VOSK_CHECK(check_skill_slot(skill_slot, "PacketClientCastSkillTargetEntity.skill_slot"));
    PacketWriter writer(command);
    write_entity_id(writer, target_entity_id);
    write_skill_slot_u8(writer, skill_slot);
    return Packet(std::move(writer));
}

PacketResult<PacketClientCastSkillTargetPosition> PacketClientCastSkillTargetPosition::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    VOSK_TRY(const auto skill_slot, read_skill_slot_u8(reader));
    VOSK_TRY(const auto x, reader.read_f32());
    VOSK_TRY(const auto y, reader.read_f32());
    // A ground target is just x and y; no height is sent.
    return PacketClientCastSkillTargetPosition{skill_slot, {x, y}};
}
vosk_core::Result<Packet> PacketClientCastSkillTargetPosition::write() const {
    VOSK_CHECK(check_skill_slot(skill_slot, "PacketClientCastSkillTargetPosition.skill_slot"));
    PacketWriter writer(command);
    write_skill_slot_u8(writer, skill_slot);
    writer.write_f32(position.x);
    writer.write_f32(position.y);
    return Packet(std::move(writer));
}

} // namespace vosk_network_zarn
