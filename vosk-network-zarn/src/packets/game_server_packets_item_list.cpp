#include "vosk-network-zarn/src/packets/game_server_packets_item_list.hpp"

#include "vosk-network-zarn/src/packets/common_packets_items.hpp"
#include "vosk-network-zarn/src/packets/common_packets_slots.hpp"

namespace vosk_network_zarn {
namespace {

// One u8 slot byte and six item bytes.
constexpr std::size_t list_entry_size = 7;

} // namespace

PacketResult<std::string> read_string(PacketReader& reader) {
    VOSK_TRY(const auto text, reader.read_null_terminated_utf8());
    return std::string(text);
}

vosk_core::Result<std::uint8_t> list_count(std::size_t size, std::string_view field) {
    if (size > 0xFF) {
        return std::unexpected(out_of_bounds(field));
    }
    return static_cast<std::uint8_t>(size);
}

PacketResult<ItemSlotList> read_item_slot_list(PacketReader& reader) {
    VOSK_TRY(const auto count, reader.read_u8());
    ItemSlotList items;
    reserve_for(items, count, reader, list_entry_size);
    for (std::size_t i = 0; i < count; ++i) {
        VOSK_TRY(auto slot, read_item_slot_u8(reader));
        VOSK_TRY(auto item, read_item_full(reader));
        items.emplace_back(slot, std::move(item));
    }
    return items;
}

PacketEncodeResult write_item_slot_entry(PacketWriter& writer, const vosk_game_common::ItemSlot& slot,
                                         const std::optional<vosk_game_common::Item>& item) {
    write_item_slot_u8(writer, slot);
    return write_item_full(writer, item);
}

PacketEncodeResult write_item_slot_list(PacketWriter& writer, const ItemSlotList& items, std::string_view field) {
    VOSK_TRY(const auto count, list_count(items.size(), field));
    writer.write_u8(count);
    for (const auto& [slot, item] : items) {
        VOSK_CHECK(write_item_slot_entry(writer, slot, item));
    }
    return {};
}

PacketResult<IndexedItemList> read_indexed_item_list(PacketReader& reader) {
    VOSK_TRY(const auto count, reader.read_u8());
    IndexedItemList items;
    reserve_for(items, count, reader, list_entry_size);
    for (std::size_t i = 0; i < count; ++i) {
        VOSK_TRY(const auto index, reader.read_u8());
        VOSK_TRY(auto item, read_item_full(reader));
        items.emplace_back(index, std::move(item));
    }
    return items;
}

PacketEncodeResult write_indexed_item_list(PacketWriter& writer, const IndexedItemList& items, std::string_view field) {
    VOSK_TRY(const auto count, list_count(items.size(), field));
    writer.write_u8(count);
    for (const auto& [index, item] : items) {
        if (index > 0xFF) {
            return std::unexpected(out_of_bounds(field));
        }
        writer.write_u8(static_cast<std::uint8_t>(index));
        VOSK_CHECK(write_item_full(writer, item));
    }
    return {};
}

} // namespace vosk_network_zarn
