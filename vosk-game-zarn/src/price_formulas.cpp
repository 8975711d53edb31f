// NPC store buy and sell prices and the NPC repair price.

#include "vosk-game-zarn/src/ability_values_data.hpp"
#include "vosk-game-zarn/src/rule_numeric.hpp"

namespace vosk_game_zarn {

namespace {

using namespace rules;
using vosk_data::ItemClass;
using vosk_data::ItemType;

// These types take the equipment formulas: quality sets their buy price, and grade, life and
// durability their sell price. Any other type is priced through a rate from price_rate_of.
bool is_equipment_kind(ItemType type) noexcept {
    switch (type) {
    case ItemType::Face:
    case ItemType::Head:
    case ItemType::Body:
    case ItemType::Hands:
    case ItemType::Feet:
    case ItemType::Back:
    case ItemType::Weapon:
    case ItemType::SubWeapon:
    case ItemType::Vehicle:
        return true;
    default:
        return false;
    }
}

// Items priced by the world's item rate rather than the town rate.
std::int32_t price_rate_of(ItemClass class_, std::int32_t item_price_rate, std::int32_t town_price_rate) noexcept {
    // The range test depends on the order of ItemClass, so an enumerator placed between Class421
    // and Class428 would get the item rate as well.
    const bool item_rate = class_ == ItemClass::Class311 || class_ == ItemClass::Class312 ||
                           (class_ >= ItemClass::Class421 && class_ <= ItemClass::Class428);
    return item_rate ? item_price_rate : town_price_rate;
}

} // namespace

// Gives nullopt when the item has no base row, so a caller can tell an unknown item from a price
// of 0.
std::optional<std::int32_t> AbilityValuesData::calculate_npc_store_item_buy_price(const vosk_data::ItemDatabase& items,
                                                                                  const vosk_data::ItemReference& item,
                                                                                  std::int32_t buy_rate,
                                                                                  std::int32_t item_price_rate,
                                                                                  std::int32_t town_price_rate) const {
    const auto* base = items.get_base_item(item);
    if (!base) {
        return std::nullopt;
    }
    const float price = static_cast<float>(base->base_price);
    // The buy rate is a percentage off: 10 gives a factor of about 0.9.
    const float discount = f32(buy_rate) * -0.01f + 1.0f;
    if (is_equipment_kind(item.item_type)) {
        // Quality 50 is the neutral point, where the factor (50 + 50) / 100 is 1. A base price of
        // 1000 at buy rate 10 then costs 900; adding 0.5 before the conversion rounds to the
        // nearest whole number.
        return to_i32(discount * ((static_cast<float>(base->quality) + 50.0f) * price) / 100.0f + 0.5f);
    }
    const std::int32_t r = price_rate_of(base->class_, item_price_rate, town_price_rate);
    // A rate of 50 leaves the base price as it is. With price_rate 20 and rate 100 the factor is
    // 20 × 50 / 1000 + 1 = 2, so the price doubles before the discount.
    return to_i32(discount * (price * ((static_cast<float>(base->price_rate) * (f32(r) - 50.0f)) / 1000.0f + 1.0f)) +
                  0.5f);
}

std::optional<std::int32_t> AbilityValuesData::calculate_npc_store_item_sell_price(
    const vosk_data::ItemDatabase& items, const vosk_game_common::Item& item, std::int32_t sell_rate,
    std::int32_t world_price_rate, std::int32_t item_price_rate, std::int32_t town_price_rate) const {
    const auto& reference = item.item_reference();
    const auto* base = items.get_base_item(reference);
    if (!base) {
        return std::nullopt;
    }
    const float price = static_cast<float>(base->base_price);
    const float bonus = f32(sell_rate) * 0.01f + 1.0f;
    // A higher world rate lowers what a store pays; at 200 this factor is 0.
    const float world = 200.0f - f32(world_price_rate);
    const auto* equipment = std::get_if<vosk_game_common::EquipmentItem>(&item.value);
    if (equipment && is_equipment_kind(reference.item_type)) {
        float gem = 0.0f;
        if (equipment->is_appraised) {
            // An appraised item gains a fifth of its gem's base price, which no rate or wear
            // touches. A gem without a row adds nothing.
            if (const auto* gem_row = items.get_gem_item(equipment->gem)) {
                gem = 0.2f * static_cast<float>(gem_row->item_data.base_price);
            }
        }
        // Base price 1400, grade 10, durability 50, life 1000, sell rate 0 and world rate 100 give
        // 5000 / 14000 × 100 × 50 × 1400 × 250 / 1000000, about 625, before the gem.
        return to_i32(
            (f32(equipment->life + 4000) / 14000.0f) *
                (bonus * (world * ((f32(equipment->grade + 40) * price) * f32(equipment->durability + 200)))) /
                1000000.0f +
            gem);
    }
    // Stackable items, and an equipment item of another kind.
    const std::int32_t r = price_rate_of(base->class_, item_price_rate, town_price_rate);
    // At rate 50 the price_rate drops out: base price 1800, world rate 100 and sell rate 0 give
    // 100 × 1000 × 1800 / 180000 = 1000.
    return to_i32(world * (bonus * ((static_cast<float>(base->price_rate) * (f32(r) - 50.0f) + 1000.0f) * price)) /
                  180000.0f);
}

std::int64_t AbilityValuesData::calculate_repair_from_npc_price(const vosk_game_common::EquipmentItem& item) const {
    // Reads the calculator's own item database, not one passed in as the store prices do. An item
    // without a row is charged as if its base price were 0.
    const auto* base = item_database->get_base_item(item.item);
    const std::uint32_t base_price = base ? 1000u + base->base_price : 1000u;
    const auto wear = static_cast<std::uint16_t>(1100u - item.life);
    const auto durability = static_cast<std::uint8_t>(item.durability + 10u);
    // Life 100, durability 30 and base price 9000 give 1000 × 40 × (10000 / 400000) = 1000.
    return to_i64(static_cast<float>(wear) *
                  (static_cast<float>(durability) * (static_cast<float>(base_price) / 400000.0f)));
}

} // namespace vosk_game_zarn
