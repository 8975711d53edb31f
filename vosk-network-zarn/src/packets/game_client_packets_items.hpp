/*
 * Each record describes its payload once, in a `fields` template, and the `io` object passed in
 * decides whether those calls read or write. The order of the calls is therefore the order on the
 * wire, and moving one changes the format in both directions. Records made only of entity ids or
 * filler use the plain record macro; those with item slots, items or counted lists use the checked
 * one. Where a packet has several forms, a variant holds one nested struct per form and a one-byte
 * tag selects it.
 */
#pragma once

// Game client packets about items: using, dropping, equipping, picking up, NPC and personal stores,
// the bank, crafting and repairs. Each record converts into its packet (`write`; an error names
// the field whose value the wire cannot carry) and, for the server side of tests and fake servers,
// back from one (`read`). Plain values; the conversions are stateless and safe from any thread.

#include <array>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "vosk-core/src/expected.hpp"
#include "vosk-data/src/equipment_index.hpp"
#include "vosk-game-common/src/item.hpp"
#include "vosk-game-common/src/item_slot.hpp"
#include "vosk-game-common/src/messages/client_entity_id.hpp"
#include "vosk-game-common/src/skill_list.hpp"
#include "vosk-network-common/src/packet.hpp"
#include "vosk-network-zarn/src/packets/common_packets_items.hpp"
#include "vosk-network-zarn/src/packets/common_packets_values.hpp"

