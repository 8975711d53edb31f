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
        friend bool operator==(const Open&, const Open&) = default;
    };
    struct SetItems {
        IndexedItemList items;
        friend bool operator==(const SetItems&, const SetItems&) = default;
    };
    struct UpdateItems {
        IndexedItemList items;
        friend bool operator==(const UpdateItems&, const UpdateItems&) = default;
    };

    std::variant<Open, SetItems, UpdateItems> value;

    [[nodiscard]] static PacketResult<PacketServerBankOpen> read(const Packet& packet);
    [[nodiscard]] vosk_core::Result<Packet> write() const;
    friend bool operator==(const PacketServerBankOpen&, const PacketServerBankOpen&) = default;
};

struct PacketServerBankTransaction {
    static constexpr std::uint16_t command = 0x7ae;

    vosk_game_common::ItemSlot inventory_item_slot{vosk_game_common::ItemSlot::Equipment{}};
    std::optional<vosk_game_common::Item> inventory_item;
    // Optional tail: empty when fewer than eight bytes remain.
    std::optional<vosk_game_common::Money> inventory_money;
    std::size_t bank_slot = 0;
    std::optional<vosk_game_common::Item> bank_item;

    [[nodiscard]] static PacketResult<PacketServerBankTransaction> read(const Packet& packet);
    [[nodiscard]] vosk_core::Result<Packet> write() const;
    friend bool operator==(const PacketServerBankTransaction&, const PacketServerBankTransaction&) = default;
};

struct PacketServerNpcStoreTransactionError {
    static constexpr std::uint16_t command = 0x7a1;

    NpcStoreTransactionError error = NpcStoreTransactionError::PriceDifference;

    [[nodiscard]] static PacketResult<PacketServerNpcStoreTransactionError> read(const Packet& packet);
    [[nodiscard]] Packet write() const;
    friend bool operator==(const PacketServerNpcStoreTransactionError&,
                           const PacketServerNpcStoreTransactionError&) = default;
};

// Exactly one repaired item, which is never empty.
struct PacketServerRepairedItemUsingNpc {
    static constexpr std::uint16_t command = 0x7cd;

    vosk_game_common::ItemSlot item_slot;
    vosk_game_common::Item item;
    vosk_game_common::Money updated_money;

    [[nodiscard]] static PacketResult<PacketServerRepairedItemUsingNpc> read(const Packet& packet);
    [[nodiscard]] vosk_core::Result<Packet> write() const;
    friend bool operator==(const PacketServerRepairedItemUsingNpc&, const PacketServerRepairedItemUsingNpc&) = default;
};

// A gem inserted (the changed slots) or why not.
struct PacketServerCraftItem {
    static constexpr std::uint16_t command = 0x7bc;

    struct InsertGem {
        ItemSlotList update_items;
        friend bool operator==(const InsertGem&, const InsertGem&) = default;
    };

    std::variant<InsertGem, CraftInsertGemError> result;

    [[nodiscard]] static PacketResult<PacketServerCraftItem> read(const Packet& packet);
    [[nodiscard]] vosk_core::Result<Packet> write() const;
    friend bool operator==(const PacketServerCraftItem&, const PacketServerCraftItem&) = default;
};

} // namespace vosk_network_zarn
