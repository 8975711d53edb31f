// A character's derived values from its job, level, stats, equipment, passive skills and status
// effects.

#include "vosk-game-zarn/src/ability_values_data.hpp"
#include "vosk-game-zarn/src/rule_numeric.hpp"

namespace vosk_game_zarn {

namespace {

using namespace rules;
using vosk_data::AbilityType;
using vosk_data::EquipmentIndex;
using vosk_data::ItemClass;
using vosk_data::VehiclePartIndex;
using vosk_game_common::EquipmentItem;

using Slot = std::optional<EquipmentItem>;

// The enumerator's value is the position in the array, so the enum and the layout of the equipment
// have to stay in step. The reference returned points into the equipment passed in.
const Slot& slot(const vosk_game_common::Equipment& equipment, EquipmentIndex index) {
    return equipment.equipped_items[static_cast<std::size_t>(index)];
}
const Slot& part(const vosk_game_common::Equipment& equipment, VehiclePartIndex index) {
    return equipment.equipped_vehicle[static_cast<std::size_t>(index)];
}
// An empty slot and an item whose life has run out both count as not intact, so callers may
// dereference the item after a true result.
bool intact(const Slot& item) noexcept {
    return item && item->life > 0;
}
// The member pointer selects the column, so one lookup serves attack, hit, defence and resistance.
// A grade without a row adds 0.
std::int32_t grade_value(const vosk_data::ItemDatabase& items, const EquipmentItem& item,
                         std::int32_t vosk_data::ItemGradeData::*field) {
    const auto* grade = items.get_item_grade(item.grade);
    return grade ? grade->*field : 0;
}

// The vehicle-part table columns the formulas read: move speed (33), attack range (35), attack
// power (36) and attack speed (37).
std::int32_t vehicle_move_speed(const vosk_data::VehicleItemData& row) {
    return as_i32(row.value_33);
}
std::int32_t vehicle_attack_range(const vosk_data::VehicleItemData& row) {
    return row.value_35;
}
std::int32_t vehicle_attack_power(const vosk_data::VehicleItemData& row) {
    return row.value_36;
}
std::int32_t vehicle_attack_speed(const vosk_data::VehicleItemData& row) {
    return row.value_37;
}

// Does not look at the item's life, so a broken item still gives its added abilities, though its
// own defence and resistance are left out elsewhere. The open parameter type lets one function
// serve both the worn items and the vehicle parts.
EquipmentAbilityValue totals(const vosk_data::ItemDatabase& items, const auto& slots) {
    EquipmentAbilityValue result;
    for (const auto& item : slots) {
        if (!item) {
            continue;
        }
        // The gem counts only on an appraised item or one with a socket; the item's own abilities
        // below count in either case.
        if (item->is_appraised || item->has_socket) {
            if (const auto* gem = items.get_gem_item(item->gem)) {
                for (const auto& [type, value] : gem->gem_add_ability) {
                    result.add_ability_value(type, value);
                }
            }
        }
        if (const auto* base = items.get_base_item(item->item)) {
            for (const auto& [type, value] : base->add_ability) {
                result.add_ability_value(type, value);
            }
        }
    }
    return result;
}

// k1 and k2 shape the health base, k3 and f1 the mana base. For job 111 at level 10 that is (10 +
// 7) * 12 = 204 health and (10 + 3) * 4 = 52 mana, before stats and equipment.
struct JobConstants {
    std::int32_t k1;
    std::int32_t k2;
    std::int32_t k3;
    float f1;
};

JobConstants job_constants(std::uint16_t job) noexcept {
    switch (job) {
    case 111:
        return {7, 12, 3, 4.0f};
    case 121:
        return {-3, 14, 0, 4.5f};
    case 122:
        return {2, 13, -6, 5.0f};
    case 211:
        return {11, 10, 0, 6.0f};
    case 221:
        return {11, 10, -7, 7.0f};
    case 222:
        return {5, 11, -4, 6.5f};
    case 311:
        return {10, 11, 4, 4.0f};
    case 321:
        return {2, 13, 4, 4.0f};
    case 322:
        return {11, 11, 0, 4.5f};
    case 411:
        return {12, 10, 3, 4.0f};
    case 421:
        return {13, 10, 3, 4.0f};
    case 422:
        return {6, 11, 0, 4.5f};
    default:
        return {12, 8, 4, 3.0f};
    }
}

// These jobs also have rows in job_constants, but 111, 211, 311 and 411 have a row and no bonus. A
// new job has to be considered in both places.
bool has_job_bonus(std::uint16_t job) noexcept {
    switch (job) {
    case 121:
    case 122:
    case 221:
    case 222:
    case 321:
    case 322:
    case 421:
    case 422:
        return true;
    default:
        return false;
    }
}

using P = PassiveSkillAbilityValues;

// A null result means that no passive speed applies to the class. It must go through
// field_or_zero, since using a null member pointer is undefined.
PassiveField passive_attack_speed_field(ItemClass weapon_class) noexcept {
    switch (weapon_class) {
    case ItemClass::Class231:
        return &P::attack_speed_bow;
    case ItemClass::Class232:
    case ItemClass::Class233:
        return &P::attack_speed_gun;
    case ItemClass::Class251:
    case ItemClass::Class252:
        return &P::attack_speed_pair;
    default:
        return nullptr;
    }
}

std::int32_t field_or_zero(const P& record, PassiveField field) noexcept {
    return field ? record.*field : 0;
}

// T((PV.f + PR.f × E / 100) + E): a passive value plus a rate on the equipment total E.
std::int32_t with_equipment_rate(const P& values, const P& rates, PassiveField field, std::int32_t equipment) {
    const float e = f32(equipment);
    return to_i32((f32(values.*field) + f32(rates.*field) * e / 100.0f) + e);
}

// R over base B with passive field f.
std::int32_t with_passive(float base, const P& values, const P& rates, PassiveField field) {
    return to_i32(((f32(rates.*field) / 100.0f) * base + f32(values.*field)) + base);
}

// Passive values and rates from the first passive page.
std::pair<P, P> passive_values_and_rates(const vosk_data::SkillDatabase& skills,
                                         const vosk_game_common::SkillList& skill_list) {
    P pv;
    P pr;
    for (const auto& page : skill_list.pages) {
        if (page.page_type != 2) {
            continue;
        }
        for (const auto& id : page.skills) {
            const auto skill_id = id.get();
            // Empty skill slots and ids without a skill row both end as null and are skipped.
            const auto* skill = skill_id ? skills.get_skill(*skill_id) : nullptr;
            if (!skill) {
                continue;
            }
            for (const auto& entry : skill->add_ability) {
                if (!entry) {
                    continue;
                }
                // An entry counts as a rate or as a value, not both: when the rate is not 0, its
                // value is ignored.
                if (entry->rate != 0) {
                    pr.add_ability(entry->ability_type, entry->rate);
                } else {
                    pv.add_ability(entry->ability_type, entry->value);
                }
            }
        }
        // Stops after the first page of type 2, even if that page was empty; later ones of this
        // type add nothing.
        break;
    }
    return {pv, pr};
}

// What the phases of the calculation share: the item rows, the equipment, its totals (e) and the
// vehicle's (v), the passive values (pv) and rates (pr), the stat totals and the job's constants.
struct Inputs {
    // The first three members are references, so an Inputs must not outlive the arguments of
    // calculate.
    const vosk_data::ItemDatabase& items;
    const vosk_game_common::Equipment& equipment;
    const vosk_game_common::BasicStats& bs;
    // Worn items and vehicle parts are totalled apart, so a part's abilities do not leak into the
    // values on foot.
    EquipmentAbilityValue e;
    EquipmentAbilityValue v;
    P pv;
    P pr;
    std::int32_t lv = 0;
    std::int32_t str = 0;
    std::int32_t dex = 0;
    std::int32_t int_ = 0;
    std::int32_t con = 0;
    std::int32_t cha = 0;
    std::int32_t sen = 0;
    JobConstants k{};
    std::int32_t bonus_health = 0;
    std::int32_t bonus_defence = 0;
    std::int32_t bonus_resistance = 0;
    std::int32_t bonus_attack = 0;
};

// Reads e, pv and pr, which have to be filled first, and must itself run before the phases that
// read the stats.
void set_stat_totals(Inputs& in) {
    const auto total = [&](std::int32_t basic, AbilityType type, std::int32_t P::*field) {
        // For stats the rate record is added as a plain amount, not as a percentage: basic 20,
        // equipment 5, value 3 and rate 2 give 30.
        return add(add(add(basic, in.e.get(type)), in.pv.*field), in.pr.*field);
    };
    in.str = total(in.bs.strength, AbilityType::Strength, &P::strength);
    in.dex = total(in.bs.dexterity, AbilityType::Dexterity, &P::dexterity);
    in.int_ = total(in.bs.intelligence, AbilityType::Intelligence, &P::intelligence);
    in.con = total(in.bs.concentration, AbilityType::Concentration, &P::concentration);
    in.cha = total(in.bs.charm, AbilityType::Charm, &P::charm);
    in.sen = total(in.bs.sense, AbilityType::Sense, &P::sense);
}

// The four bonuses are flat amounts, added later outside the passive percentages so that no rate
// scales them.
void set_job(Inputs& in, std::uint16_t job) {
    const bool bonus = has_job_bonus(job);
    in.bonus_health = bonus ? 300 : 0;
    in.bonus_defence = bonus ? 25 : 0;
    in.bonus_resistance = bonus ? 20 : 0;
    in.bonus_attack = bonus ? 30 : 0;
    in.k = job_constants(job);
}

// The quality of the loaded ammunition of a kind, 0 without.
float ammo_quality(const Inputs& in, vosk_data::AmmoIndex index) {
    const auto& item = in.equipment.equipped_ammo[static_cast<std::size_t>(index)];
    const auto* row = item ? in.items.get_material_item(item->item.item_number) : nullptr;
    return row ? static_cast<float>(row->item_data.quality) : 0.0f;
}

struct AttackPowerBase {
    float value;
    PassiveField field;
};

// The attack power base and its passive field, by the class of the usable weapon (with attack
// power `wap`), bare-handed without one.
AttackPowerBase attack_power_base(const Inputs& in, const vosk_data::WeaponItemData* usable, std::int32_t wap) {
    const float lvf = f32(in.lv);
    const float strf = f32(in.str);
    const float dexf = f32(in.dex);
    const float intf = f32(in.int_);
    const float conf = f32(in.con);
    const float senf = f32(in.sen);
    const float wapf = f32(wap);
    // Class0 stands in for no usable weapon and falls to the default case, as does any class not
    // listed.
    const ItemClass class_ = usable ? usable->item_data.class_ : ItemClass::Class0;
    switch (class_) {
    case ItemClass::Class211:
    case ItemClass::Class212:
    case ItemClass::Class221:
    case ItemClass::Class222:
    case ItemClass::Class223: {
        const bool one_handed = class_ == ItemClass::Class211 || class_ == ItemClass::Class212;
        // The first factor scales the weapon and reaches 1 at strength 20. There a weapon of 100
        // at level 10 gives 100 + 2 + 15 = 117.
        return {wapf * ((strf * 0.05f + 29.0f) / 30.0f) + (lvf * 0.2f + strf * 0.75f),
                one_handed ? &P::attack_power_one_handed : &P::attack_power_two_handed};
    }
    case ItemClass::Class231:
    case ItemClass::Class271: {
        // The quality counts twice: half of it is scaled together with the weapon and the whole is
        // added outside. Quality 10 thus brings 5 inside and 10 outside.
        const float a = ammo_quality(in, vosk_data::AmmoIndex::Arrow);
        return {((senf * 0.03f + dexf * 0.04f + 29.0f) / 30.0f) * (wapf + a * 0.5f + 8.0f) +
                    (lvf * 0.2f + (strf * 0.2f + dexf * 0.62f) + a),
                class_ == ItemClass::Class231 ? &P::attack_power_bow : &P::attack_power_auto_bow};
    }
    case ItemClass::Class232:
    case ItemClass::Class253: {
        const float a = ammo_quality(in, vosk_data::AmmoIndex::Bullet);
        return {((senf * 0.05f + conf * 0.03f + 29.0f) / 30.0f) * (wapf + a * 0.6f + 8.0f) +
                    (lvf * 0.2f + (conf * 0.5f + dexf * 0.4f) + a),
                &P::attack_power_gun};
    }
    case ItemClass::Class233: {
        // Here the full quality goes into the scaled part, where arrows give 0.5 and bullets 0.6
        // of theirs.
        const float a = ammo_quality(in, vosk_data::AmmoIndex::Throw);
        return {((senf * 0.05f + conf * 0.04f + 29.0f) / 30.0f) * (wapf + a + 12.0f) +
                    (lvf * 0.2f + (conf * 0.5f + strf * 0.52f) + a),
                &P::attack_power_gun};
    }
    case ItemClass::Class241:
        return {wapf * ((intf * 0.05f + 29.0f) / 30.0f) + (lvf * 0.2f + (intf * 0.4f + strf * 0.4f)),
                &P::attack_power_staff_wand};
    case ItemClass::Class242:
        return {wapf * ((senf * 0.1f + 26.0f) / 27.0f) + (lvf * 0.2f + intf * 0.6f), &P::attack_power_staff_wand};
    case ItemClass::Class251:
        return {wapf * ((dexf * 0.05f + 20.0f) / 21.0f) + (lvf * 0.2f + (dexf * 0.55f + strf * 0.42f)),
                &P::attack_power_katar_pair};
    case ItemClass::Class252:
        return {wapf * ((dexf * 0.05f + 25.0f) / 26.0f) + (lvf * 0.2f + (dexf * 0.45f + strf * 0.63f)),
                &P::attack_power_katar_pair};
    default:
        // Does not use wap, so a weapon of an unlisted class adds no attack power of its own here.
        return {lvf * 0.2f + (dexf * 0.3f + strf * 0.5f), &P::attack_power_unarmed};
    }
}

// Attack power, speed, range and damage type, hit and critical.
void set_attack(const Inputs& in, vosk_game_common::AbilityValues& out) {
    const auto& items = in.items;
    const auto& e = in.e;
    const auto& pv = in.pv;
    const auto& pr = in.pr;
    // Weapon row: attack speed, range and damage type, whatever the weapon's life.
    const Slot& weapon = slot(in.equipment, EquipmentIndex::Weapon);
    // An empty slot reads row 0. Speed 300 and range 190 apply only when the lookup finds no row.
    const auto* w = items.get_weapon_item(weapon ? weapon->item.item_number : 0);
    const float asb = w ? base_attack_speed(w->attack_speed) : 300.0f;
    const PassiveField speed_field = w ? passive_attack_speed_field(w->item_data.class_) : nullptr;
    out.attack_damage_type =
        w && w->flag_37 ? vosk_game_common::DamageType::Magic : vosk_game_common::DamageType::Physical;
    out.attack_range = w ? add(w->attack_range, 120) : 190;

    // Usable weapon and attack power base.
    const auto* usable = intact(weapon) ? items.get_weapon_item(weapon->item.item_number) : nullptr;
    const std::int32_t wap =
        usable ? add(grade_value(items, *weapon, &vosk_data::ItemGradeData::attack), usable->attack_power) : 0;
    const AttackPowerBase apb = attack_power_base(in, usable, wap);

    // Hit base.
    const float hb = usable
                         ? static_cast<float>(weapon->durability) * 0.8f +
                               ((static_cast<float>(usable->item_data.quality) * 0.6f + (f32(in.con) + 10.0f) * 0.8f) +
                                f32(grade_value(items, *weapon, &vosk_data::ItemGradeData::hit)))
                         : (f32(in.con) + 10.0f) * 0.5f + 15.0f;

    // The job bonus is added after the passives, so their rate does not raise it.
    out.attack_power =
        add(with_passive(apb.value + f32(e.get(AbilityType::Attack)), pv, pr, apb.field), in.bonus_attack);
    const float ascale = f32(field_or_zero(pr, speed_field)) / 100.0f;
    // Holds the passive share alone, while attack_speed below adds the base and the equipment to
    // it. With a base of 100, value 5, rate 25 and equipment 10 the two are 30 and 140.
    out.passive_attack_speed = to_i32(f32(field_or_zero(pv, speed_field)) + ascale * asb);
    out.attack_speed =
        to_i32(f32(e.get(AbilityType::AttackSpeed)) + ((f32(field_or_zero(pv, speed_field)) + ascale * asb) + asb));
    // Without a usable weapon and with concentration 10 the base is 20 * 0.5 + 15 = 25, to which
    // the equipment and passives add.
    out.hit = with_passive(hb + f32(e.get(AbilityType::Hit)), pv, pr, &P::hit);
    out.critical = with_passive((f32(in.sen) + (f32(in.con) + 20.0f) * 0.2f) + f32(e.get(AbilityType::Critical)), pv,
                                pr, &P::critical);
}

// A character's defence, counting the grade bonuses of its vehicle parts when asked.
std::int32_t defence_value(const Inputs& in, bool count_vehicle) {
    const auto& items = in.items;
    std::int32_t sum = 0;
    for (const Slot& item : in.equipment.equipped_items) {
        if (!intact(item)) {
            continue;
        }
        const auto* base = items.get_base_item(item->item);
        // An item without defence of its own gets no grade bonus either.
        if (base && base->defence != 0) {
            sum = add(sum, add(as_i32(base->defence), grade_value(items, *item, &vosk_data::ItemGradeData::defence)));
        }
    }
    if (count_vehicle) {
        for (const Slot& item : in.equipment.equipped_vehicle) {
            // Parts add only their grade bonus here, never a defence of their own.
            if (intact(item)) {
                sum = add(sum, grade_value(items, *item, &vosk_data::ItemGradeData::defence));
            }
        }
    }
    // Example: level 5, strength 15, items worth 50 and equipment defence 9 give 9 + 14 + 7 + 50 =
    // 80.
    const float db =
        f32(in.e.get(AbilityType::Defence)) + ((f32(in.lv) + 15.0f) * 0.7f + ((f32(in.str) + 5.0f) * 0.35f + f32(sum)));
    std::int32_t d = to_i32(((f32(in.pr.defence) / 100.0f) * db + f32(in.pv.defence)) + db);
    const Slot& sub_weapon = slot(in.equipment, EquipmentIndex::SubWeapon);
    // Tests only that the slot is filled, so a shield without life still brings the shield
    // passives, though its own defence was left out above. They work on the finished value: 100
    // with rate 25 and value 5 becomes 130.
    if (sub_weapon) {
        const auto* base = items.get_base_item(sub_weapon->item);
        if (base && base->class_ == ItemClass::Class261) {
            d = add(d, to_i32(f32(d) * (f32(in.pr.shield_defence) / 100.0f) + f32(in.pv.shield_defence)));
        }
    }
    return d;
}

// Defence, resistance and avoid, from the intact equipment.
void set_defence(const Inputs& in, vosk_game_common::AbilityValues& out) {
    std::int32_t res_items = 0;
    std::int32_t grade_sum = 0;
    std::int32_t dur_sum = 0;
    for (std::size_t i = 0; i < in.equipment.equipped_items.size(); ++i) {
        const Slot& item = in.equipment.equipped_items[i];
        if (!intact(item)) {
            continue;
        }
        if (const auto* base = in.items.get_base_item(item->item)) {
            if (base->resistance != 0) {
                res_items = add(res_items, add(as_i32(base->resistance),
                                               grade_value(in.items, *item, &vosk_data::ItemGradeData::resistance)));
            }
            // Adds the grade number itself, not a bonus from the grade table, and only for items
            // with defence.
            if (base->defence != 0) {
                grade_sum = add(grade_sum, item->grade);
            }
        }
        // The position in the array is read back as the slot. Only the listed slots add
        // durability, so a weapon's does not raise avoid.
        switch (static_cast<EquipmentIndex>(i)) {
        case EquipmentIndex::Head:
        case EquipmentIndex::Body:
        case EquipmentIndex::Back:
        case EquipmentIndex::Hands:
        case EquipmentIndex::Feet:
        case EquipmentIndex::SubWeapon:
            dur_sum = add(dur_sum, item->durability);
            break;
        default:
            break;
        }
    }
    out.defence = add(defence_value(in, false), in.bonus_defence);
    // Example: items worth 20, intelligence 15, level 5 and equipment resistance 2 give 2 + 20 +
    // 12 + 16 = 50.
    const float rb = f32(in.e.get(AbilityType::Resistance)) +
                     ((f32(res_items) + (f32(in.int_) + 5.0f) * 0.6f) + (f32(in.lv) + 15.0f) * 0.8f);
    out.resistance = add(with_passive(rb, in.pv, in.pr, &P::resistance), in.bonus_resistance);
    // Example: dexterity 100 and level 10 give 203 * 0.4 = 81.2; durability 300 adds 90 and grades
    // of 12 in all add 12, so the result is 183 without equipment avoid or passives.
    out.avoid = with_passive(
        (f32(grade_sum) + ((f32(in.dex) * 1.9f + f32(in.lv) * 0.3f + 10.0f) * 0.4f + f32(dur_sum) * 0.3f)) +
            f32(in.e.get(AbilityType::Avoid)),
        in.pv, in.pr, &P::avoid);
}

// Walk and run speed: the feet's row (row 0 when broken or unknown) and an intact back item.
void set_movement(const Inputs& in, vosk_game_common::AbilityValues& out) {
    const Slot& feet = slot(in.equipment, EquipmentIndex::Feet);
    const auto* feet_row = intact(feet) ? in.items.get_feet_item(feet->item.item_number) : nullptr;
    if (!feet_row) {
        // Row 0 serves as bare feet. Should it be absent as well, the speed below starts from 0
        // instead of failing.
        feet_row = in.items.get_feet_item(0);
    }
    std::int32_t wb = add(feet_row ? as_i32(feet_row->move_speed) : 0, 20);
    const Slot& back = slot(in.equipment, EquipmentIndex::Back);
    if (intact(back)) {
        if (const auto* back_row = in.items.get_back_item(back->item.item_number)) {
            wb = add(wb, as_i32(back_row->move_speed));
        }
    }
    out.walk_speed = 200.0f;
    // Dexterity 100 with item speeds of 60 in all gives 600 * 80 / 100 = 480, before the
    // equipment's Speed and the passives.
    const float rsb = (f32(in.dex) + 500.0f) * f32(wb) / 100.0f + f32(in.e.get(AbilityType::Speed));
    out.run_speed = ((f32(in.pr.move_speed) / 100.0f) * rsb + f32(in.pv.move_speed)) + rsb;
}

// The values while driving: engine and legs give the speed, the arms the attack.
void set_vehicle(const Inputs& in, vosk_game_common::AbilityValues& out) {
    const auto& v = in.v;
    const auto& pv = in.pv;
    const auto& pr = in.pr;
    const float lvf = f32(in.lv);
    float vms = 200.0f;
    const Slot& engine = part(in.equipment, VehiclePartIndex::Engine);
    const Slot& leg = part(in.equipment, VehiclePartIndex::Leg);
    // Both parts have to be intact, else the speed base stays 200. Speeds of 60 and 50 give 300;
    // an intact part without a row counts as 0 and makes the product 0.
    if (intact(engine) && intact(leg)) {
        const auto* engine_row = in.items.get_vehicle_item(engine->item.item_number);
        const auto* leg_row = in.items.get_vehicle_item(leg->item.item_number);
        // Single precision throughout, the product included: rows of large speeds do not wrap.
        vms = f32(engine_row ? vehicle_move_speed(*engine_row) : 0) * f32(leg_row ? vehicle_move_speed(*leg_row) : 0) /
              10.0f;
    }
    const Slot& arms = part(in.equipment, VehiclePartIndex::Arms);
    const auto* arms_row = arms ? in.items.get_vehicle_item(arms->item.item_number) : nullptr;
    // The row is tested first: it is set only when the slot is filled, which makes reading the
    // life valid. The range below needs just the row, so broken arms keep their reach but lose
    // power, speed and hit.
    const bool arms_usable = arms_row && arms->life > 0;
    const std::int32_t arms_ap = arms_usable ? vehicle_attack_power(*arms_row) : 0;
    out.vehicle_attack_range = arms_row ? add(vehicle_attack_range(*arms_row), 120) : 120;
    const float vasb = arms_usable ? base_attack_speed(vehicle_attack_speed(*arms_row)) : 300.0f;
    const float vhb = arms_usable ? static_cast<float>(arms_row->item_data.value_15) * 1.2f +
                                        (lvf * 0.5f + (f32(in.bs.concentration) + 10.0f) * 0.8f)
                                  : 0.0f;

    out.vehicle_move_speed = vms + f32(v.get(AbilityType::Speed));
    // Move speed, attack power and attack speed take no passives here, while hit, critical and
    // avoid use the same passive fields as on foot.
    out.vehicle_attack_power =
        add(to_i32(f32(v.get(AbilityType::Attack)) + ((lvf * 3.0f + f32(in.bs.concentration)) + f32(arms_ap))),
            in.bonus_attack);
    out.vehicle_attack_speed = to_i32(f32(v.get(AbilityType::AttackSpeed)) + vasb);
    out.vehicle_hit = with_passive(vhb + f32(v.get(AbilityType::Hit)), pv, pr, &P::hit);
    out.vehicle_defence = add(defence_value(in, true), in.bonus_defence);
    out.vehicle_critical =
        with_passive((f32(in.bs.sense) * 0.8f + lvf * 0.3f) + f32(v.get(AbilityType::Critical)), pv, pr, &P::critical);
    out.vehicle_avoid = with_passive(
        ((f32(in.bs.dexterity) + 10.0f) * 0.8f + lvf * 0.5f) + f32(v.get(AbilityType::Avoid)), pv, pr, &P::avoid);
}

// Maximum health and mana, and their recovery from equipment.
void set_health_and_mana(const Inputs& in, vosk_game_common::AbilityValues& out) {
    const auto& e = in.e;
    const auto& pv = in.pv;
    const auto& pr = in.pr;
    const auto& k = in.k;
    // Example: job 111 at level 10 with strength 20 and 6 from equipment gives 204 + 40 + 6 = 250.
    // Rate 10 and value 15 then raise the maximum to 25 + 15 + 250 = 290.
    const std::int32_t hpb = add(add(mul(add(in.lv, k.k1), k.k2), mul(in.str, 2)), e.get(AbilityType::MaxHealth));
    out.max_health =
        add(add(add(to_i32(f32(hpb) * (f32(pr.max_health) / 100.0f)), pv.max_health), in.bonus_health), hpb);
    // k3 can outweigh a low level: job 221 at level 1 starts from -6 * 7 = -42, and intelligence
    // 15 brings it to 18.
    const std::int32_t mpb =
        add(add(to_i32(f32(add(in.lv, k.k3)) * k.f1), mul(in.int_, 4)), e.get(AbilityType::MaxMana));
    out.max_mana = add(add(to_i32(f32(mpb) * (f32(pr.max_mana) / 100.0f)), pv.max_mana), mpb);
    // The equipment total only serves as the base of the rate and is not itself part of the
    // result: 40 with rate 25 and value 3 gives 13.
    out.additional_health_recovery =
        add(to_i32(f32(e.get(AbilityType::RecoverHealth)) * (f32(pr.recover_health) / 100.0f)), pv.recover_health);
    out.additional_mana_recovery =
        add(to_i32(f32(e.get(AbilityType::RecoverMana)) * (f32(pr.recover_mana) / 100.0f)), pv.recover_mana);
}

// Carrying weight (a back item of class 162 adds the passive weight bonus) and the trade rates.
void set_weight_and_rates(const Inputs& in, vosk_game_common::AbilityValues& out) {
    const auto& e = in.e;
    const auto& pv = in.pv;
    const auto& pr = in.pr;
    // Level 10 and strength 20 give 1100 + 50 + 120 = 1270 before the equipment's Weight.
    out.max_weight = add(add(add(1100, mul(in.lv, 5)), mul(in.str, 6)), e.get(AbilityType::Weight));
    const Slot& back = slot(in.equipment, EquipmentIndex::Back);
    if (intact(back)) {
        const auto* base = in.items.get_base_item(back->item);
        if (base && base->class_ == ItemClass::Class162) {
            // The rate applies to the weight just computed, so this has to stay after the line
            // that sets it.
            out.max_weight =
                add(out.max_weight, to_i32(f32(pr.weight) * f32(out.max_weight) / 100.0f + f32(pv.weight)));
        }
    }
    out.save_mana = with_equipment_rate(pv, pr, &P::save_mana, e.get(AbilityType::SaveMana));
    out.drop_rate = with_equipment_rate(pv, pr, &P::drop_rate, e.get(AbilityType::DropRate));
    // The trade rates are the flat passive values alone; neither equipment nor passive rates
    // count.
    out.npc_store_buy_rate = pv.buy_skill;
    out.npc_store_sell_rate = pv.sell_skill;
}

} // namespace

// Collects the shared inputs first and then lets each phase fill its own fields of the result. The
// phases only read Inputs, so their order among themselves is free, but all need the level, stat
// totals and job set before.
vosk_game_common::AbilityValues
AbilityValuesData::calculate(const vosk_game_common::CharacterInfo& character_info,
                             const vosk_game_common::Level& level, const vosk_game_common::Equipment& equipment,
                             const vosk_game_common::BasicStats& bs, const vosk_game_common::SkillList& skill_list,
                             const vosk_game_common::StatusEffects& status_effects) const {
    const auto& items = *item_database;
    auto [pv, pr] = passive_values_and_rates(*skill_database, skill_list);
    // The initialisers follow the declaration order of Inputs. The two totals have the same type,
    // as do pv and pr, so swapping either pair would compile and mix up the values.
    Inputs in{items, equipment, bs, totals(items, equipment.equipped_items), totals(items, equipment.equipped_vehicle),
              pv,    pr};
    in.lv = static_cast<std::int32_t>(level.level);
    set_stat_totals(in);
    set_job(in, character_info.job);

    vosk_game_common::AbilityValues out;
    set_attack(in, out);
    set_defence(in, out);
    set_movement(in, out);
    set_vehicle(in, out);
    set_health_and_mana(in, out);
    set_weight_and_rates(in, out);

    // The values on foot and in the vehicle are both filled in, and this flag makes the attack
    // formulas choose between them. Whoever handles driving has to set it afterwards.
    out.is_driving = false;
    out.damage_category = vosk_game_common::DamageCategory::Character;
    out.level = in.lv;
    out.strength = in.str;
    out.dexterity = in.dex;
    out.intelligence = in.int_;
    out.concentration = in.con;
    out.charm = in.cha;
    out.sense = in.sen;
    out.max_damage_sources = 0;
    // Status effects stay apart from the base values, and the attack formulas add them when
    // reading. Adding them into the fields above as well would count them twice.
    out.adjust = vosk_game_common::ability_values_adjust(status_effects);
    return out;
}

} // namespace vosk_game_zarn
