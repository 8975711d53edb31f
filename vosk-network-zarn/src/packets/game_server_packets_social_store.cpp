#include "vosk-network-zarn/src/packets/game_server_packets_social_store.hpp"

#include "vosk-network-zarn/src/packets/common_packets_items.hpp"
#include "vosk-network-zarn/src/packets/common_packets_values.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_entity_support.hpp"

namespace vosk_network_zarn {
namespace {

using game_server_packets::detail::narrow;
using vosk_game_common::Money;
using vosk_network_common::PacketError;
using Status = PersonalStoreTransactionStatus;

// u8 slot, six item bytes, u32 price.
constexpr std::size_t store_entry_size = 11;

PacketResult<void> read_store_items(PacketReader& reader, std::size_t count, std::vector<PersonalStoreItem>& items) {
    reserve_for(items, count, reader, store_entry_size);
    for (std::size_t i = 0; i < count; ++i) {
        VOSK_TRY(const auto slot, reader.read_u8());
        VOSK_TRY(const auto item, read_item_full(reader));
        VOSK_TRY(const auto price, reader.read_u32());
        if (item) {
            items.emplace_back(slot, *item, Money{price});
        }
    }
    return {};
}

PacketEncodeResult write_store_items(PacketWriter& writer, const std::vector<PersonalStoreItem>& items) {
    for (const auto& [slot_index, item, price] : items) {
        VOSK_TRY(const auto wire_price, narrow<std::uint32_t>(price.value, "PacketServerPersonalStoreItemList.price"));
        writer.write_u8(slot_index);
        VOSK_CHECK(write_item_full(writer, item));
        writer.write_u32(wire_price);
    }
    return {};
}

PacketResult<Status> decode_status(std::uint8_t code) {
    switch (code) {
    case 1:
        return Status::Cancelled;
    case 2:
        return Status::SoldOut;
    case 3:
        return Status::NoMoreNeed;
    case 4:
    case 5:
        return Status::BoughtFromStore;
    case 6:
    case 7:
        return Status::SoldToStore;
    default:
        return std::unexpected(PacketError::InvalidPacket);
    }
}

std::uint8_t encode_status(Status status) {
    switch (status) {
    case Status::Cancelled:
        return 1;
    case Status::SoldOut:
        return 2;
    case Status::NoMoreNeed:
        return 3;
    case Status::BoughtFromStore:
        return 4;
    default:
        return 6;
    }
}

} // namespace

PacketResult<PacketServerOpenPersonalStore> PacketServerOpenPersonalStore::read(const Packet& packet) {
    VOSK_TRY(auto reader, game_server_packets::detail::reader_for(packet, command));
    PacketServerOpenPersonalStore open;
    VOSK_TRY(open.entity_id, read_entity_id(reader));
    VOSK_TRY(open.skin, reader.read_u16());
    VOSK_TRY(open.title, read_string(reader));
    return open;
}

vosk_core::Result<Packet> PacketServerOpenPersonalStore::write() const {
    VOSK_TRY(const auto wire_skin, narrow<std::uint16_t>(skin, "PacketServerOpenPersonalStore.skin"));
    PacketWriter writer(command);
    write_entity_id(writer, entity_id);
    writer.write_u16(wire_skin);
    writer.write_null_terminated_utf8(title);
    return Packet(std::move(writer));
}

PacketResult<PacketServerClosePersonalStore> PacketServerClosePersonalStore::read(const Packet& packet) {
    VOSK_TRY(auto reader, game_server_packets::detail::reader_for(packet, command));
    VOSK_TRY(const auto entity_id, read_entity_id(reader));
    return PacketServerClosePersonalStore{entity_id};
}

Packet PacketServerClosePersonalStore::write() const {
    PacketWriter writer(command);
    write_entity_id(writer, entity_id);
    return writer;
}

PacketResult<PacketServerPersonalStoreItemList> PacketServerPersonalStoreItemList::read(const Packet& packet) {
    VOSK_TRY(auto reader, game_server_packets::detail::reader_for(packet, command));
    VOSK_TRY(const auto sell_count, reader.read_u8());
    VOSK_TRY(const auto buy_count, reader.read_u8());
    PacketServerPersonalStoreItemList list;
    VOSK_CHECK(read_store_items(reader, sell_count, list.sell_items));
    VOSK_CHECK(read_store_items(reader, buy_count, list.buy_items));
    return list;
}

vosk_core::Result<Packet> PacketServerPersonalStoreItemList::write() const {
    PacketWriter writer(command);
    VOSK_TRY(const auto sell_count, list_count(sell_items.size(), "PacketServerPersonalStoreItemList.sell_items"));
    VOSK_TRY(const auto buy_count, list_count(buy_items.size(), "PacketServerPersonalStoreItemList.buy_items"));
    writer.write_u8(sell_count);
    writer.write_u8(buy_count);
    VOSK_CHECK(write_store_items(writer, sell_items));
    VOSK_CHECK(write_store_items(writer, buy_items));
    return Packet(std::move(writer));
}

PacketResult<PacketServerPersonalStoreTransactionResult>
PacketServerPersonalStoreTransactionResult::read(const Packet& packet) {
    VOSK_TRY(auto reader, game_server_packets::detail::reader_for(packet, command));
    PacketServerPersonalStoreTransactionResult result;
    VOSK_TRY(result.store_entity_id, read_entity_id(reader));
    VOSK_TRY(const auto status, reader.read_u8());
    VOSK_TRY(result.status, decode_status(status));
    VOSK_TRY(result.update_store, read_indexed_item_list(reader));
    return result;
}

vosk_core::Result<Packet> PacketServerPersonalStoreTransactionResult::write() const {
    PacketWriter writer(command);
    write_entity_id(writer, store_entity_id);
    writer.write_u8(encode_status(status));
    VOSK_CHECK(
        write_indexed_item_list(writer, update_store, "PacketServerPersonalStoreTransactionResult.update_store"));
    return Packet(std::move(writer));
}

PacketResult<PacketServerPersonalStoreTransactionUpdateMoneyAndInventory>
PacketServerPersonalStoreTransactionUpdateMoneyAndInventory::read(const Packet& packet) {
    VOSK_TRY(auto reader, game_server_packets::detail::reader_for(packet, command));
    PacketServerPersonalStoreTransactionUpdateMoneyAndInventory update;
    VOSK_TRY(update.money.value, reader.read_i64());
    VOSK_TRY(update.items, read_item_slot_list(reader));
    return update;
}

vosk_core::Result<Packet> PacketServerPersonalStoreTransactionUpdateMoneyAndInventory::write() const {
    PacketWriter writer(command);
    writer.write_i64(money.value);
    VOSK_CHECK(
        write_item_slot_list(writer, items, "PacketServerPersonalStoreTransactionUpdateMoneyAndInventory.items"));
    return Packet(std::move(writer));
}

} // namespace vosk_network_zarn
