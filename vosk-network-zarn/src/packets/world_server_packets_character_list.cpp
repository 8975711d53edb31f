/*
 * Converts the character list packet between wire bytes and `CharacterListItem` values. The
 * packet-level `read` and `write` handle the command and leave the payload to shared record
 * helpers, while the two nested codecs handle the fields that need more than a plain integer. The
 * equipment codec walks one slot table in both directions, so reading and writing cannot disagree
 * on order. A single `now` is passed down, so the deletion timers of one packet are measured from
 * the same instant.
 */
#include "vosk-network-zarn/src/packets/world_server_packets_character_list.hpp"

#include <array>

#include "vosk-network-zarn/src/packets/packet_field_io.hpp"
#include "vosk-network-zarn/src/packets/world_server_packets.hpp"

namespace vosk_network_zarn::world_server_packets {

using vosk_data::EquipmentIndex;
using vosk_data::ItemType;
using vosk_game_common::CharacterDeleteTime;
using vosk_game_common::EquipmentItem;
using vosk_network_common::PacketReader;
using vosk_network_common::PacketWriter;

namespace {

// The wire gives only a number and a grade per slot, so the item type has to come from this table.
struct VisibleSlot {
    EquipmentIndex index;
    ItemType item_type;
};

// Wire order of the visible equipment.
constexpr std::array<VisibleSlot, 8> visible_slots = {{
    {EquipmentIndex::Head, ItemType::Head},
    {EquipmentIndex::Body, ItemType::Body},
    {EquipmentIndex::Hands, ItemType::Hands},
    {EquipmentIndex::Feet, ItemType::Feet},
    {EquipmentIndex::Face, ItemType::Face},
    {EquipmentIndex::Back, ItemType::Back},
    {EquipmentIndex::SubWeapon, ItemType::SubWeapon},
    {EquipmentIndex::Weapon, ItemType::Weapon},
}};

constexpr std::uint16_t visible_item_life = 1000;

} // namespace

PacketResult<void> PacketServerCharacterList::DeleteTime::read(PacketReader& reader,
                                                               std::optional<CharacterDeleteTime>& delete_time) const {
    VOSK_TRY(const auto seconds, reader.read_u32());
    // Zero leaves `delete_time` as it was, so the caller must pass in an empty optional.
    if (seconds != 0) {
        delete_time = CharacterDeleteTime::from_seconds_remaining(seconds, now);
    }
    return {};
}

void PacketServerCharacterList::DeleteTime::write(PacketWriter& writer,
                                                  const std::optional<CharacterDeleteTime>& delete_time) const {
    wire::u32.write(writer, delete_time ? delete_seconds_remaining(*delete_time, now) : 0);
}

PacketResult<void> PacketServerCharacterList::VisibleEquipment::read(PacketReader& reader,
                                                                     vosk_game_common::Equipment& equipment) const {
    for (const auto& slot : visible_slots) {
        VOSK_TRY(const auto number, reader.read_u16());
        // The grade is read before the number is tested, so an empty slot still consumes its four
        // bytes and the next slot stays aligned.
        VOSK_TRY(const auto grade, reader.read_u16());
        if (number != 0) {
            // Only the low byte of the 16-bit grade is kept: 0x0102 on the wire gives grade 2.
            equipment.equipped_items[static_cast<std::size_t>(slot.index)] = EquipmentItem{
                .item = {slot.item_type, number}, .life = visible_item_life, .grade = static_cast<std::uint8_t>(grade)};
        }
    }
    return {};
}

void PacketServerCharacterList::VisibleEquipment::write(PacketWriter& writer,
                                                        const vosk_game_common::Equipment& equipment) const {
    for (const auto& slot : visible_slots) {
        const auto& equipped = equipment.equipped_items[static_cast<std::size_t>(slot.index)];
        // An empty slot still writes two zeros, which keeps the block at 8 * 4 = 32 bytes.
        wire::u16.write(writer, equipped ? static_cast<std::uint16_t>(equipped->item.item_number) : std::uint16_t{0});
        wire::u16.write(writer, equipped ? equipped->grade : std::uint16_t{0});
    }
}

PacketResult<PacketServerCharacterList> PacketServerCharacterList::read(const Packet& packet,
                                                                        CharacterDeleteTime::Clock::time_point now) {
    // Checked before any parsing, because another command's payload could happen to parse as a
    // list.
    if (packet.command != command) {
        return std::unexpected(vosk_network_common::PacketError::InvalidPacket);
    }
    return read_fields<PacketServerCharacterList>(packet, now);
}

Packet PacketServerCharacterList::write(CharacterDeleteTime::Clock::time_point now) const {
    return write_record_as(command, *this, now);
}

} // namespace vosk_network_zarn::world_server_packets