namespace vosk_network_zarn {

using vosk_game_common::ClientEntityId;
using vosk_game_common::ItemSlot;
using vosk_network_common::Packet;
using vosk_network_common::PacketResult;

// One purchase line of PacketClientNpcStoreTransaction; it has no command of its own. Its fields
// take 1 + 1 + 2 = 4 bytes, a size that the transaction's length calculation repeats as a literal.
struct PacketClientNpcStoreBuyItem {
    std::uint8_t tab_index = 0;
    std::uint8_t item_index = 0;
    std::uint16_t quantity = 0;
    static void fields(auto& io, auto& r) {
        io("tab_index", r.tab_index, wire::u8);
        io("item_index", r.item_index, wire::u8);
        io("quantity", r.quantity, wire::u16);
    }
    friend bool operator==(const PacketClientNpcStoreBuyItem&, const PacketClientNpcStoreBuyItem&) = default;
};

// One sale line of PacketClientNpcStoreTransaction, 1 + 2 = 3 bytes on the wire. As with
// purchases, changing a field's width means changing the literal in the transaction's `need` call
// too.
struct PacketClientNpcStoreSellItem {
    // The initial value is an ordinary equipment slot, not a mark for "unset", so a caller who
    // forgets to assign it gets no hint from the record. The same holds for the other non-optional
    // slots below.
    ItemSlot item_slot{ItemSlot::Equipment{}};
    std::uint16_t quantity = 0;
    static void fields(auto& io, auto& r) {
        io("item_slot", r.item_slot, wire::checked_item_slot_u8);
        io("quantity", r.quantity, wire::u16);
    }
    friend bool operator==(const PacketClientNpcStoreSellItem&, const PacketClientNpcStoreSellItem&) = default;
};

// Each list carries at most 255 entries: its count is one byte.
struct PacketClientNpcStoreTransaction {
    static constexpr std::uint16_t command = 0x7a1;
    ClientEntityId npc_entity_id;
    std::vector<PacketClientNpcStoreBuyItem> buy_items;
    std::vector<PacketClientNpcStoreSellItem> sell_items;
    static void fields(auto& io, auto& r) {
        io("npc_entity_id", r.npc_entity_id, wire::entity_id);
        // Both counts come before any entry, so a reader knows the size of both lists before it
        // reaches the first purchase.
        io.count("buy_items", r.buy_items, wire::u8, 255);
        io.count("sell_items", r.sell_items, wire::u8, 255);
        // Four filler bytes sit between the counts and the entries. No member holds them, but
        // without this call every entry would be read or written four bytes too early.
        io.ignored(wire::u32, std::uint32_t{0});
        // The sum is the byte size of all entries: two purchases and one sale give 2 × 4 + 1 × 3 =
        // 11. It has to follow the counts, since a reader has no list sizes before them.
        io.need(r.buy_items.size() * 4 + r.sell_items.size() * 3);
        // Purchases come first, then sales, matching the order of the counts. Nothing in an entry
        // tells the two kinds apart, so both orders must stay in step.
        io.each("buy_items", r.buy_items, wire::fields);
        io.each("sell_items", r.sell_items, wire::fields);
    }
    VOSK_CHECKED_RECORD(PacketClientNpcStoreTransaction);
};

struct PacketClientUseItem {
    static constexpr std::uint16_t command = 0x7a3;
    ItemSlot item_slot{ItemSlot::Equipment{}};
    // Empty when the item is used without naming a target entity.
    std::optional<ClientEntityId> target_entity_id;
    static void fields(auto& io, auto& r) {
        // The slot takes 16 bits here, while a drop or an NPC sale sends it in 8. The width
        // belongs to the packet, so the slot codecs are not interchangeable between records.
        io("item_slot", r.item_slot, wire::checked_item_slot_u16);
        io("target_entity_id", r.target_entity_id, wire::option_entity_id);
    }
    VOSK_CHECKED_RECORD(PacketClientUseItem);
};

// Without an item slot the request drops `quantity` money.
struct PacketClientDropItemFromInventory {
    static constexpr std::uint16_t command = 0x7a4;
    std::optional<ItemSlot> item_slot;
    std::uint32_t quantity = 0;
    static void fields(auto& io, auto& r) {
        // The optional form is needed because an absent slot is a valid request here, not an
        // error.
        io("item_slot", r.item_slot, wire::checked_optional_item_slot_u8);
        io("quantity", r.quantity, wire::u32);
    }
    VOSK_CHECKED_RECORD(PacketClientDropItemFromInventory);
};

// Without an item slot the equipped item is taken off.
struct PacketClientChangeEquipment {
    static constexpr std::uint16_t command = 0x7a5;
    vosk_data::EquipmentIndex equipment_index = vosk_data::EquipmentIndex::Face;
    std::optional<ItemSlot> item_slot;
    static void fields(auto& io, auto& r) {
        // Index and slot are 16 bits wide each; PacketClientCraftItem sends the same pair of types
        // in 8 bits each when inserting a gem.
        io("equipment_index", r.equipment_index, wire::equipment_index_u16);
        io("item_slot", r.item_slot, wire::checked_optional_item_slot_u16);
    }
    VOSK_CHECKED_RECORD(PacketClientChangeEquipment);
};

struct PacketClientPickupItemDrop {
    static constexpr std::uint16_t command = 0x7a7;
    ClientEntityId target_entity_id;
    static void fields(auto& io, auto& r) { io("target_entity_id", r.target_entity_id, wire::entity_id); }
    VOSK_RECORD(PacketClientPickupItemDrop);
};

// Without an item slot the ammunition is unloaded.
struct PacketClientChangeAmmo {
    static constexpr std::uint16_t command = 0x7ab;
    vosk_data::AmmoIndex ammo_index = vosk_data::AmmoIndex::Arrow;
    std::optional<ItemSlot> item_slot;
    // One word: the ammunition index in bits 0-1, the item slot code above it.
    struct Bits {
        PacketResult<void> read(vosk_network_common::PacketReader& reader, PacketClientChangeAmmo& r) const;
        PacketEncodeResult write(vosk_network_common::PacketWriter& writer, const PacketClientChangeAmmo& r) const;
    };
    // Passes `r` itself so that the codec can reach both members. The field is named after the
    // slot because that is the value the writer can refuse as out of bounds.
    static void fields(auto& io, auto& r) { io("item_slot", r, Bits{}); }
    VOSK_CHECKED_RECORD(PacketClientChangeAmmo);
};

// Has no members: the payload is a single filler byte, written as 0.
struct PacketClientBankOpen {
    static constexpr std::uint16_t command = 0x7ad;
    static void fields(auto& io, auto&) { io.ignored(wire::u8, std::uint8_t{0}); }
    VOSK_RECORD(PacketClientBankOpen);
};

struct PacketClientBankMoveItem {
    // Moves an item from an item slot to the bank. The complete item is sent along with the slot,
    // and no bank slot is named.
    struct Deposit {
        ItemSlot item_slot{ItemSlot::Equipment{}};
        vosk_game_common::Item item;
        bool is_premium = false;
        static void fields(auto& io, auto& r) {
            io("item_slot", r.item_slot, wire::checked_item_slot_u8);
            io("item", r.item, wire::required_item_full);
            io("is_premium", r.is_premium, wire::bool_u8);
        }
        friend bool operator==(const Deposit&, const Deposit&) = default;
    };
    // The reverse of a deposit, with the same layout except that the first byte is a bank slot.
    // That byte is sent as it stands, since every value of the member fits the field.
    struct Withdraw {
        std::uint8_t bank_slot = 0;
        vosk_game_common::Item item;
        bool is_premium = false;
        static void fields(auto& io, auto& r) {
            io("bank_slot", r.bank_slot, wire::u8);
            io("item", r.item, wire::required_item_full);
            io("is_premium", r.is_premium, wire::bool_u8);
        }
        friend bool operator==(const Withdraw&, const Withdraw&) = default;
    };

