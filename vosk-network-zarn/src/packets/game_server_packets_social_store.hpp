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

    static void fields(auto& io, auto& r) {
        io("entity_id", r.entity_id, wire::entity_id);
        io("skin", r.skin, wire::narrow<std::uint16_t>);
        io("title", r.title, wire::null_terminated_utf8);
    }
    VOSK_CHECKED_RECORD(PacketServerOpenPersonalStore);
};

struct PacketServerClosePersonalStore {
    static constexpr std::uint16_t command = 0x7c3;

    vosk_game_common::ClientEntityId entity_id;

    static void fields(auto& io, auto& r) { io("entity_id", r.entity_id, wire::entity_id); }
    VOSK_RECORD(PacketServerClosePersonalStore);
};

// Entries (slot, item, price; the price is a u32 on the wire) whose item is empty are read and
// left out.
struct PacketServerPersonalStoreItemList {
    static constexpr std::uint16_t command = 0x7c4;

    std::vector<PersonalStoreItem> sell_items;
    std::vector<PersonalStoreItem> buy_items;

    // Hand-written: both counts come before both lists, and entries with an empty item are read
    // and dropped.
    struct Lists {
        // u8 slot, six item bytes, u32 price.
        static constexpr std::size_t entry_size = 11;
        template <class Io, class R>
        void apply(Io& io, R& r) const {
            if constexpr (Io::reading) {
                std::uint8_t sell_count = 0;
                std::uint8_t buy_count = 0;
                io("", sell_count, wire::u8);
                io("", buy_count, wire::u8);
                read_entries(io, sell_count, r.sell_items);
                read_entries(io, buy_count, r.buy_items);
            } else {
                io.check("sell_items", [&] { return r.sell_items.size() <= 255; });
                io.check("buy_items", [&] { return r.buy_items.size() <= 255; });
                io("", static_cast<std::uint8_t>(r.sell_items.size()), wire::u8);
                io("", static_cast<std::uint8_t>(r.buy_items.size()), wire::u8);
                write_entries(io, r.sell_items);
                write_entries(io, r.buy_items);
            }
        }
        static void read_entries(auto& io, std::size_t count, std::vector<PersonalStoreItem>& items) {
            items.reserve(std::min(count, io.remaining() / entry_size));
            for (std::size_t i = 0; i < count && io.ok(); ++i) {
                std::uint8_t slot = 0;
                std::optional<vosk_game_common::Item> item;
                std::uint32_t price = 0;
                io("", slot, wire::u8);
                io("", item, wire::item_full);
                io("", price, wire::u32);
                if (io.ok() && item) {
                    items.emplace_back(slot, *item, vosk_game_common::Money{price});
                }
            }
        }
        static void write_entries(auto& io, const std::vector<PersonalStoreItem>& items) {
            for (const auto& [slot_index, item, price] : items) {
                io.check("price", [&] { return std::in_range<std::uint32_t>(price.value); });
                io("", slot_index, wire::u8);
                io("", item, wire::required_item_full);
                io("", static_cast<std::uint32_t>(price.value), wire::u32);
            }
        }
    };
    static void fields(auto& io, auto& r) { io("sell_items", r, Lists{}); }
    VOSK_CHECKED_RECORD(PacketServerPersonalStoreItemList);
};

struct PacketServerPersonalStoreTransactionResult {
    static constexpr std::uint16_t command = 0x7c6;

    PersonalStoreTransactionStatus status = PersonalStoreTransactionStatus::Cancelled;
    vosk_game_common::ClientEntityId store_entity_id;
    // Store slot numbers and what they now hold.
    IndexedItemList update_store;

    // Hand-written: two wire codes each for a purchase and a sale.
    struct StatusCode {
        PacketResult<void> read(vosk_network_common::PacketReader& reader,
                                PersonalStoreTransactionStatus& status) const;
        void write(vosk_network_common::PacketWriter& writer, PersonalStoreTransactionStatus status) const;
    };
    static void fields(auto& io, auto& r) {
        io("store_entity_id", r.store_entity_id, wire::entity_id);
        io("status", r.status, StatusCode{});
        io("update_store", r.update_store, wire::indexed_item_list);
    }
    VOSK_CHECKED_RECORD(PacketServerPersonalStoreTransactionResult);
};

struct PacketServerPersonalStoreTransactionUpdateMoneyAndInventory {
    static constexpr std::uint16_t command = 0x7c7;

    vosk_game_common::Money money;
    ItemSlotList items;

    static void fields(auto& io, auto& r) {
        io("money", r.money, wire::value_of(wire::i64));
        io("items", r.items, wire::item_slot_list);
    }
    [[nodiscard]] static PacketResult<PacketServerPersonalStoreTransactionUpdateMoneyAndInventory>
    read(const Packet& packet);
    [[nodiscard]] vosk_core::Result<Packet> write() const;
    friend bool operator==(const PacketServerPersonalStoreTransactionUpdateMoneyAndInventory&,
                           const PacketServerPersonalStoreTransactionUpdateMoneyAndInventory&) = default;
};

} // namespace vosk_network_zarn
