#pragma once

// The bit-packed wire forms of items, money, equipment parts and ammunition, as field codecs.
// Readers never fail on contents: a kind that is not an item kind, a kind of the wrong family,
// number 0 and quantity 0 decode as an empty slot. Writers refuse a value wider than its bit field
// (nothing written), naming "<form>.<field>". Stateless; safe from any thread.

#include <cstdint>
#include <optional>

#include "vosk-data/src/item_type.hpp"
#include "vosk-game-common/src/dropped_item.hpp"
#include "vosk-game-common/src/equipment.hpp"
#include "vosk-game-common/src/item.hpp"
#include "vosk-network-common/src/packet.hpp"
#include "vosk-network-zarn/src/packets/common_packets_slots.hpp"
#include "vosk-network-zarn/src/packets/packet_encode_error.hpp"

namespace vosk_network_zarn {

using vosk_network_common::PacketBytes;
using vosk_network_common::PacketReader;
using vosk_network_common::PacketResult;
using vosk_network_common::PacketWriter;

// Consumable, Gem, Material and Quest.
[[nodiscard]] bool is_stackable_item_type(vosk_data::ItemType item_type) noexcept;

// Six bytes (fewer give none): the stackable or equipment form by the kind; item numbers above 999
// are empty here.
[[nodiscard]] std::optional<vosk_game_common::Item> decode_item_full_bytes(PacketBytes bytes) noexcept;

namespace wire {

// 48 bits: kind (5), number (10), crafted (1), gem (9), durability (7), life (10), socket (1),
// appraised (1), grade (4).
struct EquipmentItemFull {
    PacketResult<void> read(PacketReader& reader, std::optional<vosk_game_common::EquipmentItem>& item) const;
    PacketEncodeResult write(PacketWriter& writer, const std::optional<vosk_game_common::EquipmentItem>& item) const;
};
inline constexpr EquipmentItemFull equipment_item_full{};

// 48 bits: kind (5), number (10), quantity (32 from bit 16).
struct StackableItemFull {
    PacketResult<void> read(PacketReader& reader, std::optional<vosk_game_common::StackableItem>& item) const;
    PacketEncodeResult write(PacketWriter& writer, const std::optional<vosk_game_common::StackableItem>& item) const;
};
inline constexpr StackableItemFull stackable_item_full{};

// The stackable or equipment form by the kind.
struct ItemFull {
    PacketResult<void> read(PacketReader& reader, std::optional<vosk_game_common::Item>& item) const;
    PacketEncodeResult write(PacketWriter& writer, const std::optional<vosk_game_common::Item>& item) const;
};
inline constexpr ItemFull item_full{};

// An item that must be there: an empty item full form is InvalidPacket.
struct RequiredItemFull {
    PacketResult<void> read(PacketReader& reader, vosk_game_common::Item& item) const;
    PacketEncodeResult write(PacketWriter& writer, const vosk_game_common::Item& item) const;
};
inline constexpr RequiredItemFull required_item_full{};

// 16 bits: kind (5), number (10); the quantity reads as 999.
struct EquipmentAmmoPart {
    PacketResult<void> read(PacketReader& reader, std::optional<vosk_game_common::StackableItem>& item) const;
    PacketEncodeResult write(PacketWriter& writer, const std::optional<vosk_game_common::StackableItem>& item) const;
};
inline constexpr EquipmentAmmoPart equipment_ammo_part{};

// The equipment item part of a kind known from elsewhere, 32 bits: number (10), gem (9), socket
// (1), grade (4). Life reads as 1000, durability 0, not crafted, not appraised.
struct EquipmentItemPart {
    vosk_data::ItemType item_type;
    PacketResult<void> read(PacketReader& reader, std::optional<vosk_game_common::EquipmentItem>& item) const;
    PacketEncodeResult write(PacketWriter& writer, const std::optional<vosk_game_common::EquipmentItem>& item) const;
};

// The item parts of Head, Body, Hands, Feet, Face, Back, Weapon and SubWeapon; every other slot
// reads empty. A refused part leaves the earlier parts written.
struct EquipmentVisiblePart {
    PacketResult<void> read(PacketReader& reader, vosk_game_common::Equipment& equipment) const;
    PacketEncodeResult write(PacketWriter& writer, const vosk_game_common::Equipment& equipment) const;
};
inline constexpr EquipmentVisiblePart equipment_visible_part{};

// Kind code 31 marks money, which must fit in 32 bits and be positive; an empty item does not read.
struct DroppedItemFull {
    PacketResult<void> read(PacketReader& reader, vosk_game_common::DroppedItem& item) const;
    [[nodiscard]] bool fits(const vosk_game_common::DroppedItem& item) const noexcept;
    PacketEncodeResult write(PacketWriter& writer, const vosk_game_common::DroppedItem& item) const;
};
inline constexpr DroppedItemFull dropped_item_full{};

// A count byte, then each entry: an item slot code (u8) and the item full form.
struct ItemSlotList {
    template <class Io, class L>
    void apply(Io& io, L& items) const {
        io.list("", items, u8, described([](auto& entry_io, auto& entry) {
                    entry_io("", entry.first, item_slot_u8);
                    entry_io("", entry.second, item_full);
                }),
                255, 7);
    }
};
inline constexpr ItemSlotList item_slot_list{};

// A count byte, then each entry: an index (u8) and the item full form.
struct IndexedItemList {
    template <class Io, class L>
    void apply(Io& io, L& items) const {
        io.list("", items, u8, described([](auto& entry_io, auto& entry) {
                    entry_io("", entry.first, narrow<std::uint8_t>);
                    entry_io("", entry.second, item_full);
                }),
                255, 7);
    }
};
inline constexpr IndexedItemList indexed_item_list{};

} // namespace wire

} // namespace vosk_network_zarn
