#pragma once

// Game-server records of personal stores: opening and closing a store, its item list and the two
// results of a transaction. Plain values; stateless readers and writers, safe from any thread.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vosk-core/src/expected.hpp"
#include "vosk-game-common/src/item.hpp"
#include "vosk-game-common/src/messages/client_entity_id.hpp"
#include "vosk-game-common/src/messages/game_errors.hpp"
#include "vosk-game-common/src/messages/skill_and_store_records.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_item_list.hpp"

namespace vosk_network_zarn {

using vosk_game_common::PersonalStoreItem;
using vosk_game_common::PersonalStoreTransactionStatus;

struct PacketServerOpenPersonalStore {
    static constexpr std::uint16_t command = 0x7c2;

    vosk_game_common::ClientEntityId entity_id;
    // A u16 on the wire.
    std::int32_t skin = 0;
    std::string title;

    [[nodiscard]] static PacketResult<PacketServerOpenPersonalStore> read(const Packet& packet);
    [[nodiscard]] vosk_core::Result<Packet> write() const;
    friend bool operator==(const PacketServerOpenPersonalStore&, const PacketServerOpenPersonalStore&) = default;
};

struct PacketServerClosePersonalStore {
    static constexpr std::uint16_t command = 0x7c3;

    vosk_game_common::ClientEntityId entity_id;

    [[nodiscard]] static PacketResult<PacketServerClosePersonalStore> read(const Packet& packet);
    [[nodiscard]] Packet write() const;
    friend bool operator==(const PacketServerClosePersonalStore&, const PacketServerClosePersonalStore&) = default;
};

// Entries (slot, item, price; the price is a u32 on the wire) whose item is empty are read and
// left out.
struct PacketServerPersonalStoreItemList {
    static constexpr std::uint16_t command = 0x7c4;

    std::vector<PersonalStoreItem> sell_items;
    std::vector<PersonalStoreItem> buy_items;

    [[nodiscard]] static PacketResult<PacketServerPersonalStoreItemList> read(const Packet& packet);
    [[nodiscard]] vosk_core::Result<Packet> write() const;
    friend bool operator==(const PacketServerPersonalStoreItemList&,
                           const PacketServerPersonalStoreItemList&) = default;
};

struct PacketServerPersonalStoreTransactionResult {
    static constexpr std::uint16_t command = 0x7c6;

    PersonalStoreTransactionStatus status = PersonalStoreTransactionStatus::Cancelled;
    vosk_game_common::ClientEntityId store_entity_id;
    // Store slot numbers and what they now hold.
    IndexedItemList update_store;

    [[nodiscard]] static PacketResult<PacketServerPersonalStoreTransactionResult> read(const Packet& packet);
    [[nodiscard]] vosk_core::Result<Packet> write() const;
    friend bool operator==(const PacketServerPersonalStoreTransactionResult&,
                           const PacketServerPersonalStoreTransactionResult&) = default;
};

struct PacketServerPersonalStoreTransactionUpdateMoneyAndInventory {
    static constexpr std::uint16_t command = 0x7c7;

    vosk_game_common::Money money;
    ItemSlotList items;

    [[nodiscard]] static PacketResult<PacketServerPersonalStoreTransactionUpdateMoneyAndInventory>
    read(const Packet& packet);
    [[nodiscard]] vosk_core::Result<Packet> write() const;
    friend bool operator==(const PacketServerPersonalStoreTransactionUpdateMoneyAndInventory&,
                           const PacketServerPersonalStoreTransactionUpdateMoneyAndInventory&) = default;
};

} // namespace vosk_network_zarn
