#pragma once

// Game-server records that change what a character holds or wears: rewards, inventory updates,
// equipment, ammunition and vehicle parts, item life, item use and the result of picking up an
// item drop. Plain values; stateless readers and writers, safe from any thread.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <variant>

#include "vosk-core/src/expected.hpp"
#include "vosk-core/src/overloaded.hpp"
#include "vosk-data/src/enum_names.hpp"
#include "vosk-data/src/equipment_index.hpp"
#include "vosk-data/src/item_reference.hpp"
#include "vosk-game-common/src/item.hpp"
#include "vosk-game-common/src/item_slot.hpp"
#include "vosk-game-common/src/messages/client_entity_id.hpp"
#include "vosk-game-common/src/messages/game_errors.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_item_list.hpp"

namespace vosk_network_zarn {

using vosk_game_common::PickupItemDropError;

// The item kind of the equipment slot's items.
[[nodiscard]] vosk_data::ItemType equipment_item_type(vosk_data::EquipmentIndex index) noexcept;

struct PacketServerRewardItems {
    static constexpr std::uint16_t command = 0x71f;

    ItemSlotList items;

    static void fields(auto& io, auto& r) { io("items", r.items, wire::item_slot_list); }
    VOSK_CHECKED_RECORD(PacketServerRewardItems);
};

// Sent under 0x717 when it carries the money (before the item list), else under 0x718.
struct PacketServerUpdateInventory {
    static constexpr std::uint16_t command_with_money = 0x717;
    static constexpr std::uint16_t command = 0x718;

    ItemSlotList items;
    std::optional<vosk_game_common::Money> money;

    static void fields(auto& io, auto& r) {
        if (io.command() == command_with_money) {
            io.present("money", r.money, wire::value_of(wire::i64));
        }
        io("items", r.items, wire::item_slot_list);
    }
    VOSK_CHECKED_RECORD(PacketServerUpdateInventory);
};

// The item part is read with the kind of its slot (jewellery for the three jewellery slots).
struct PacketServerUpdateEquipment {
    static constexpr std::uint16_t command = 0x7a5;

    vosk_game_common::ClientEntityId entity_id;
    vosk_data::EquipmentIndex equipment_index = vosk_data::EquipmentIndex::Face;
    std::optional<vosk_game_common::EquipmentItem> item;
    // Optional tail.
    std::optional<std::uint16_t> run_speed;

    static void fields(auto& io, auto& r) {
        io("entity_id", r.entity_id, wire::entity_id);
        io("equipment_index", r.equipment_index, wire::equipment_index_u16);
        io("item", r.item, wire::EquipmentItemPart{equipment_item_type(r.equipment_index)});
        io.tail("run_speed", r.run_speed, 2, wire::u16);
    }
    VOSK_CHECKED_RECORD(PacketServerUpdateEquipment);
};

// The item, when present, is a material of quantity 999.
struct PacketServerUpdateAmmo {
    static constexpr std::uint16_t command = 0x7ab;

    vosk_game_common::ClientEntityId entity_id;
    vosk_data::AmmoIndex ammo_index = vosk_data::AmmoIndex::Arrow;
    std::optional<vosk_game_common::StackableItem> item;

    // Hand-written: the ammunition index (bits 0-4) and the item number (bits 5-14) share one word;
    // a number above 1023 is refused.
    struct Bits {
        PacketResult<void> read(vosk_network_common::PacketReader& reader, PacketServerUpdateAmmo& r) const;
        PacketEncodeResult write(vosk_network_common::PacketWriter& writer, const PacketServerUpdateAmmo& r) const;
    };
    static void fields(auto& io, auto& r) {
        io("entity_id", r.entity_id, wire::entity_id);
        io("item", r, Bits{});
    }
    // Refuses an item number above 1023.
    VOSK_CHECKED_RECORD(PacketServerUpdateAmmo);
};

struct PacketServerUpdateVehiclePart {
    static constexpr std::uint16_t command = 0x7ca;

    vosk_game_common::ClientEntityId entity_id;
    vosk_data::VehiclePartIndex vehicle_part_index = vosk_data::VehiclePartIndex::Body;
    std::optional<vosk_game_common::EquipmentItem> item;
    // Optional tail.
    std::optional<std::uint16_t> run_speed;

    static void fields(auto& io, auto& r) {
        io("entity_id", r.entity_id, wire::entity_id);
        io("vehicle_part_index", r.vehicle_part_index, wire::vehicle_part_index_u16);
        io("item", r.item, wire::EquipmentItemPart{vosk_data::ItemType::Vehicle});
        io.tail("run_speed", r.run_speed, 2, wire::u16);
    }
    VOSK_CHECKED_RECORD(PacketServerUpdateVehiclePart);
};

struct PacketServerUpdateItemLife {
    static constexpr std::uint16_t command = 0x7ce;

