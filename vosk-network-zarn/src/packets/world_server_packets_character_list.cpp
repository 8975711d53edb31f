#include "vosk-network-zarn/src/packets/world_server_packets_character_list.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "vosk-core/src/expected.hpp"
#include "vosk-network-zarn/src/packets/common_packets_values.hpp"
#include "vosk-network-zarn/src/packets/packet_record_support.hpp"
#include "vosk-network-zarn/src/packets/world_server_packets.hpp"

namespace vosk_network_zarn::world_server_packets {

using vosk_data::EquipmentIndex;
using vosk_data::ItemType;
using vosk_game_common::CharacterDeleteTime;
using vosk_game_common::CharacterListItem;
using vosk_game_common::EquipmentItem;
using vosk_network_common::PacketError;
using vosk_network_common::PacketReader;
using vosk_network_common::PacketWriter;
using vosk_network_zarn::reader_for;

namespace {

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

// Name terminator, gender, level, job, deletion, premium, face, reserved, hair, reserved and the
// eight equipment pairs.
constexpr std::size_t min_entry_size = 1 + 1 + 2 + 2 + 4 + 1 + 2 + 2 + 2 + 2 + visible_slots.size() * 4;
constexpr std::uint16_t visible_item_life = 1000;
// The server marks every entry after the third as premium.
constexpr std::size_t free_slot_count = 3;

PacketResult<CharacterListItem> read_entry(PacketReader& reader, CharacterDeleteTime::Clock::time_point now) {
    CharacterListItem item;
    VOSK_TRY(const auto name, reader.read_null_terminated_utf8());
    item.info.name = std::string(name);
    VOSK_TRY(item.info.gender, read_character_gender_u8(reader));
    VOSK_TRY(const auto level, reader.read_u16());
    item.level.level = level;
    VOSK_TRY(item.info.job, reader.read_u16());
    VOSK_TRY(const auto delete_seconds, reader.read_u32());
    if (delete_seconds != 0) {
        item.delete_time = CharacterDeleteTime::from_seconds_remaining(delete_seconds, now);
    }
    VOSK_TRY(const auto premium, reader.read_u8());
    (void)premium;
    VOSK_TRY(const auto face, reader.read_u16());
    item.info.face = static_cast<std::uint8_t>(face);
    VOSK_TRY(const auto reserved_a, reader.read_u16());
    (void)reserved_a;
    VOSK_TRY(const auto hair, reader.read_u16());
    item.info.hair = static_cast<std::uint8_t>(hair);
    VOSK_TRY(const auto reserved_b, reader.read_u16());
    (void)reserved_b;
    for (const auto& slot : visible_slots) {
        VOSK_TRY(const auto number, reader.read_u16());
        VOSK_TRY(const auto grade, reader.read_u16());
        if (number != 0) {
            item.equipment.equipped_items[static_cast<std::size_t>(slot.index)] = EquipmentItem{
                .item = {slot.item_type, number}, .life = visible_item_life, .grade = static_cast<std::uint8_t>(grade)};
        }
    }
    return item;
}

void write_entry(PacketWriter& writer, const CharacterListItem& item, std::size_t position,
                 CharacterDeleteTime::Clock::time_point now) {
    writer.write_null_terminated_utf8(item.info.name);
    write_character_gender_u8(writer, item.info.gender);
    writer.write_u16(static_cast<std::uint16_t>(item.level.level));
    writer.write_u16(item.info.job);
    writer.write_u32(item.delete_time ? delete_seconds_remaining(*item.delete_time, now) : 0);
    writer.write_u8(position >= free_slot_count ? 1 : 0);
    writer.write_u16(item.info.face);
    writer.write_u16(0);
    writer.write_u16(item.info.hair);
    writer.write_u16(0);
    for (const auto& slot : visible_slots) {
        const auto& equipped = item.equipment.equipped_items[static_cast<std::size_t>(slot.index)];
        writer.write_u16(equipped ? static_cast<std::uint16_t>(equipped->item.item_number) : std::uint16_t{0});
        writer.write_u16(equipped ? equipped->grade : std::uint16_t{0});
    }
}

} // namespace

PacketResult<PacketServerCharacterList> PacketServerCharacterList::read(const Packet& packet,
                                                                        CharacterDeleteTime::Clock::time_point now) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    VOSK_TRY(const auto count, reader.read_u8());
    if (std::size_t{count} * min_entry_size > reader.remaining()) {
        return std::unexpected(PacketError::UnexpectedEof);
    }
    PacketServerCharacterList list;
    list.characters.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        VOSK_TRY(auto item, read_entry(reader, now));
        list.characters.push_back(std::move(item));
    }
    return list;
}

Packet PacketServerCharacterList::write(CharacterDeleteTime::Clock::time_point now) const {
    PacketWriter writer(command);
    const std::size_t count = std::min<std::size_t>(characters.size(), 255);
    writer.write_u8(static_cast<std::uint8_t>(count));
    for (std::size_t i = 0; i < count; ++i) {
        write_entry(writer, characters[i], i, now);
    }
    return writer;
}

} // namespace vosk_network_zarn::world_server_packets
