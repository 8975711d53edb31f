/*
 * Finds the effect ids of equipped weapons, ammunition and vehicle parts by looking up each item's
 * number in the item database. The functions keep no state, and an item the database does not know
 * gives an empty result.
 */
#include "src/systems/combat/combat_item_roles.hpp"

namespace vosk_client {

namespace {

using vosk_data::AmmoIndex;
using vosk_data::ItemClass;

// An empty slot yields 0, which callers look up like any other number, so bare hands take whatever
// effects weapon 0 has.
std::size_t equipped_weapon_number(const vosk_game_common::Equipment& equipment) {
    const auto& weapon = equipment.equipped_items[static_cast<std::size_t>(vosk_data::EquipmentIndex::Weapon)];
    return weapon ? weapon->item.item_number : 0;
}

} // namespace

WeaponEffects weapon_effects(const vosk_game_common::Equipment& equipment, const vosk_data::ItemDatabase& items) {
    const vosk_data::WeaponItemData* weapon = items.get_weapon_item(equipped_weapon_number(equipment));
    if (weapon == nullptr) {
        return {};
    }
    // Filled by position: bullet first, then hit.
    return {weapon->effect_id_38.get(), weapon->effect_id_39.get()};
}

VehiclePartEffects vehicle_part_effects(const vosk_game_common::Equipment& equipment, vosk_data::VehiclePartIndex part,
                                        const vosk_data::ItemDatabase& items) {
    // Unlike weapons, an empty vehicle slot has no stand-by item and gives no effects.
    const auto& equipped = equipment.equipped_vehicle[static_cast<std::size_t>(part)];
    const vosk_data::VehicleItemData* vehicle = equipped ? items.get_vehicle_item(equipped->item.item_number) : nullptr;
    if (vehicle == nullptr) {
        return {};
    }
    std::optional<vosk_data::EffectFileId> move_file;
    if (vehicle->effect_id_46) {
        // This field holds an effect file number, while the other two are rows of the effect
        // table, hence the change of id type.
        move_file = vosk_data::EffectFileId((*vehicle->effect_id_46).get());
    }
    // Here hit comes before bullet, the reverse of `WeaponEffects`. Both have the same type, so a
    // swap would compile unnoticed.
    return {vehicle->effect_id_42.get(), vehicle->effect_id_44.get(), move_file};
}

// Class 38, for example, draws from the Bullet slot, while class 34 has none.
std::optional<AmmoIndex> ammo_slot_of(ItemClass weapon_class) noexcept {
    // Item classes 31, 32, 33, 38 and 41 of the class list.
    switch (static_cast<std::size_t>(weapon_class)) {
    case 31:
    case 41:
        return AmmoIndex::Arrow;
    case 32:
    case 38:
        return AmmoIndex::Bullet;
    case 33:
        return AmmoIndex::Throw;
    default:
        return std::nullopt;
    }
}

std::optional<vosk_data::EffectId> weapon_bullet_effect_id(const vosk_game_common::Equipment& equipment,
                                                           const vosk_data::ItemDatabase& items) {
    const vosk_data::WeaponItemData* weapon = items.get_weapon_item(equipped_weapon_number(equipment));
    if (weapon == nullptr) {
        return std::nullopt;
    }
    // The weapon's own row is the default and survives an empty slot, a non-material item or
    // ammunition without an effect. With weapon row 5 and ammunition row 9 the result is 9; with
    // the slot empty it is 5.
    std::optional<vosk_data::EffectId> bullet = weapon->effect_id_38.get();
    if (const auto slot = ammo_slot_of(weapon->item_data.class_)) {
        const auto& ammo = equipment.equipped_ammo[static_cast<std::size_t>(*slot)];
        const vosk_data::MaterialItemData* material = ammo && ammo->item.item_type == vosk_data::ItemType::Material
                                                          ? items.get_material_item(ammo->item.item_number)
                                                          : nullptr;
        if (material != nullptr && material->effect_id_17) {
            bullet = *material->effect_id_17;
        }
    }
    return bullet;
}

} // namespace vosk_client