    static constexpr std::uint16_t command = 0x7ae;
    std::variant<Deposit, Withdraw> value{Deposit{}};
    // The tag is one byte, 0 for Deposit and 1 for Withdraw. The numbers pair with the
    // alternatives by position, so the variant and this list must be reordered together.
    static void fields(auto& io, auto& r) { io("value", r.value, wire::variant<std::uint8_t, 0, 1>); }
    VOSK_CHECKED_RECORD(PacketClientBankMoveItem);
};

struct PacketClientCraftItem {
    struct CraftInsertGem {
        vosk_data::EquipmentIndex equipment_index = vosk_data::EquipmentIndex::Face;
        ItemSlot item_slot{ItemSlot::Equipment{}};
        static void fields(auto& io, auto& r) {
            io("equipment_index", r.equipment_index, wire::equipment_index_u8);
            io("item_slot", r.item_slot, wire::checked_item_slot_u8);
        }
        friend bool operator==(const CraftInsertGem&, const CraftInsertGem&) = default;
    };
    // Disassembles through a skill, identified by its skill slot; CraftNpcDisassemble has the
    // NPC's entity id in that place.
    struct CraftSkillDisassemble {
        vosk_game_common::SkillSlot skill_slot;
        ItemSlot item_slot{ItemSlot::Equipment{}};
        static void fields(auto& io, auto& r) {
            io("skill_slot", r.skill_slot, wire::checked_skill_slot_u8);
            io("item_slot", r.item_slot, wire::checked_item_slot_u8);
        }
        friend bool operator==(const CraftSkillDisassemble&, const CraftSkillDisassemble&) = default;
    };
    struct CraftNpcDisassemble {
        ClientEntityId npc_entity_id;
        ItemSlot item_slot{ItemSlot::Equipment{}};
        static void fields(auto& io, auto& r) {
            io("npc_entity_id", r.npc_entity_id, wire::entity_id);
            io("item_slot", r.item_slot, wire::checked_item_slot_u8);
        }
        friend bool operator==(const CraftNpcDisassemble&, const CraftNpcDisassemble&) = default;
    };
    // Upgrades through a skill. CraftNpcUpgradeItem differs only in its first field, which names
    // an NPC instead.
    struct CraftSkillUpgradeItem {
        vosk_game_common::SkillSlot skill_slot;
        ItemSlot item_slot{ItemSlot::Equipment{}};
        // The array fixes the number of ingredients at three, and none can be left empty: an entry
        // that is not assigned still names the default equipment slot.
        std::array<ItemSlot, 3> ingredients{ItemSlot{ItemSlot::Equipment{}}, ItemSlot{ItemSlot::Equipment{}},
                                            ItemSlot{ItemSlot::Equipment{}}};
        static void fields(auto& io, auto& r) {
            io("skill_slot", r.skill_slot, wire::checked_skill_slot_u8);
            io("item_slot", r.item_slot, wire::checked_item_slot_u8);
            io("ingredients", r.ingredients, wire::array(wire::checked_item_slot_u8));
        }
        friend bool operator==(const CraftSkillUpgradeItem&, const CraftSkillUpgradeItem&) = default;
    };
    struct CraftNpcUpgradeItem {
        ClientEntityId npc_entity_id;
        ItemSlot item_slot{ItemSlot::Equipment{}};
        std::array<ItemSlot, 3> ingredients{ItemSlot{ItemSlot::Equipment{}}, ItemSlot{ItemSlot::Equipment{}},
                                            ItemSlot{ItemSlot::Equipment{}}};
        static void fields(auto& io, auto& r) {
            io("npc_entity_id", r.npc_entity_id, wire::entity_id);
            io("item_slot", r.item_slot, wire::checked_item_slot_u8);
            io("ingredients", r.ingredients, wire::array(wire::checked_item_slot_u8));
        }
        friend bool operator==(const CraftNpcUpgradeItem&, const CraftNpcUpgradeItem&) = default;
    };

