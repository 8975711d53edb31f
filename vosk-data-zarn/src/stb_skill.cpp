/*
 * Turns the cells of a skill table into typed values, one row and one field per call. A getter
 * picks its column, hands it to the shared cell rules and then applies what the field adds, such
 * as a default, a range check, a unit or a decoder. Getters that gather several columns skip
 * unusable entries, so their lists can be shorter than the range they scan. Nothing is kept
 * between calls, so the order of calls is free. A bad cell ends as a default or an empty optional,
 * not as an error.
 */
#include "vosk-data-zarn/src/stb_skill.hpp"

#include "vosk-data-zarn/src/data_decoder.hpp"
#include "vosk-data-zarn/src/stb_cells.hpp"

namespace vosk_data_zarn {

namespace {

using namespace vosk_data;
namespace c = cells;

// Marks a cell that names no bone. Bone 0 is an ordinary value and passes through.
constexpr std::size_t no_bone = 999;

// A bone number; none when the cell is absent, failing or 999.
template <class T>
std::optional<std::size_t> dummy_bone(const vosk_file_readers::StbFile& t, std::size_t row, std::size_t column) {
    // Parsed at the width of T and widened to size_t afterwards, so cells of different widths
    // share one result type.
    const auto bone = c::try_number<T>(t, row, column);
    return bone && *bone != no_bone ? std::optional<std::size_t>(*bone) : std::nullopt;
}

// A cell as u32 divided by 100; 1.0 when absent, failing or 0.
float speed(const vosk_file_readers::StbFile& t, std::size_t row, std::size_t column) {
    // The zero case keeps an empty cell from giving a speed of 0. A cell of 150 gives 1.5, 80
    // gives 0.8 and 0 gives 1.0.
    const auto value = c::number<std::uint32_t>(t, row, column);
    return value == 0 ? 1.0f : static_cast<float>(value) / 100.0f;
}

// Negative counts in the table are taken as 0 rather than as an enormous unsigned duration.
std::int64_t non_negative(std::int32_t value) {
    // The result is 64 bits wide, so get_cooldown can multiply even the largest 32-bit count by
    // 200 without overflow.
    return value < 0 ? 0 : value;
}

} // namespace

std::string_view StbSkill::get_name_key(std::size_t row) const noexcept {
    // Without the check, a table with no columns would make columns - 1 wrap round to the largest
    // size_t.
    return table_.columns == 0 ? std::string_view() : table_.get(row, table_.columns - 1);
}
OptionalId<SkillId> StbSkill::get_base_skill_id(std::size_t row) const noexcept {
    return c::optional_id<SkillId>(table_, row, 1);
}
std::uint32_t StbSkill::get_level(std::size_t row) const noexcept {
    // The default covers only a missing or failing cell; a cell that holds 0 gives level 0.
    return c::try_number<std::uint32_t>(table_, row, 2).value_or(1);
}
std::uint32_t StbSkill::get_learn_point_cost(std::size_t row) const noexcept {
    return c::number<std::uint32_t>(table_, row, 3);
}
SkillPage StbSkill::get_page(std::size_t row) const noexcept {
    return c::zarn<ZarnSkillPageType>(table_, row, 4).value_or(0);
}
std::optional<SkillType> StbSkill::get_skill_type(std::size_t row) const noexcept {
    return c::zarn<ZarnSkillType>(table_, row, 5);
}
std::optional<std::uint32_t> StbSkill::get_icon_number(std::size_t row) const noexcept {
    return c::try_number<std::uint32_t>(table_, row, 51);
}
// Column 6 is read under three rules, here as a command code and in the next two getters as a
// plain number. None of them looks at the skill type, so the caller must know which reading
// applies.
std::optional<SkillBasicCommand> StbSkill::get_basic_command(std::size_t row) const noexcept {
    return c::zarn<ZarnSkillBasicCommand>(table_, row, 6);
}
std::uint32_t StbSkill::get_cast_range(std::size_t row) const noexcept {
    return c::number<std::uint32_t>(table_, row, 6);
}
std::size_t StbSkill::get_column_6_value(std::size_t row) const noexcept {
    return c::number<std::size_t>(table_, row, 6);
}
SkillTargetFilter StbSkill::get_target_filter(std::size_t row) const noexcept {
    // A missing or unknown code gives SelfOnly, so callers get a usable filter for any row.
    return c::zarn<ZarnSkillTargetFilter>(table_, row, 7).value_or(SkillTargetFilter::SelfOnly);
}
std::uint32_t StbSkill::get_aoe_range(std::size_t row) const noexcept {
    return c::number<std::uint32_t>(table_, row, 8);
}
std::uint32_t StbSkill::get_power(std::size_t row) const noexcept {
    return c::number<std::uint32_t>(table_, row, 9);
}
// Same cell and same rule as get_power, so a change to one of the two makes them disagree.
std::uint32_t StbSkill::get_column_9_value(std::size_t row) const noexcept {
    return c::number<std::uint32_t>(table_, row, 9);
}
std::uint32_t StbSkill::get_column_10_value(std::size_t row) const noexcept {
    return c::number<std::uint32_t>(table_, row, 10);
}
std::uint8_t StbSkill::get_damage_type(std::size_t row) const noexcept {
    // Read as signed so that a negative cell reaches the range check. 3 stays 3, while 4 and -1
    // both become 0.
    const auto value = c::number<std::int32_t>(table_, row, 15);
    return value >= 0 && value <= 3 ? static_cast<std::uint8_t>(value) : 0;
}

// Reads two code and value pairs from neighbouring columns. A pair is kept only when its code
// decodes and its value parses. If the first pair fails, the second becomes entry 0, so a position
// in the list does not tell the column it came from.
FixedList<std::pair<AbilityType, std::int32_t>, 2> StbSkill::ability_pairs(std::size_t row,
                                                                           std::size_t first_column) const noexcept {
    FixedList<std::pair<AbilityType, std::int32_t>, 2> pairs;
    for (std::size_t i = 0; i < 2; ++i) {
        const std::size_t column = first_column + 2 * i;
        const auto code = c::try_number<std::size_t>(table_, row, column);
        const auto ability = code ? decode_ability_type(*code) : std::nullopt;
        const auto value = c::try_number<std::int32_t>(table_, row, column + 1);
        if (ability && value) {
            pairs.push_back({*ability, *value});
        }
    }
    return pairs;
}

FixedList<std::pair<AbilityType, std::int32_t>, 2> StbSkill::get_use_abilities(std::size_t row) const noexcept {
    // The pairs are columns 16 and 17, then 18 and 19.
    return ability_pairs(row, 16);
}
FixedList<std::pair<AbilityType, std::int32_t>, 2> StbSkill::get_required_abilities(std::size_t row) const noexcept {
    // The pairs are columns 45 and 46, then 47 and 48.
    return ability_pairs(row, 45);
}
FixedList<std::pair<SkillId, std::int32_t>, 3> StbSkill::get_required_skills(std::size_t row) const noexcept {
    FixedList<std::pair<SkillId, std::int32_t>, 3> pairs;
    // Visits the skill columns 39, 41 and 43, each with its level in the next column. The three
    // passes match the list's capacity, so a wider range needs a larger list.
    for (std::size_t column = 39; column <= 43; column += 2) {
        const auto skill = c::id<SkillId>(table_, row, column);
        const auto level = c::try_number<std::int32_t>(table_, row, column + 1);
        if (skill && level) {
            pairs.push_back({*skill, *level});
        }
    }
    return pairs;
}

SkillCooldown StbSkill::get_cooldown(std::size_t row) const noexcept {
    // The cell counts steps of 200 ms: 15 gives 3000 ms, or 3 seconds. Clamping comes before the
    // multiplication, so a negative cell gives a cooldown of zero.
    const std::chrono::nanoseconds duration =
        std::chrono::milliseconds(non_negative(c::number<std::int32_t>(table_, row, 20)) * 200);
    const auto group = c::try_number<std::size_t>(table_, row, 27);
    // Group 0 counts as no group, and the duration then goes into the per-skill form.
    if (group && *group != 0) {
        return SkillCooldown{SkillCooldown::Group{*group, duration}};
    }
    return SkillCooldown{SkillCooldown::Skill{duration}};
}

OptionalId<NpcId> StbSkill::get_summon_npc_id(std::size_t row) const noexcept {
    return c::optional_id<NpcId>(table_, row, 28);
}
SkillActionMode StbSkill::get_action_mode(std::size_t row) const noexcept {
    return c::zarn<ZarnSkillActionMode>(table_, row, 29).value_or(SkillActionMode::Stop);
}
FixedList<ItemClass, 5> StbSkill::get_required_equipment_classes(std::size_t row) const noexcept {
    FixedList<ItemClass, 5> classes;
    for (std::size_t column = 30; column <= 34; ++column) {
        const auto code = table_.try_get_int(row, column);
        // The sign test has to come before the cast, which would turn -1 into the largest size_t.
        const auto item_class = code && *code >= 0 ? decode_item_class(static_cast<std::size_t>(*code)) : std::nullopt;
        if (item_class) {
            classes.push_back(*item_class);
        }
    }
    return classes;
}
OptionalId<JobClassId> StbSkill::get_required_job_class(std::size_t row) const noexcept {
    return c::optional_id<JobClassId>(table_, row, 35);
}
FixedList<std::size_t, 3> StbSkill::get_column_36_to_38_values(std::size_t row) const noexcept {
    FixedList<std::size_t, 3> values;
    for (std::size_t column = 36; column <= 38; ++column) {
        const auto value = c::try_number<std::size_t>(table_, row, column);
        // Zeros are dropped and later values move up: cells 5, 0, 7 give the list 5, 7.
        if (value && *value != 0) {
            values.push_back(*value);
        }
    }
    return values;
}
std::uint32_t StbSkill::get_column_85_value(std::size_t row) const noexcept {
    return c::number<std::uint32_t>(table_, row, 85);
}
OptionalId<StatusEffectId> StbSkill::get_status_effect(std::size_t row, std::size_t index) const noexcept {
    // Indexes 0 and 1 reach columns 11 and 12. The index is not checked, and 2 would land on
    // column 13, which get_status_effect_value reads.
    return c::optional_id<StatusEffectId>(table_, row, 11 + index);
}
std::int32_t StbSkill::get_status_effect_value(std::size_t row) const noexcept {
    return c::number<std::int32_t>(table_, row, 13);
}
std::chrono::nanoseconds StbSkill::get_status_effect_duration(std::size_t row) const noexcept {
    // The cell holds whole seconds. Even the largest 32-bit count fits in 64-bit nanoseconds.
    return std::chrono::seconds(non_negative(c::number<std::int32_t>(table_, row, 14)));
}
std::optional<SkillAddAbility> StbSkill::get_add_ability(std::size_t row, std::size_t index) const noexcept {
    // Each group is code, value, rate: index 0 uses columns 21 to 23 and index 1 uses 24 to 26.
    // Index 2 would start at 27, the cooldown group.
    const std::size_t column = 21 + 3 * index;
    const auto code = c::try_number<std::size_t>(table_, row, column);
    const auto ability = code ? decode_ability_type(*code) : std::nullopt;
    if (!ability) {
        return std::nullopt;
    }
    // The rate is listed first although its column comes last, because designated initializers
    // must follow the order of the struct's declaration.
    return SkillAddAbility{.rate = c::number<std::int32_t>(table_, row, column + 2),
                           .value = c::number<std::int32_t>(table_, row, column + 1),
                           .ability_type = *ability};
}
// Columns 21 to 23 also serve as the first added ability, so this can return a zone for a row that
// means an ability. The caller has to choose the reading.
OptionalId<ZoneId> StbSkill::get_warp_zone_id(std::size_t row) const noexcept {
    return c::optional_id<ZoneId>(table_, row, 21);
}
float StbSkill::get_warp_zone_x(std::size_t row) const noexcept {
    // The cell counts thousands: 520 gives 520000.0, and a negative cell keeps its sign.
    return static_cast<float>(c::number<std::int32_t>(table_, row, 22)) * 1000.0f;
}
float StbSkill::get_warp_zone_y(std::size_t row) const noexcept {
    return static_cast<float>(c::number<std::int32_t>(table_, row, 23)) * 1000.0f;
}
std::optional<MotionId> StbSkill::get_motion_id(std::size_t row, std::size_t column) const noexcept {
    return c::id<MotionId>(table_, row, column);
}
float StbSkill::get_motion_speed(std::size_t row, std::size_t column) const noexcept {
    return speed(table_, row, column);
}
std::uint32_t StbSkill::get_casting_repeat_motion_count(std::size_t row) const noexcept {
    // A missing cell reads as 0 and so also becomes one repeat.
    const auto count = c::number<std::uint32_t>(table_, row, 55);
    return count == 0 ? 1 : count;
}
std::optional<SkillCastingEffect> StbSkill::get_casting_effect(std::size_t row, std::size_t index) const noexcept {
    // Groups are three columns apart: index 1 takes its effect from column 59 and its bone from
    // 60. The bone is read only when there is an effect.
    const auto effect = c::id<EffectId>(table_, row, 56 + 3 * index);
    if (!effect) {
        return std::nullopt;
    }
    return SkillCastingEffect{*effect, dummy_bone<std::size_t>(table_, row, 57 + 3 * index)};
}
std::uint32_t StbSkill::get_bullet_speed(std::size_t row) const noexcept {
    return c::number<std::uint32_t>(table_, row, 72);
}
std::optional<std::size_t> StbSkill::get_hit_effect_dummy_bone_id(std::size_t row) const noexcept {
    return dummy_bone<std::uint32_t>(table_, row, 75);
}
OptionalId<EffectId> StbSkill::get_effect_id(std::size_t row, std::size_t column) const noexcept {
    return c::optional_id<EffectId>(table_, row, column);
}
OptionalId<SoundId> StbSkill::get_sound_id(std::size_t row, std::size_t column) const noexcept {
    return c::optional_id<SoundId>(table_, row, column);
}

} // namespace vosk_data_zarn
