/*
 * Each record names its wire fields once in `fields`, and that one list serves both reading and
 * writing, so the order of the `io` calls is the order on the wire, whatever the order of the
 * members. Two records begin with a code that picks the layout and keep the outcome in a variant:
 * the bank leaves the mapping to `wire::variant`, while crafting does it by hand in `Result`. In
 * the item lists an entry without an item stands for a slot that is now empty.
 */
#pragma once

// Game-server records of the item services: the bank, NPC store errors, repairs at an NPC and gem
// crafting. Plain values; stateless readers and writers, safe from any thread.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <variant>

#include "vosk-core/src/expected.hpp"
#include "vosk-core/src/overloaded.hpp"
#include "vosk-game-common/src/item.hpp"
#include "vosk-game-common/src/item_slot.hpp"
#include "vosk-game-common/src/messages/game_errors.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_item_list.hpp"

namespace vosk_network_zarn {

using vosk_game_common::CraftInsertGemError;
using vosk_game_common::NpcStoreTransactionError;

// Opens the bank, or sets all or some of its slots.
struct PacketServerBankOpen {
    static constexpr std::uint16_t command = 0x7ad;

    struct Open {
        // Opening carries no data of its own, just one filler byte written as 0.
        static void fields(auto& io, auto&) { io.filler(wire::u8, std::uint8_t{0}); }
        friend bool operator==(const Open&, const Open&) = default;
    };
    struct SetItems {
        IndexedItemList items;
        static void fields(auto& io, auto& r) { io("items", r.items, wire::indexed_item_list); }
        friend bool operator==(const SetItems&, const SetItems&) = default;
    };
    // Same layout as `SetItems`; the separate type is what lets the variant remember which code
    // the list came under.
    struct UpdateItems {
        IndexedItemList items;
        static void fields(auto& io, auto& r) { io("items", r.items, wire::indexed_item_list); }
        friend bool operator==(const UpdateItems&, const UpdateItems&) = default;
    };

    // The order of the alternatives is tied to the code list in `fields`; a fresh record holds
    // `Open`.
    std::variant<Open, SetItems, UpdateItems> value;

    // `Open` is code 1, `SetItems` code 0 and `UpdateItems` code 2. Reordering the alternatives
    // without these numbers would change the meaning of packets.
    static void fields(auto& io, auto& r) { io("value", r.value, wire::variant<std::uint8_t, 1, 0, 2>); }
    VOSK_CHECKED_RECORD(PacketServerBankOpen);
};

struct PacketServerBankTransaction {
    static constexpr std::uint16_t command = 0x7ae;

    vosk_game_common::ItemSlot inventory_item_slot{vosk_game_common::ItemSlot::Equipment{}};
    std::optional<vosk_game_common::Item> inventory_item;
    // Optional tail: empty when fewer than eight bytes remain.
    std::optional<vosk_game_common::Money> inventory_money;
    // Wider than its wire field: writing a slot above 65535 is an error, not a cut-off number.
    std::size_t bank_slot = 0;
    std::optional<vosk_game_common::Item> bank_item;

    // Both slots come first, then both items, unlike the order of the members.
    static void fields(auto& io, auto& r) {
        io("inventory_item_slot", r.inventory_item_slot, wire::item_slot_u16);
        io("bank_slot", r.bank_slot, wire::narrow<std::uint16_t>);
        io("inventory_item", r.inventory_item, wire::item_full);
        io("bank_item", r.bank_item, wire::item_full);
        // The 8 is the size of the i64. The money has to stay last, since its presence is judged
        // by the bytes that remain.
        io.tail("inventory_money", r.inventory_money, 8, wire::value_of(wire::i64));
    }
    VOSK_CHECKED_RECORD(PacketServerBankTransaction);
};

struct PacketServerNpcStoreTransactionError {
    static constexpr std::uint16_t command = 0x7a1;

    NpcStoreTransactionError error = NpcStoreTransactionError::PriceDifference;

    // The wire holds the enum value plus one, so an enumerator of value 0 is sent as 1.
    static void fields(auto& io, auto& r) { io("error", r.error, wire::plus_one_enum_u8<6>); }
    VOSK_RECORD(PacketServerNpcStoreTransactionError);
};

// Exactly one repaired item, which is never empty.
struct PacketServerRepairedItemUsingNpc {
    static constexpr std::uint16_t command = 0x7cd;

    vosk_game_common::ItemSlot item_slot{vosk_game_common::ItemSlot::Equipment{}};
    vosk_game_common::Item item;
    vosk_game_common::Money updated_money;

    static void fields(auto& io, auto& r) {
        io("updated_money", r.updated_money, wire::value_of(wire::i64));
        // The fixed 1 matches the single slot and item that follow; the record has no place for a
        // second pair.
        io.constant(wire::u8, std::uint8_t{1});
        io("item_slot", r.item_slot, wire::item_slot_u8);
        // `item` is not an optional, so the required form is used here where the bank records use
        // `item_full`.
        io("item", r.item, wire::required_item_full);
    }
    VOSK_CHECKED_RECORD(PacketServerRepairedItemUsingNpc);
};

// A gem inserted (the changed slots) or why not.
struct PacketServerCraftItem {
    static constexpr std::uint16_t command = 0x7bc;

    struct InsertGem {
        ItemSlotList update_items;
        friend bool operator==(const InsertGem&, const InsertGem&) = default;
    };

    // A fresh record holds an `InsertGem` with no changed slots, not an error.
    std::variant<InsertGem, CraftInsertGemError> result;

    // Hand-written: code 1 carries the changed slots; codes 2 and 3 are the errors themselves.
    struct Result {
        // One template serves both directions. `Io::reading` is known at compile time, so the
        // branch that assigns `result` is dropped when writing, where the variant may be const.
        template <class Io, class V>
        void apply(Io& io, V& result) const {
            if constexpr (Io::reading) {
                std::uint8_t code = 0;
                io("", code, wire::u8);
                // Without a code there is no layout to choose; going on would judge the initial 0
                // as if it had been received.
                if (!io.ok()) {
                    return;
                }
                if (code == 1) {
                    InsertGem insert;
                    io("", insert.update_items, wire::item_slot_list);
                    result = std::move(insert);
                } else if (code == 2 || code == 3) {
                    result = code == 2 ? CraftInsertGemError::NoSocket : CraftInsertGemError::SocketFull;
                } else {
                    // Code 0 and codes above 3 have no layout, so the record fails instead of
                    // keeping its default, which would look like a successful insert.
                    io.fail(vosk_network_common::PacketError::InvalidPacket);
                }
            } else {
                std::visit(vosk_core::Overloaded{[&](const CraftInsertGemError& error) {
                                                     // Enum values 0 and 1 become codes 2 and 3, matching
                                                     // the reader above. The OR equals adding 2 only for
                                                     // those two: a value of 2 would also give code 2, so
                                                     // a further enumerator needs another formula.
                                                     io("", static_cast<std::uint8_t>(static_cast<unsigned>(error) | 2),
                                                        wire::u8);
                                                 },
                                                 [&](const InsertGem& insert) {
                                                     io("", std::uint8_t{1}, wire::u8);
                                                     io("", insert.update_items, wire::item_slot_list);
                                                 }},
                           result);
            }
        }
    };
    // The calls inside `Result` pass empty names, so the code and the list both go under this one
    // name.
    static void fields(auto& io, auto& r) { io("update_items", r.result, Result{}); }
    VOSK_CHECKED_RECORD(PacketServerCraftItem);
};

} // namespace vosk_network_zarn
