#pragma once

// The bit-packed wire forms of items, money, equipment parts and ammunition. Readers never fail
// on contents: a kind that is not an item kind, a kind of the wrong family, number 0 and quantity 0
// decode as an empty slot. Writers refuse a value wider than its bit field (nothing written).
// Stateless; safe from any thread.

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

PacketResult<std::optional<vosk_game_common::EquipmentItem>> read_equipment_item_full(PacketReader& reader);
PacketEncodeResult write_equipment_item_full(PacketWriter& writer,
                                             const std::optional<vosk_game_common::EquipmentItem>& item);

PacketResult<std::optional<vosk_game_common::StackableItem>> read_stackable_item_full(PacketReader& reader);
PacketEncodeResult write_stackable_item_full(PacketWriter& writer,
                                             const std::optional<vosk_game_common::StackableItem>& item);

// Six bytes (fewer give none): the stackable or equipment form by the kind; item numbers above 999
// are empty here.
[[nodiscard]] std::optional<vosk_game_common::Item> decode_item_full_bytes(PacketBytes bytes) noexcept;
PacketResult<std::optional<vosk_game_common::Item>> read_item_full(PacketReader& reader);
PacketEncodeResult write_item_full(PacketWriter& writer, const std::optional<vosk_game_common::Item>& item);

// Kind code 31 marks money (amount 0 is none); anything else is read as an item.
PacketResult<std::optional<vosk_game_common::DroppedItem>> read_item_or_money_full(PacketReader& reader);
void write_item_full_money(PacketWriter& writer, vosk_game_common::Money money);

// The kind is not on the wire. Life reads as 1000, durability 0, not crafted, not appraised.
PacketResult<std::optional<vosk_game_common::EquipmentItem>> read_equipment_item_part(PacketReader& reader,
                                                                                      vosk_data::ItemType item_type);
PacketEncodeResult write_equipment_item_part(PacketWriter& writer,
                                             const std::optional<vosk_game_common::EquipmentItem>& item);

// Quantity reads as 999.
PacketResult<std::optional<vosk_game_common::StackableItem>> read_equipment_ammo_part(PacketReader& reader);
PacketEncodeResult write_equipment_ammo_part(PacketWriter& writer,
                                             const std::optional<vosk_game_common::StackableItem>& item);

// Head, Body, Hands, Feet, Face, Back, Weapon, SubWeapon; every other slot reads empty. A refused
// part leaves the earlier parts written.
PacketResult<vosk_game_common::Equipment> read_equipment_visible_part(PacketReader& reader);
PacketEncodeResult write_equipment_visible_part(PacketWriter& writer, const vosk_game_common::Equipment& equipment);

// An item that must be there: an empty item full form is InvalidPacket.
PacketResult<vosk_game_common::Item> read_required_item_full(PacketReader& reader);
PacketEncodeResult write_required_item_full(PacketWriter& writer, const vosk_game_common::Item& item);

namespace wire {

inline constexpr Pair<read_item_full, write_item_full> item_full{};
inline constexpr Pair<read_required_item_full, write_required_item_full> required_item_full{};
inline constexpr Pair<read_equipment_item_full, write_equipment_item_full> equipment_item_full{};
inline constexpr Pair<read_stackable_item_full, write_stackable_item_full> stackable_item_full{};
inline constexpr Pair<read_equipment_ammo_part, write_equipment_ammo_part> equipment_ammo_part{};
inline constexpr Pair<read_equipment_visible_part, write_equipment_visible_part> equipment_visible_part{};

// The equipment item part of a kind known from elsewhere.
struct EquipmentItemPart {
    vosk_data::ItemType item_type;
    PacketResult<void> read(PacketReader& reader, std::optional<vosk_game_common::EquipmentItem>& item) const {
        VOSK_TRY(item, read_equipment_item_part(reader, item_type));
        return {};
    }
    PacketEncodeResult write(PacketWriter& writer, const std::optional<vosk_game_common::EquipmentItem>& item) const {
        return write_equipment_item_part(writer, item);
    }
};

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
