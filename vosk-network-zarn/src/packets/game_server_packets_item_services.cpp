#include "vosk-network-zarn/src/packets/game_server_packets_item_services.hpp"

#include "vosk-network-zarn/src/packets/common_packets_items.hpp"
#include "vosk-network-zarn/src/packets/common_packets_slots.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_entity_support.hpp"

namespace vosk_network_zarn {
namespace {

using game_server_packets::detail::narrow;
using vosk_game_common::Money;
using vosk_network_common::PacketError;

constexpr std::size_t npc_store_error_count = 6;

} // namespace

PacketResult<PacketServerBankOpen> PacketServerBankOpen::read(const Packet& packet) {
    VOSK_TRY(auto reader, game_server_packets::detail::reader_for(packet, command));
    VOSK_TRY(const auto kind, reader.read_u8());
    switch (kind) {
    case 0: {
        VOSK_TRY(auto items, read_indexed_item_list(reader));
        return PacketServerBankOpen{SetItems{std::move(items)}};
    }
    case 1:
        return PacketServerBankOpen{Open{}};
    case 2: {
        VOSK_TRY(auto items, read_indexed_item_list(reader));
        return PacketServerBankOpen{UpdateItems{std::move(items)}};
    }
    default:
        return std::unexpected(PacketError::InvalidPacket);
    }
}

vosk_core::Result<Packet> PacketServerBankOpen::write() const {
    PacketWriter writer(command);
    if (const auto* set = std::get_if<SetItems>(&value)) {
        writer.write_u8(0);
        VOSK_CHECK(write_indexed_item_list(writer, set->items, "PacketServerBankOpen.items"));
    } else if (const auto* update = std::get_if<UpdateItems>(&value)) {
        writer.write_u8(2);
        VOSK_CHECK(write_indexed_item_list(writer, update->items, "PacketServerBankOpen.items"));
    } else {
        writer.write_u8(1);
        writer.write_u8(0);
    }
    return Packet(std::move(writer));
}

PacketResult<PacketServerBankTransaction> PacketServerBankTransaction::read(const Packet& packet) {
    VOSK_TRY(auto reader, game_server_packets::detail::reader_for(packet, command));
    PacketServerBankTransaction transaction;
    VOSK_TRY(transaction.inventory_item_slot, read_item_slot_u16(reader));
    VOSK_TRY(transaction.bank_slot, reader.read_u16());
    VOSK_TRY(transaction.inventory_item, read_item_full(reader));
    VOSK_TRY(transaction.bank_item, read_item_full(reader));
    if (const auto money = reader.read_i64()) {
        transaction.inventory_money = Money{*money};
    }
    return transaction;
}

vosk_core::Result<Packet> PacketServerBankTransaction::write() const {
    VOSK_TRY(const auto wire_bank_slot, narrow<std::uint16_t>(bank_slot, "PacketServerBankTransaction.bank_slot"));
    PacketWriter writer(command);
    write_item_slot_u16(writer, inventory_item_slot);
    writer.write_u16(wire_bank_slot);
    VOSK_CHECK(write_item_full(writer, inventory_item));
    VOSK_CHECK(write_item_full(writer, bank_item));
    if (inventory_money) {
        writer.write_i64(inventory_money->value);
    }
    return Packet(std::move(writer));
}

PacketResult<PacketServerNpcStoreTransactionError> PacketServerNpcStoreTransactionError::read(const Packet& packet) {
    VOSK_TRY(auto reader, game_server_packets::detail::reader_for(packet, command));
    VOSK_TRY(const auto code, reader.read_u8());
    if (code == 0 || code > npc_store_error_count) {
        return std::unexpected(PacketError::InvalidPacket);
    }
    return PacketServerNpcStoreTransactionError{static_cast<NpcStoreTransactionError>(code - 1)};
}

Packet PacketServerNpcStoreTransactionError::write() const {
    PacketWriter writer(command);
    writer.write_u8(static_cast<std::uint8_t>(static_cast<unsigned>(error) + 1));
    return writer;
}

PacketResult<PacketServerRepairedItemUsingNpc> PacketServerRepairedItemUsingNpc::read(const Packet& packet) {
    VOSK_TRY(auto reader, game_server_packets::detail::reader_for(packet, command));
    VOSK_TRY(const auto money, reader.read_i64());
    VOSK_TRY(const auto count, reader.read_u8());
    if (count != 1) {
        return std::unexpected(PacketError::InvalidPacket);
    }
    VOSK_TRY(const auto slot, read_item_slot_u8(reader));
    VOSK_TRY(const auto item, read_item_full(reader));
    if (!item) {
        return std::unexpected(PacketError::InvalidPacket);
    }
    return PacketServerRepairedItemUsingNpc{slot, *item, Money{money}};
}

vosk_core::Result<Packet> PacketServerRepairedItemUsingNpc::write() const {
    PacketWriter writer(command);
    writer.write_i64(updated_money.value);
    writer.write_u8(1);
    VOSK_CHECK(write_item_slot_entry(writer, item_slot, item));
    return Packet(std::move(writer));
}

PacketResult<PacketServerCraftItem> PacketServerCraftItem::read(const Packet& packet) {
    VOSK_TRY(auto reader, game_server_packets::detail::reader_for(packet, command));
    VOSK_TRY(const auto result, reader.read_u8());
    switch (result) {
    case 1: {
        VOSK_TRY(auto items, read_item_slot_list(reader));
        return PacketServerCraftItem{InsertGem{std::move(items)}};
    }
    case 2:
        return PacketServerCraftItem{CraftInsertGemError::NoSocket};
    case 3:
        return PacketServerCraftItem{CraftInsertGemError::SocketFull};
    default:
        return std::unexpected(PacketError::InvalidPacket);
    }
}

vosk_core::Result<Packet> PacketServerCraftItem::write() const {
    PacketWriter writer(command);
    if (const auto* error = std::get_if<CraftInsertGemError>(&result)) {
        writer.write_u8(static_cast<std::uint8_t>(static_cast<unsigned>(*error) | 2));
    } else {
        writer.write_u8(1);
        VOSK_CHECK(write_item_slot_list(writer, std::get<InsertGem>(result).update_items,
                                        "PacketServerCraftItem.update_items"));
    }
    return Packet(std::move(writer));
}

} // namespace vosk_network_zarn
