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

struct PacketServerRewardItems {
    static constexpr std::uint16_t command = 0x71f;

    ItemSlotList items;

    [[nodiscard]] static PacketResult<PacketServerRewardItems> read(const Packet& packet);
    [[nodiscard]] vosk_core::Result<Packet> write() const;
    friend bool operator==(const PacketServerRewardItems&, const PacketServerRewardItems&) = default;
};

// Sent under 0x717 when it carries the money (before the item list), else under 0x718.
struct PacketServerUpdateInventory {
    static constexpr std::uint16_t command_with_money = 0x717;
    static constexpr std::uint16_t command = 0x718;

    ItemSlotList items;
    std::optional<vosk_game_common::Money> money;

    [[nodiscard]] static PacketResult<PacketServerUpdateInventory> read(const Packet& packet);
    [[nodiscard]] vosk_core::Result<Packet> write() const;
    friend bool operator==(const PacketServerUpdateInventory&, const PacketServerUpdateInventory&) = default;
};

// The item part is read with the kind of its slot (jewellery for the three jewellery slots).
struct PacketServerUpdateEquipment {
    static constexpr std::uint16_t command = 0x7a5;

    vosk_game_common::ClientEntityId entity_id;
    vosk_data::EquipmentIndex equipment_index = vosk_data::EquipmentIndex::Face;
    std::optional<vosk_game_common::EquipmentItem> item;
    // Optional tail.
    std::optional<std::uint16_t> run_speed;

    [[nodiscard]] static PacketResult<PacketServerUpdateEquipment> read(const Packet& packet);
    [[nodiscard]] vosk_core::Result<Packet> write() const;
    friend bool operator==(const PacketServerUpdateEquipment&, const PacketServerUpdateEquipment&) = default;
};

// The item, when present, is a material of quantity 999.
struct PacketServerUpdateAmmo {
    static constexpr std::uint16_t command = 0x7ab;

    vosk_game_common::ClientEntityId entity_id;
    vosk_data::AmmoIndex ammo_index = vosk_data::AmmoIndex::Arrow;
    std::optional<vosk_game_common::StackableItem> item;

    [[nodiscard]] static PacketResult<PacketServerUpdateAmmo> read(const Packet& packet);
    // Refuses an item number above 1023.
    [[nodiscard]] vosk_core::Result<Packet> write() const;
    friend bool operator==(const PacketServerUpdateAmmo&, const PacketServerUpdateAmmo&) = default;
};

struct PacketServerUpdateVehiclePart {
    static constexpr std::uint16_t command = 0x7ca;

    vosk_game_common::ClientEntityId entity_id;
    vosk_data::VehiclePartIndex vehicle_part_index = vosk_data::VehiclePartIndex::Body;
    std::optional<vosk_game_common::EquipmentItem> item;
    // Optional tail.
    std::optional<std::uint16_t> run_speed;

    [[nodiscard]] static PacketResult<PacketServerUpdateVehiclePart> read(const Packet& packet);
    [[nodiscard]] vosk_core::Result<Packet> write() const;
    friend bool operator==(const PacketServerUpdateVehiclePart&, const PacketServerUpdateVehiclePart&) = default;
};

struct PacketServerUpdateItemLife {
    static constexpr std::uint16_t command = 0x7ce;

    vosk_game_common::ItemSlot item_slot{vosk_game_common::ItemSlot::Equipment{}};
    std::uint16_t life = 0;

    [[nodiscard]] static PacketResult<PacketServerUpdateItemLife> read(const Packet& packet);
    [[nodiscard]] Packet write() const;
    friend bool operator==(const PacketServerUpdateItemLife&, const PacketServerUpdateItemLife&) = default;
};

// The item is a consumable. The slot is empty when its byte is missing, 0 or not a slot code;
// it never fails the record.
struct PacketServerUseItem {
    static constexpr std::uint16_t command = 0x7a3;

    vosk_game_common::ClientEntityId entity_id;
    vosk_data::ItemReference item{vosk_data::ItemType::Consumable, 0};
    std::optional<vosk_game_common::ItemSlot> inventory_slot;

    [[nodiscard]] static PacketResult<PacketServerUseItem> read(const Packet& packet);
    [[nodiscard]] vosk_core::Result<Packet> write() const;
    friend bool operator==(const PacketServerUseItem&, const PacketServerUseItem&) = default;
};

struct PacketServerPickupItemDropResult {
    static constexpr std::uint16_t command = 0x7a7;

    struct PickedUpItem {
        vosk_game_common::ItemSlot item_slot;
        vosk_game_common::Item item;
        friend bool operator==(const PickedUpItem&, const PickedUpItem&) = default;
    };

    vosk_game_common::ClientEntityId drop_entity_id;
    // Money is never 0.
    std::variant<PickedUpItem, vosk_game_common::Money, PickupItemDropError> result = PickupItemDropError::NotExist;

    [[nodiscard]] static PacketResult<PacketServerPickupItemDropResult> read(const Packet& packet);
    [[nodiscard]] vosk_core::Result<Packet> write() const;
    friend bool operator==(const PacketServerPickupItemDropResult&, const PacketServerPickupItemDropResult&) = default;
};

} // namespace vosk_network_zarn