    vosk_game_common::ItemSlot item_slot{vosk_game_common::ItemSlot::Equipment{}};
    std::uint16_t life = 0;

    static void fields(auto& io, auto& r) {
        io("item_slot", r.item_slot, wire::item_slot_u16);
        io("life", r.life, wire::u16);
    }
    VOSK_RECORD(PacketServerUpdateItemLife);
};

// The item is a consumable. The slot is empty when its byte is missing, 0 or not a slot code;
// it never fails the record.
struct PacketServerUseItem {
    static constexpr std::uint16_t command = 0x7a3;

    vosk_game_common::ClientEntityId entity_id;
    vosk_data::ItemReference item{vosk_data::ItemType::Consumable, 0};
    std::optional<vosk_game_common::ItemSlot> inventory_slot;

    // Hand-written: an optional slot byte at the end whose unknown codes read as no slot.
    struct InventorySlot {
        PacketResult<void> read(vosk_network_common::PacketReader& reader,
                                std::optional<vosk_game_common::ItemSlot>& slot) const;
        void write(vosk_network_common::PacketWriter& writer,
                   const std::optional<vosk_game_common::ItemSlot>& slot) const;
    };
    static void fields(auto& io, auto& r) {
        io("entity_id", r.entity_id, wire::entity_id);
        io("item", r.item.item_number, wire::narrow<std::uint16_t>);
        io("inventory_slot", r.inventory_slot, InventorySlot{});
    }
    VOSK_CHECKED_RECORD(PacketServerUseItem);
};

struct PacketServerPickupItemDropResult {
    static constexpr std::uint16_t command = 0x7a7;

    struct PickedUpItem {
        vosk_game_common::ItemSlot item_slot{vosk_game_common::ItemSlot::Equipment{}};
        vosk_game_common::Item item;
        friend bool operator==(const PickedUpItem&, const PickedUpItem&) = default;
    };

    vosk_game_common::ClientEntityId drop_entity_id;
    // Money is never 0.
    std::variant<PickedUpItem, vosk_game_common::Money, PickupItemDropError> result = PickupItemDropError::NotExist;

    // Hand-written: the result code picks the layout, and the item form itself says whether money
    // or an item was picked up (an item needs a slot that names one).
    struct Result : wire::Split<Result> {
        static void read(auto& io, std::variant<PickedUpItem, vosk_game_common::Money, PickupItemDropError>& result) {
            std::uint8_t code = 0;
            io("", code, wire::u8);
            if (!io.ok() || code != 0) {
                result = code == 2   ? PickupItemDropError::NoPermission
                         : code == 3 ? PickupItemDropError::InventoryFull
                                     : PickupItemDropError::NotExist;
                return;
            }
            std::uint16_t slot_code = 0;
            vosk_game_common::DroppedItem dropped;
            io("", slot_code, wire::u16);
            io("", dropped, wire::dropped_item_full);
            if (!io.ok()) {
                return;
            }
            if (const auto* money = std::get_if<vosk_game_common::Money>(&dropped.value)) {
                result = *money;
            } else if (const auto slot = decode_item_slot(slot_code)) {
                result = PickedUpItem{*slot, std::get<vosk_game_common::Item>(dropped.value)};
            } else {
                io.fail(vosk_network_common::PacketError::InvalidPacket);
            }
        }
        static void write(auto& io,
                          const std::variant<PickedUpItem, vosk_game_common::Money, PickupItemDropError>& result) {
            std::visit(vosk_core::Overloaded{[&](const PickupItemDropError& error) {
                                                 io("", static_cast<std::uint8_t>(static_cast<unsigned>(error) + 1),
                                                    wire::u8);
                                                 io("", std::uint16_t{0}, wire::u16);
                                                 io("", std::uint16_t{0}, wire::u16);
                                                 io("", std::uint32_t{0}, wire::u32);
                                             },
                                             [&](const vosk_game_common::Money& money) {
                                                 io("", std::uint8_t{0}, wire::u8);
                                                 io("", std::uint16_t{0}, wire::u16);
                                                 io("", vosk_game_common::DroppedItem{money}, wire::dropped_item_full);
                                             },
                                             [&](const PickedUpItem& picked) {
                                                 io("", std::uint8_t{0}, wire::u8);
                                                 io("", picked.item_slot, wire::item_slot_u16);
                                                 io("", picked.item, wire::required_item_full);
                                             }},
                       result);
        }
    };
    static void fields(auto& io, auto& r) {
        io("drop_entity_id", r.drop_entity_id, wire::entity_id);
        io("result", r.result, Result{});
    }
    VOSK_CHECKED_RECORD(PacketServerPickupItemDropResult);
};

} // namespace vosk_network_zarn