    static constexpr std::uint16_t command = 0x7bc;
    std::variant<CraftInsertGem, CraftSkillDisassemble, CraftNpcDisassemble, CraftSkillUpgradeItem, CraftNpcUpgradeItem>
        value{CraftInsertGem{}};
    // Tags start at 1 here, not at 0 as in PacketClientBankMoveItem, so a tag is the alternative's
    // index plus one: CraftSkillUpgradeItem has index 3 and tag 4. Inserting an alternative in the
    // middle would shift the tags of those behind it.
    static void fields(auto& io, auto& r) { io("value", r.value, wire::variant<std::uint8_t, 1, 2, 3, 4, 5>); }
    VOSK_CHECKED_RECORD(PacketClientCraftItem);
};

struct PacketClientPersonalStoreListItems {
    static constexpr std::uint16_t command = 0x7c4;
    ClientEntityId store_entity_id;
    static void fields(auto& io, auto& r) { io("store_entity_id", r.store_entity_id, wire::entity_id); }
    VOSK_RECORD(PacketClientPersonalStoreListItems);
};

// Always exactly one entry.
struct PacketClientPersonalStoreBuyItem {
    static constexpr std::uint16_t command = 0x7c5;
    ClientEntityId store_entity_id;
    std::uint8_t store_slot_index = 0;
    vosk_game_common::Item buy_item;
    static void fields(auto& io, auto& r) {
        io("store_entity_id", r.store_entity_id, wire::entity_id);
        // This byte is the entry count. It is fixed at 1 because the record has room for a single
        // slot and item, and it must stay between the store id and the entry.
        io.constant(wire::u8, std::uint8_t{1});
        io("store_slot_index", r.store_slot_index, wire::u8);
        io("buy_item", r.buy_item, wire::required_item_full);
    }
    VOSK_CHECKED_RECORD(PacketClientPersonalStoreBuyItem);
};

// Without an item slot the part is removed.
struct PacketClientChangeVehiclePart {
    static constexpr std::uint16_t command = 0x7ca;
    vosk_data::VehiclePartIndex vehicle_part_index = vosk_data::VehiclePartIndex::Body;
    std::optional<ItemSlot> item_slot;
    static void fields(auto& io, auto& r) {
        // Follows the layout of PacketClientChangeEquipment, with a vehicle part index in place of
        // the equipment index.
        io("vehicle_part_index", r.vehicle_part_index, wire::vehicle_part_index_u16);
        io("item_slot", r.item_slot, wire::checked_optional_item_slot_u16);
    }
    VOSK_CHECKED_RECORD(PacketClientChangeVehiclePart);
};

struct PacketClientRepairItemUsingItem {
    static constexpr std::uint16_t command = 0x7cb;
    ItemSlot use_item_slot{ItemSlot::Equipment{}};
    ItemSlot item_slot{ItemSlot::Equipment{}};
    // Both slots have the same type and wire form, so swapping these two calls would still compile
    // and round-trip, yet it would exchange the two items for the other side.
    static void fields(auto& io, auto& r) {
        io("use_item_slot", r.use_item_slot, wire::checked_item_slot_u16);
        io("item_slot", r.item_slot, wire::checked_item_slot_u16);
    }
    VOSK_CHECKED_RECORD(PacketClientRepairItemUsingItem);
};

struct PacketClientRepairItemUsingNpc {
    static constexpr std::uint16_t command = 0x7cd;
    ClientEntityId npc_entity_id;
    ItemSlot item_slot{ItemSlot::Equipment{}};
    // The NPC's entity id takes the place of the slot of the item used for repairing; the slot of
    // the item to repair stays last and 16 bits wide.
    static void fields(auto& io, auto& r) {
        io("npc_entity_id", r.npc_entity_id, wire::entity_id);
        io("item_slot", r.item_slot, wire::checked_item_slot_u16);
    }
    VOSK_CHECKED_RECORD(PacketClientRepairItemUsingNpc);
};

} // namespace vosk_network_zarn
