/*
 * Turns one item into the rows of its tooltip. `ui_add_item_tooltip` looks up the base data,
 * bundles it with the item's own values and grade bonuses into one context, and hands that to
 * small helpers that append to the same `TooltipUi`, so the order of calls is the order on screen.
 * The rows of the item's kind follow the heading and may end the tooltip; bonuses, socket and
 * requirements come next for equipment other than vehicles, and the description closes it. A
 * missing table row drops what would be computed from it, while missing texts come out empty.
 */
#include "src/ui/tooltips/item_tooltip.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <variant>

#include <fmt/format.h>

#include "vosk-core/src/numeric.hpp"
#include "vosk-data/src/item_database.hpp"

namespace vosk_client {

namespace {

using vosk_data::AbilityType;
using vosk_data::BaseItemData;
using vosk_data::ItemClass;
using vosk_data::ItemType;
using vosk_game_common::EquipmentItem;
namespace colour = tooltip_colour;

// What the tooltip reads of an item: an equipment item's own values, zeros for a stack.
struct Values {
    // 0 means nothing to show, 1 to 300 the number of a hidden option, above 300 a gem in the
    // socket; both kinds are looked up in the gem table.
    std::uint16_t gem = 0;
    std::uint8_t durability = 0;
    // Tenths of a percent, as the life row prints it.
    std::uint16_t life = 0;
    std::uint8_t grade = 0;
    bool is_appraised = false;
};

// Mostly references into the caller's arguments and the item database, so a context must not
// outlive the `ui_add_item_tooltip` call that builds it. It is filled by position there: a new or
// moved field has to change in both places.
struct ItemTooltipContext {
    TooltipUi& ui;
    const GameData& data;
    const vosk_data::ItemDatabase& items;
    const vosk_data::ClientStrings& texts;
    const PlayerTooltipRow* player;
    const BaseItemData& base;
    Values values;
    vosk_data::ItemGradeData grade; // zero bonuses without a grade row
};

bool rarity_coloured(ItemType type) {
    return type == ItemType::Head || type == ItemType::Body || type == ItemType::Hands || type == ItemType::Feet ||
           type == ItemType::Weapon || type == ItemType::SubWeapon;
}

// Rarity counts only for the types above: on a weapon 5 gives cyan, 21 pink, and 0 or 22 yellow,
// while a back item of rarity 21 stays yellow.
engine::Color32 name_colour(ItemType type, std::uint32_t rarity) {
    if (!rarity_coloured(type)) {
        return colour::yellow;
    }
    if (rarity >= 1 && rarity <= 20) {
        return colour::cyan;
    }
    return rarity == 21 ? colour::pink : colour::yellow;
}

// The value brings its own minus sign and gets no plus, so -5 reads "[name -5]". Only `SaveMana`
// is shown as a percentage.
std::string gem_ability_text(const ItemTooltipContext& c, AbilityType type, std::int32_t value) {
    return fmt::format("[{} {}{}]", tooltip_ability_name(c.data, type), value,
                       type == AbilityType::SaveMana ? "%" : "");
}

// The class row: the item's class, then the pair that depends on the kind.
void add_class_row(const ItemTooltipContext& c, std::string_view key, std::string value) {
    // Both pairs go on this one row. Without a string database the class pair is still added, with
    // an empty value.
    TooltipRow& row = c.ui.row();
    add_label_key_value(row, c.texts.text_106,
                        std::string(c.data.string_database ? c.data.string_database->get_item_class(c.base.class_)
                                                           : std::string_view()));
    add_label_key_value(row, key, std::move(value));
}

void add_quality_class_row(const ItemTooltipContext& c) {
    add_class_row(c, c.texts.text_125, fmt::format("{}", c.base.quality));
}

// Avoid is 0.3 per point of durability plus the grade bonus: durability 50 with a grade bonus of 7
// gives 15 + 7 = 22.
void add_avoid_class_row(const ItemTooltipContext& c) {
    const float avoid = static_cast<float>(c.values.durability) * 0.3f + static_cast<float>(c.grade.avoid);
    add_class_row(c, tooltip_ability_name(c.data, AbilityType::Avoid),
                  fmt::format("{}", vosk_core::saturating_cast<std::int32_t>(avoid)));
}

// Hit is 0.8 per point of durability, 0.6 per point of quality, plus the grade bonus: durability
// 50, quality 50 and a bonus of 5 give 40 + 30 + 5 = 75.
void add_hit_class_row(const ItemTooltipContext& c) {
    const float hit = static_cast<float>(c.values.durability) * 0.8f + static_cast<float>(c.base.quality) * 0.6f +
                      static_cast<float>(c.grade.hit);
    add_class_row(c, tooltip_ability_name(c.data, AbilityType::Hit),
                  fmt::format("{}", vosk_core::saturating_cast<std::int32_t>(hit)));
}

void add_equipment_item_life_durability(const ItemTooltipContext& c) {
    TooltipRow& row = c.ui.row();
    // Rounds up, so an item with any life left never reads 0%: life 1 shows 1%, 991 shows 100%,
    // and only 0 shows 0%.
    add_label_key_value(row, c.texts.text_433, fmt::format("{:>3}%", (c.values.life + 9) / 10));
    add_label_key_value(row, c.texts.text_434, fmt::format("{:>3}", c.values.durability));
}

void add_item_defence(const ItemTooltipContext& c) {
    TooltipRow& row = c.ui.row();
    // The first operand is widened before the addition, so the sum is formed in 64 bits and a
    // large base plus bonus cannot overflow.
    add_label_key_value(row, tooltip_ability_name(c.data, AbilityType::Defence),
                        fmt::format("{}", std::int64_t{c.base.defence} + c.grade.defence));
    add_label_key_value(row, tooltip_ability_name(c.data, AbilityType::Resistance),
                        fmt::format("{}", std::int64_t{c.base.resistance} + c.grade.resistance));
}

// A null pointer stands for an item without a row in its type's table; no speed label is added
// then.
void add_move_speed(const ItemTooltipContext& c, const std::uint32_t* move_speed) {
    if (move_speed != nullptr) {
        c.ui.label(fmt::format("[{} {}]", c.texts.text_171, *move_speed), colour::bonus_blue);
    }
}

// Speed is shown as its distance from 12, with the lower number getting the plus: 12 gives
// `text_435` alone, 9 gives `text_436` with "+3", 15 gives `text_437` with "-3".
std::string attack_speed_text(const ItemTooltipContext& c, std::int32_t speed) {
    if (speed == 12) {
        return std::string(c.texts.text_435);
    }
    if (speed < 12) {
        return fmt::format("{} +{}", c.texts.text_436, std::int64_t{12} - speed);
    }
    return fmt::format("{} -{}", c.texts.text_437, std::int64_t{speed} - 12);
}

void add_weapon_rows(const ItemTooltipContext& c) {
    // These two rows need only the base data and the item's own values, so they come before the
    // weapon table lookup and appear even when it finds nothing.
    add_hit_class_row(c);
    add_equipment_item_life_durability(c);
    const vosk_data::WeaponItemData* weapon = c.items.get_weapon_item(c.base.id.item_number);
    if (weapon == nullptr) {
        return; // no table row: nothing to compute the attack from
    }
    TooltipRow& attack = c.ui.row();
    add_label_key_value(attack, tooltip_ability_name(c.data, AbilityType::Attack),
                        fmt::format("{}", std::int64_t{weapon->attack_power} + c.grade.attack));
    add_label_key_value(attack, tooltip_ability_name(c.data, AbilityType::AttackSpeed),
                        attack_speed_text(c, weapon->attack_speed));
    // Whole-number division drops the remainder: a range of 250 reads "2m", and anything from 0 to
    // 99 reads "0m".
    add_label_key_value(c.ui, c.texts.text_110, fmt::format("{}m", weapon->attack_range / 100));
}

void add_consumable_ability(const ItemTooltipContext& c) {
    const ItemClass k = c.base.class_;
    // Consumables of these four classes show no ability label, even when their table row has one.
    if (k == ItemClass::Class313 || k == ItemClass::Class314 || k == ItemClass::Class315 || k == ItemClass::Class317) {
        return;
    }
    const vosk_data::ConsumableItemData* consumable = c.items.get_consumable_item(c.base.id.item_number);
    if (consumable != nullptr && consumable->add_ability) {
        const auto [type, value] = *consumable->add_ability;
        c.ui.label(fmt::format("[{} {}]", vosk_data::enum_name(type), value), colour::bonus_blue);
    }
}

void add_gem_abilities(const ItemTooltipContext& c) {
    if (const vosk_data::GemItemData* gem = c.items.get_gem_item(c.base.id.item_number)) {
        for (const auto& [type, value] : gem->gem_add_ability) {
            c.ui.label(gem_ability_text(c, type, value), colour::bonus_blue);
        }
    }
}

// The rows that depend on the item's kind. False for a quest item, whose tooltip ends here.
bool add_kind_rows(const ItemTooltipContext& c) {
    const std::size_t number = c.base.id.item_number;
    // There is no default case: a type not listed would get no kind rows and still return true, so
    // the rest of its tooltip would follow.
    switch (c.base.id.item_type) {
    case ItemType::Face:
        add_quality_class_row(c);
        add_equipment_item_life_durability(c);
        add_item_defence(c);
        break;
    case ItemType::Head:
    case ItemType::Body:
    case ItemType::Hands:
    case ItemType::Feet:
    case ItemType::Back:
        add_avoid_class_row(c);
        add_equipment_item_life_durability(c);
        add_item_defence(c);
        // Feet and back items keep their move speed in separate tables, so each looks up its own;
        // the address is taken only when the row exists.
        if (c.base.id.item_type == ItemType::Feet) {
            const auto* feet = c.items.get_feet_item(number);
            add_move_speed(c, feet ? &feet->move_speed : nullptr);
        } else if (c.base.id.item_type == ItemType::Back) {
            const auto* back = c.items.get_back_item(number);
            add_move_speed(c, back ? &back->move_speed : nullptr);
        }
        break;
    case ItemType::Weapon:
        add_weapon_rows(c);
        break;
    case ItemType::SubWeapon:
        // `Class261` is laid out like armour, with avoid and defence; every other sub-weapon class
        // shows its quality and no defence row.
        if (c.base.class_ == ItemClass::Class261) {
            add_avoid_class_row(c);
            add_equipment_item_life_durability(c);
            add_item_defence(c);
        } else {
            add_quality_class_row(c);
            add_equipment_item_life_durability(c);
        }
        break;
    case ItemType::Consumable:
        add_quality_class_row(c);
        add_consumable_ability(c);
        break;
    case ItemType::Gem:
        add_quality_class_row(c);
        add_gem_abilities(c);
        break;
    case ItemType::Jewellery:
    case ItemType::Material:
    case ItemType::Vehicle:
        add_quality_class_row(c);
        break;
    case ItemType::Quest:
        return false;
    }
    return true;
}

void add_item_add_ability(const ItemTooltipContext& c) {
    for (const auto& [type, value] : c.base.add_ability) {
        c.ui.label(gem_ability_text(c, type, value), value < 0 ? colour::red : colour::bonus_blue);
    }
}

// The order of the checks matters. An unappraised number up to 300 gives only the red `text_430`,
// which keeps the option hidden, and must be caught before the table lookup. Above 300 the
// appraisal flag is ignored: 305 shows the gem's name and abilities in yellow, while an appraised
// 300 shows its abilities alone in blue.
void add_equipment_item_add_appraisal(const ItemTooltipContext& c) {
    const std::uint16_t gem = c.values.gem;
    if (gem == 0) {
        return;
    }
    if (gem <= 300 && !c.values.is_appraised) {
        c.ui.label(std::string(c.texts.text_430), colour::red);
        return;
    }
    const vosk_data::GemItemData* gem_item = c.items.get_gem_item(gem);
    if (gem_item == nullptr) {
        return;
    }
    // A number above 300 is a gem in the socket; below, an appraised hidden option.
    const bool socketed = gem > 300;
    if (socketed) {
        c.ui.label(std::string(gem_item->item_data.name), colour::yellow);
    }
    for (const auto& [type, value] : gem_item->gem_add_ability) {
        c.ui.label(gem_ability_text(c, type, value), socketed ? colour::yellow : colour::bonus_blue);
    }
}

// Without a player the job label is green, but the union and ability labels are red, since nothing
// can be shown to match.
void add_item_equip_requirement(const ItemTooltipContext& c) {
    add_job_class_requirement(c.ui, c.data, c.player, c.texts.text_170, c.base.equip_job_class_requirement);
    if (!c.base.equip_union_requirement.empty()) {
        std::string text = fmt::format("[{}:", tooltip_ability_name(c.data, AbilityType::Union));
        bool met = false;
        for (const std::size_t union_number : c.base.equip_union_requirement) {
            text += fmt::format(" {}", union_number);
            // Belonging to one listed union is enough: for unions 1 and 3, a member of 3 sees the
            // whole label green. The loop does not stop at a match because the label must list
            // every number.
            met = met || (c.player != nullptr && c.player->union_membership.current_union == union_number);
        }
        text += "]";
        c.ui.label(std::move(text), met ? colour::green : colour::red);
    }
    for (const auto& [type, value] : c.base.equip_ability_requirement) {
        c.ui.label(fmt::format("[{} {}]", tooltip_ability_name(c.data, type), value),
                   meets_ability(c.player, type, value) ? colour::green : colour::red);
    }
}

void add_item_description(const ItemTooltipContext& c) {
    add_label_key_value(c.ui, c.texts.text_107, fmt::format("{}", c.base.value_7));
    c.ui.label(std::string(c.base.description));
}

} // namespace

const vosk_data::ClientStrings& tooltip_client_strings(const GameData& game_data) {
    // Static, so the reference stays valid after the return; the context keeps it while the whole
    // tooltip is built.
    static const vosk_data::ClientStrings none{};
    return game_data.client_strings ? *game_data.client_strings : none;
}

// The view borrows the database's text; copy it if it has to outlast the game data.
std::string_view tooltip_ability_name(const GameData& game_data, vosk_data::AbilityType type) {
    return game_data.string_database ? game_data.string_database->get_ability_type(type) : std::string_view();
}

void add_job_class_requirement(TooltipUi& ui, const GameData& game_data, const PlayerTooltipRow* player,
                               std::string_view label, vosk_data::OptionalId<vosk_data::JobClassId> job_class) {
    if (!job_class || !game_data.job_class_database) {
        return;
    }
    const vosk_data::JobClassData* data = game_data.job_class_database->get_job_class(*job_class);
    if (data != nullptr) {
        ui.label(fmt::format("[{}: {}]", label, data->name),
                 meets_job_class(player, *data) ? colour::green : colour::red);
    }
}

void ui_add_item_tooltip(TooltipUi& ui, const GameData& game_data, const PlayerTooltipRow* player,
                         const vosk_game_common::Item& item) {
    const vosk_data::ItemReference& reference = item.item_reference();
    // A missing item database and an unknown item both end as null here, so past the check below
    // `item_database` can be dereferenced freely.
    const BaseItemData* base = game_data.item_database ? game_data.item_database->get_base_item(reference) : nullptr;
    if (base == nullptr) {
        ui.label(fmt::format("Unknown Item\nItem Type: {} Item ID: {}", vosk_data::enum_name(reference.item_type),
                             reference.item_number));
        return;
    }
    const auto* equipment = std::get_if<EquipmentItem>(&item.value);
    Values values;
    if (equipment != nullptr) {
        values =
            Values{equipment->gem, equipment->durability, equipment->life, equipment->grade, equipment->is_appraised};
    }
    // A stack has grade 0 and is looked up under it like an ungraded equipment item.
    const vosk_data::ItemGradeData* grade = game_data.item_database->get_item_grade(values.grade);
    const ItemTooltipContext c{ui,
                               game_data,
                               *game_data.item_database,
                               tooltip_client_strings(game_data),
                               player,
                               *base,
                               values,
                               grade ? *grade : vosk_data::ItemGradeData{}};

    // The grade is added only above 0: a "Sword" of grade 3 is headed "Sword (3)", one of grade 0
    // just "Sword".
    ui.heading(equipment != nullptr && values.grade > 0 ? fmt::format("{} ({})", base->name, values.grade)
                                                        : std::string(base->name),
               name_colour(reference.item_type, base->rare_type));
    if (!add_kind_rows(c)) {
        return;
    }
    // A vehicle part may be an equipment item too, but goes straight from its kind rows to the
    // description.
    if (equipment != nullptr && reference.item_type != ItemType::Vehicle) {
        add_item_add_ability(c);
        add_equipment_item_add_appraisal(c);
        add_item_equip_requirement(c);
    }
    add_item_description(c);
}

} // namespace vosk_client
