/*
 * Decides by random draws whether an attack or a hit taken wears an item, and names its slot.
 * Nothing is changed here: the equipment is read only, and lowering the life is left to the
 * caller. Weapon wear looks at one fixed slot, while armour wear picks a slot from its first draw.
 * In both, an empty slot or an item with no life left gives nullopt, and higher durability makes
 * wear less likely.
 */
#include "vosk-game-zarn/src/wear_formulas.hpp"

namespace vosk_game_zarn::rules {

namespace {

using vosk_data::EquipmentIndex;
using vosk_data::VehiclePartIndex;
using vosk_game_common::EquipmentItem;
using vosk_game_common::ItemSlot;

// The slot must hold the Vehicle or Equipment alternative, since std::get throws for another. The
// result refers into the equipment and lasts only as long as it does.
const std::optional<EquipmentItem>& item_in(const vosk_game_common::Equipment& equipment, const ItemSlot& slot) {
    if (const auto* vehicle = std::get_if<ItemSlot::Vehicle>(&slot.value)) {
        return equipment.equipped_vehicle[static_cast<std::size_t>(vehicle->index)];
    }
    return equipment.equipped_items[static_cast<std::size_t>(std::get<ItemSlot::Equipment>(slot.value).index)];
}

ItemSlot equipment_slot(EquipmentIndex index) {
    return ItemSlot{ItemSlot::Equipment{index}};
}
ItemSlot vehicle_slot(VehiclePartIndex index) {
    return ItemSlot{ItemSlot::Vehicle{index}};
}

// Expects r from 1 to 100, so the distance between two limits is a percentage. With a shield, Body
// covers 31 to 60, or 30 percent, and SubWeapon the last 40.
ItemSlot armour_slot(bool is_driving, bool has_shield, std::int32_t r) {
    using E = EquipmentIndex;
    if (is_driving) {
        return r <= 20 ? vehicle_slot(VehiclePartIndex::Arms)
                       : vehicle_slot(r <= 50 ? VehiclePartIndex::Leg : VehiclePartIndex::Body);
    }
    if (has_shield) {
        return equipment_slot(r <= 5    ? E::Face
                              : r <= 9  ? E::Hands
                              : r <= 16 ? E::Back
                              : r <= 22 ? E::Head
                              : r <= 30 ? E::Feet
                              : r <= 60 ? E::Body
                                        : E::SubWeapon);
    }
    return equipment_slot(r <= 7    ? E::Face
                          : r <= 15 ? E::Head
                          : r <= 31 ? E::Back
                          : r <= 46 ? E::Hands
                          : r <= 64 ? E::Feet
                                    : E::Body);
}

} // namespace

std::optional<ItemSlot> decrease_weapon_life(bool is_driving, const vosk_game_common::Equipment& equipment,
                                             const Draw& draw) {
    const ItemSlot slot = is_driving ? vehicle_slot(VehiclePartIndex::Arms) : equipment_slot(EquipmentIndex::Weapon);
    const auto& item = item_in(equipment, slot);
    if (!item || item->life == 0) {
        return std::nullopt;
    }
    // Durability 50 spares the weapon for draws below 650, leaving 61 of 710 that wear it. From
    // 111 up no draw can.
    if (draw(1, 710) < item->durability + 600) {
        return std::nullopt;
    }
    return slot;
}

std::optional<ItemSlot> decrease_armour_life(bool is_driving, const vosk_game_common::Equipment& equipment,
                                             const vosk_data::ItemDatabase& items, const Damage& damage,
                                             const Draw& draw) {
    // One draw does two jobs: only 1 to 100 of 400 goes on, a quarter of the time, and that same
    // number then picks the slot.
    const std::int32_t r1 = draw(1, 400);
    if (r1 > 100) {
        return std::nullopt;
    }
    const auto& sub_weapon = equipment.equipped_items[static_cast<std::size_t>(EquipmentIndex::SubWeapon)];
    // A shield without life left does not count, so the table for no shield applies.
    const auto* shield = sub_weapon && sub_weapon->life > 0 ? items.get_base_item(sub_weapon->item) : nullptr;
    const bool has_shield = shield && shield->class_ == vosk_data::ItemClass::Class261;
    const ItemSlot slot = armour_slot(is_driving, has_shield, r1);
    const auto& item = item_in(equipment, slot);
    if (!item || item->life == 0) {
        return std::nullopt;
    }
    // Signed 64-bit arithmetic lets the sum fall below 0. Draw 60, durability 50 and damage 100
    // give 60 - 50 + 10 - 10 = 10, which wears the item; with draw 49 it is -1 and the item is
    // spared.
    const std::int64_t r2 = draw(1, 120);
    if (r2 - item->durability + static_cast<std::int64_t>(damage.amount / 10) - 10 < 0) {
        return std::nullopt;
    }
    return slot;
}

} // namespace vosk_game_zarn::rules
