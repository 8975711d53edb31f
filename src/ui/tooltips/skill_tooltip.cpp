/*
 * Turns one skill record into tooltip rows, appended to the TooltipUi the caller passes in.
 * ui_add_skill_tooltip looks the record up, bundles the GUI rows, databases, client texts and
 * player into one context, and adds the name, then either the costs alone or the full body. For
 * the body, rows_of maps the skill type to a bit mask and add_skill_rows walks that mask in a
 * fixed order, calling one helper per kind of row. A requested next level is added by calling the
 * entry point once more for the following record. Rows are only appended, so call order is display
 * order.
 */
#include "src/ui/tooltips/skill_tooltip.hpp"

#include <algorithm>
#include <chrono>
#include <string>
#include <tuple>

#include <fmt/format.h>

#include "src/ui/tooltips/item_tooltip.hpp"
#include "vosk-core/src/numeric.hpp"

namespace vosk_client {

namespace {

using vosk_data::AbilityType;
using vosk_data::SkillData;
using vosk_data::SkillType;
namespace colour = tooltip_colour;

// The rows a skill type shows after its name, in the order they are added.
enum SkillRows : std::uint16_t {
    // Type and TypeAndTarget share one row: add_skill_rows adds it once if either bit is set, and
    // the target pair joins it only for TypeAndTarget.
    Type = 1u << 0,
    TypeAndTarget = 1u << 1,
    UseCosts = 1u << 2,
    Power = 1u << 3,
    CastRange = 1u << 4,
    AoeRange = 1u << 5,
    Summon = 1u << 6,
    Steal = 1u << 7,
    Revive = 1u << 8,
    StatusEffects = 1u << 9,
    Requirements = 1u << 10,
    Description = 1u << 11,
};

// Picks the rows by skill type alone; a helper may still add nothing when the skill lacks the
// value. The order of the flags in an expression does not matter, since add_skill_rows decides the
// order on screen. A value that matches no case falls out of the switch and gets the description
// only.
std::uint16_t rows_of(SkillType type) {
    constexpr std::uint16_t common = TypeAndTarget | UseCosts | StatusEffects | Requirements | Description;
    switch (type) {
    case SkillType::BasicAction:
        return TypeAndTarget | Description;
    case SkillType::CreateWindow:
        return TypeAndTarget | UseCosts | Requirements | Description;
    case SkillType::Immediate:
    case SkillType::EnforceWeapon:
    case SkillType::EnforceBullet:
        return common | Power;
    case SkillType::FireBullet:
        return common | Power | CastRange;
    case SkillType::AreaTarget:
        return common | Power | CastRange | AoeRange;
    case SkillType::SelfBoundDuration:
    case SkillType::SelfBound:
    case SkillType::SelfStateDuration:
        return common | AoeRange;
    case SkillType::TargetBoundDuration:
    case SkillType::TargetBound:
    case SkillType::TargetStateDuration:
        return common | CastRange | AoeRange;
    case SkillType::SummonPet:
        return Type | UseCosts | Summon | Requirements | Description;
    case SkillType::Passive:
        return Type | UseCosts | StatusEffects | Requirements | Description;
    case SkillType::Emote:
        return Type | UseCosts | Description;
    case SkillType::Warp:
        return Type | Description;
    case SkillType::SelfDamage:
        return common | Power | AoeRange;
    case SkillType::SelfAndTarget:
        return common | Power | Steal;
    case SkillType::Resurrection:
        return TypeAndTarget | UseCosts | CastRange | AoeRange | Revive | Requirements | Description;
    }
    return Description;
}

// What the row helpers share during one call. It holds references and a plain pointer, so it must
// not outlive the arguments it was built from. A null player means there is nobody to compare
// against, and the helpers below must check for that before reading it.
struct SkillTooltipContext {
    TooltipUi& ui;
    const GameData& data;
    const vosk_data::ClientStrings& texts;
    const PlayerTooltipRow* player;
};

std::string skill_name_text(const SkillTooltipContext& c, const SkillData& skill) {
    if (skill.name.empty()) {
        return fmt::format("??? [Skill ID: {}]", skill.id.get());
    }
    if (skill.level <= 1) {
        return std::string(skill.name);
    }
    return fmt::format("{} [{}: {}]", skill.name, c.texts.text_313, skill.level);
}

void add_skill_name(const SkillTooltipContext& c, const SkillData& skill) {
    c.ui.heading(skill_name_text(c, skill), colour::yellow);
}

// Both pairs go into the same row so that they stand side by side. Without a string database the
// keys still appear, with empty values.
void add_skill_type(const SkillTooltipContext& c, const SkillData& skill, bool with_target) {
    const vosk_data::StringDatabase* strings = c.data.string_database.get();
    TooltipRow& row = c.ui.row();
    add_label_key_value(row, c.texts.text_106,
                        std::string(strings ? strings->get_skill_type(skill.skill_type) : std::string_view()));
    if (with_target) {
        add_label_key_value(
            row, c.texts.text_307,
            std::string(strings ? strings->get_skill_target_filter(skill.target_filter) : std::string_view()));
    }
}

// One row per cost, coloured by whether the player can pay the amount shown. The colour test uses
// the reduced mana cost, not the one in the record, so number and colour agree.
void add_skill_use_ability_value(const SkillTooltipContext& c, const SkillData& skill) {
    for (const auto& [type, cost] : skill.use_abilities) {
        std::int32_t shown = cost;
        if (type == AbilityType::Mana && c.player != nullptr) {
            // The reduction is a percentage: a cost of 50 with save_mana 20 gives 50 * 0.8 = 40.
            // The subtraction is done in 64 bits so that an extreme save_mana cannot overflow it,
            // and the saturating cast keeps the product in range.
            const float share = static_cast<float>(std::int64_t{100} - c.player->ability_values.save_mana) / 100.0f;
            shown = vosk_core::saturating_cast<std::int32_t>(static_cast<float>(cost) * share);
        }
        c.ui.label(fmt::format("[{}: {} {}]", c.texts.text_319, tooltip_ability_name(c.data, type), shown),
                   meets_ability(c.player, type, shown) ? colour::green : colour::red);
    }
}

// Damage types above 3 have no word. The view is then empty, and the power row still appears with
// its number.
std::string_view power_word(const SkillTooltipContext& c, std::uint8_t damage_type) {
    switch (damage_type) {
    case 0:
        return c.texts.text_80;
    case 1:
        return c.texts.text_81;
    case 2:
        return c.texts.text_82;
    case 3:
        return c.texts.text_83;
    default:
        return {};
    }
}

void add_skill_power(const SkillTooltipContext& c, const SkillData& skill) {
    TooltipRow& row = c.ui.row();
    add_label_key_value(row, c.texts.text_317, std::string(power_word(c, skill.damage_type)));
    // The number is appended to the part that add_label_key_value has just pushed, so it follows
    // the word without part spacing and can have its own colour. That call must come first,
    // because back() needs an existing part.
    row.parts.back().push_back(TooltipPiece{fmt::format(" ({})", skill.power), colour::green, false});
}

// The range is divided by 100 in whole numbers, so 550 shows as "5m" and a nonzero range below 100
// as "0m". Zero means there is no range to show and adds no row.
void add_skill_range(const SkillTooltipContext& c, std::string_view label, std::uint32_t range) {
    if (range != 0) {
        add_label_key_value(c.ui, label, fmt::format("{}m", range / 100));
    }
}

// Names the types whose added values status_value_text scales by the player's intelligence. The
// two StateDuration types are not among them.
bool scales_with_intelligence(SkillType type) {
    return type == SkillType::SelfBoundDuration || type == SkillType::TargetBoundDuration ||
           type == SkillType::SelfBound || type == SkillType::TargetBound;
}

// Builds the text inside the brackets of a status effect row. A positive value comes first,
// followed by a positive rate: value 30 and rate 5 give "30 5%". With the rate alone the text is
// "5%", and with neither positive it is empty.
std::string status_value_text(const SkillTooltipContext& c, const SkillData& skill,
                              const vosk_data::SkillAddAbility& add) {
    std::string text;
    if (add.value > 0) {
        std::int32_t value = add.value;
        if (scales_with_intelligence(skill.skill_type) && c.player != nullptr) {
            // The factor is (intelligence + 300) / 315, so 15 intelligence leaves the value as it
            // is and 330 doubles it: 100 * 630 / 315 = 200. The sum is widened to 64 bits before
            // the addition. Without a player the unscaled value is shown.
            const float scaled = static_cast<float>(add.value) *
                                 static_cast<float>(std::int64_t{c.player->ability_values.intelligence} + 300) / 315.0f;
            value = vosk_core::saturating_cast<std::int32_t>(scaled);
        }
        text = add.ability_type == AbilityType::PassiveSaveMana ? fmt::format("{}%", value) : fmt::format("{}", value);
        if (add.rate > 0) {
            text += fmt::format(" {}%", add.rate);
        }
    } else if (add.rate > 0) {
        text = fmt::format("{}%", add.rate);
    }
    return text;
}

// Walks status_effects and add_ability in parallel: slot i of one belongs to slot i of the other.
// A slot with an effect shows the effect's name and, if present, its ability value; a slot with
// just an ability shows the ability's name and value; an empty slot adds nothing.
void add_skill_status_effects(const SkillTooltipContext& c, const SkillData& skill) {
    const std::string_view label = skill.skill_type == SkillType::Passive ? c.texts.text_515 : c.texts.text_516;
    for (std::size_t i = 0; i < skill.status_effects.size(); ++i) {
        const auto& add = skill.add_ability[i];
        if (const auto id = skill.status_effects[i].get()) {
            const vosk_data::StatusEffectData* effect =
                c.data.status_effect_database ? c.data.status_effect_database->get_status_effect(*id) : nullptr;
            // An effect id without a record drops the whole slot, including its ability value,
            // because there is no name to show.
            if (effect == nullptr) {
                continue;
            }
            std::string text = fmt::format("{}: {}", label, effect->name);
            // For this effect type the percentage comes from the skill's power, and an added
            // ability in the same slot is not shown.
            if (effect->status_effect_type == vosk_data::StatusEffectType::AdditionalDamageRate) {
                text += fmt::format(" [{}%]", skill.power);
            } else if (add) {
                text += fmt::format(" [{}]", status_value_text(c, skill, *add));
            }
            c.ui.label(std::move(text), colour::bonus_blue);
        } else if (add) {
            c.ui.label(fmt::format("{}: {} [{}]", label, tooltip_ability_name(c.data, add->ability_type),
                                   status_value_text(c, skill, *add)),
                       colour::bonus_blue);
        }
    }
    // The chance and duration apply to the skill as a whole, so they form one closing row. It
    // appears when either slot names an effect; a skill that only adds abilities does not get it.
    if (skill.status_effects[0] || skill.status_effects[1]) {
        // A positive rate is shown as a span from four fifths of it up to itself: 50 gives
        // "40-50%". Zero or less reads as "100%".
        const std::int32_t rate = skill.status_effect_value;
        const std::string rate_text =
            rate <= 0 ? std::string("100%")
                      : fmt::format("{}-{}%", vosk_core::saturating_cast<std::int32_t>(static_cast<float>(rate) * 0.8f),
                                    rate);
        // The cast drops any fraction of a second.
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(skill.status_effect_duration).count();
        TooltipRow& row = c.ui.row();
        add_label_key_value(row, c.texts.text_318, rate_text);
        add_label_key_value(row, c.texts.text_314, fmt::format("{} {}", seconds, c.texts.text_315));
    }
}

// Shows the raw value of each ability that is set, one row apiece, without the intelligence
// scaling used for status effects.
void add_skill_steal(const SkillTooltipContext& c, const SkillData& skill) {
    for (const auto& add : skill.add_ability) {
        if (add) {
            add_label_key_value(c.ui, c.texts.text_514,
                                fmt::format("{} {}", tooltip_ability_name(c.data, add->ability_type), add->value));
        }
    }
}

// The row needs an NPC id, an NPC database and a record for the id; if one of them is missing, no
// row is added.
void add_skill_summon(const SkillTooltipContext& c, const SkillData& skill) {
    const auto npc_id = skill.summon_npc_id.get();
    const vosk_data::NpcData* npc = npc_id && c.data.npc_database ? c.data.npc_database->get_npc(*npc_id) : nullptr;
    if (npc != nullptr) {
        c.ui.label(fmt::format("{}: {}", c.texts.text_34, npc->summon_points));
    }
}

// Compares the level the player has in the skill line with the required one, so a higher level
// also satisfies it. Without a player or a skill database the answer is no, which colours the
// requirement red.
bool knows_skill_level(const SkillTooltipContext& c, vosk_data::SkillId skill_line, std::int32_t level) {
    if (c.player == nullptr || !c.data.skill_database) {
        return false;
    }
    const auto found = c.player->skill_list.find_skill_level(*c.data.skill_database, skill_line);
    return found && std::int64_t{std::get<2>(*found)} >= level;
}

// One equipped item of one listed class is enough; the classes are alternatives, not a set to be
// completed. Empty slots and items without a base record are skipped.
bool wears_class(const SkillTooltipContext& c, const vosk_data::FixedList<vosk_data::ItemClass, 5>& classes) {
    if (c.player == nullptr || !c.data.item_database) {
        return false;
    }
    for (const auto& slot : c.player->equipment.equipped_items) {
        const vosk_data::BaseItemData* base = slot ? c.data.item_database->get_base_item(slot->item) : nullptr;
        if (base == nullptr) {
            continue;
        }
        for (const vosk_data::ItemClass item_class : classes) {
            if (base->class_ == item_class) {
                return true;
            }
        }
    }
    return false;
}

// Adds the job class, abilities, required skills, point cost and equipment classes, in that order.
// Each helper decides its own colour, so one unmet requirement does not affect the rest.
void add_skill_requirements(const SkillTooltipContext& c, const SkillData& skill) {
    add_job_class_requirement(c.ui, c.data, c.player, c.texts.text_321, skill.required_job_class);
    for (const auto& [type, value] : skill.required_abilities) {
        c.ui.label(fmt::format("[{}: {} {}]", c.texts.text_323, tooltip_ability_name(c.data, type), value),
                   meets_ability(c.player, type, value) ? colour::green : colour::red);
    }
    for (const auto& [required, level] : skill.required_skills) {
        // Each level is its own record: level l of a skill is l - 1 records after its first.
        const auto id = vosk_data::SkillId::make(std::int64_t{required.get()} + std::max(level, 1) - 1);
        // With required id 200, level 3 looks up record 202. Level 0 is raised to 1 for the lookup
        // and finds record 200, while the label keeps the level as stored.
        const SkillData* record = id && c.data.skill_database ? c.data.skill_database->get_skill(*id) : nullptr;
        if (record == nullptr) {
            continue;
        }
        // The player's list is searched by skill line, not by the record of one level. A record
        // without a base skill id is looked up by the required id instead.
        const vosk_data::SkillId line = record->base_skill_id ? *record->base_skill_id : required;
        c.ui.label(fmt::format("[{}: {} ({}: {})]", c.texts.text_322, record->name,
                               tooltip_ability_name(c.data, AbilityType::Level), level),
                   knows_skill_level(c, line, level) ? colour::green : colour::red);
    }
    if (skill.learn_point_cost != 0) {
        // Without a player this row is green, unlike the skill and equipment requirements, which
        // turn red. A cost of zero adds no row.
        const bool short_of_points = c.player != nullptr && c.player->skill_points.points < skill.learn_point_cost;
        c.ui.label(fmt::format("[{}: {}]", c.texts.text_506, skill.learn_point_cost),
                   short_of_points ? colour::red : colour::green);
    }
    if (!skill.required_equipment_classes.empty()) {
        std::string text = fmt::format("[{}:", c.texts.text_323);
        // All accepted classes are joined into one label, which has a single colour because
        // wearing one of them meets the whole requirement.
        for (const vosk_data::ItemClass item_class : skill.required_equipment_classes) {
            text += fmt::format(" {}", c.data.string_database ? c.data.string_database->get_item_class(item_class)
                                                              : std::string_view());
        }
        text += "]";
        c.ui.label(std::move(text), wears_class(c, skill.required_equipment_classes) ? colour::green : colour::red);
    }
}

void add_skill_description(const SkillTooltipContext& c, const SkillData& skill) {
    c.ui.gap(tooltip_description_gap);
    c.ui.label(std::string(skill.description));
}

// The sequence of these tests is the order of the rows on screen. Cast range comes before area
// range, and the description closes the section.
void add_skill_rows(const SkillTooltipContext& c, const SkillData& skill) {
    const std::uint16_t rows = rows_of(skill.skill_type);
    if (rows & (Type | TypeAndTarget)) {
        add_skill_type(c, skill, (rows & TypeAndTarget) != 0);
    }
    if (rows & UseCosts) {
        add_skill_use_ability_value(c, skill);
    }
    if (rows & Power) {
        add_skill_power(c, skill);
    }
    if (rows & CastRange) {
        add_skill_range(c, c.texts.text_309, skill.cast_range);
    }
    if (rows & AoeRange) {
        add_skill_range(c, c.texts.text_310, skill.aoe_range);
    }
    if (rows & Summon) {
        add_skill_summon(c, skill);
    }
    if (rows & Steal) {
        add_skill_steal(c, skill);
    }
    if (rows & Revive) {
        add_label_key_value(c.ui, c.texts.text_272, fmt::format("{}%", skill.power));
    }
    if (rows & StatusEffects) {
        add_skill_status_effects(c, skill);
    }
    if (rows & Requirements) {
        add_skill_requirements(c, skill);
    }
    add_skill_description(c, skill);
}

} // namespace

const SkillData* add_skill_next_level(TooltipUi& ui, const GameData& game_data, const SkillData& skill) {
    // The id is widened before adding one, so the largest id cannot wrap round to a small one that
    // names an unrelated skill.
    const auto next_id = vosk_data::SkillId::make(std::uint64_t{skill.id.get()} + 1);
    const SkillData* next =
        next_id && game_data.skill_database ? game_data.skill_database->get_skill(*next_id) : nullptr;
    // Neighbouring ids may belong to different skills, so the record counts as the next level only
    // if it has the same base skill and a level exactly one higher. For the last level of a skill
    // this returns null before any row is added, leaving no stray separator.
    if (next == nullptr || next->base_skill_id != skill.base_skill_id || next->level != skill.level + 1) {
        return nullptr;
    }
    // The context has no player because only the name is built from it here, and the name does not
    // depend on one.
    const SkillTooltipContext c{ui, game_data, tooltip_client_strings(game_data), nullptr};
    ui.separator();
    ui.heading(fmt::format("{}: {}", c.texts.text_316, skill_name_text(c, *next)), colour::yellow);
    return next;
}

// Looks the skill up first and stops at a single error label if there is no record, so the helpers
// can rely on a valid skill. Simple ends after the costs; the other kinds go on to the full body.
void ui_add_skill_tooltip(TooltipUi& ui, SkillTooltipType tooltip_type, const GameData& game_data,
                          const PlayerTooltipRow* player, vosk_data::SkillId skill_id) {
    const SkillData* skill = game_data.skill_database ? game_data.skill_database->get_skill(skill_id) : nullptr;
    if (skill == nullptr) {
        ui.label(fmt::format("Unknown Skill\nSkill ID: {}", skill_id.get()));
        return;
    }
    const SkillTooltipContext c{ui, game_data, tooltip_client_strings(game_data), player};
    // For a next-level section the heading has already been added by add_skill_next_level, so
    // adding the name here would show it twice.
    if (tooltip_type != SkillTooltipType::NextLevel) {
        add_skill_name(c, *skill);
    }
    if (tooltip_type == SkillTooltipType::Simple) {
        add_skill_use_ability_value(c, *skill);
        return;
    }
    add_skill_rows(c, *skill);
    // Basic actions never get a next-level section. The nested call below passes NextLevel, which
    // also returns here, so the recursion stops after one further level.
    if (tooltip_type != SkillTooltipType::DetailedWithNextLevel || skill->skill_type == SkillType::BasicAction) {
        return;
    }
    if (const SkillData* next = add_skill_next_level(ui, game_data, *skill)) {
        ui_add_skill_tooltip(ui, SkillTooltipType::NextLevel, game_data, player, next->id);
    }
}

} // namespace vosk_client
