#include "vosk-data-zarn/src/skill_database.hpp"

#include "vosk-core/src/log.hpp"
#include "vosk-data-zarn/src/stb_skill.hpp"
#include "vosk-data/src/build_in_parallel.hpp"

namespace vosk_data_zarn {

namespace {

using namespace vosk_data;

constexpr std::string_view skill_log_target = "vosk_data_zarn::skill_database";
constexpr std::size_t largest_skill_id = 0xFFFF;
constexpr std::size_t skill_rows_per_range = 128;

// A record's fields in two halves, each a call of its own: in one function for all of them the
// row view and the conversions' results went through the stack, a load or store in about a quarter
// of a row's instructions, and the view was read again from there for half of the cells. Each half works
// on its own copy of the view, whose address no call sees, so that it stays in registers.
//
// The costs, targets, requirements, status effects, added abilities and the warp.
[[gnu::always_inline]] inline void fill_skill_use(const StbSkill t, SkillData& s) {
    s.base_skill_id = t.get_base_skill_id();
    s.level = t.get_level();
    s.learn_point_cost = t.get_learn_point_cost();
    s.page = t.get_page();
    const auto column_6 = t.get_column_6();
    s.basic_command = StbSkill::basic_command(column_6);
    s.cast_range = StbSkill::cast_range(column_6);
    s.column_6_value = StbSkill::column_6_value(column_6);
    s.target_filter = t.get_target_filter();
    s.aoe_range = t.get_aoe_range();
    s.power = t.get_power();
    s.column_9_value = s.power; // the same cell by the same rule
    s.column_10_value = t.get_column_10_value();
    s.damage_type = t.get_damage_type();
    s.use_abilities = t.get_use_abilities();
    s.cooldown = t.get_cooldown();
    s.summon_npc_id = t.get_summon_npc_id();
    s.action_mode = t.get_action_mode();
    s.required_equipment_classes = t.get_required_equipment_classes();
    s.required_job_class = t.get_required_job_class();
    s.column_36_to_38_values = t.get_column_36_to_38_values();
    s.required_skills = t.get_required_skills();
    s.required_abilities = t.get_required_abilities();
    s.column_85_value = t.get_column_85_value();
    s.status_effects = {t.get_status_effect(0), t.get_status_effect(1)};
    s.status_effect_value = t.get_status_effect_value();
    s.status_effect_duration = t.get_status_effect_duration();
    const auto columns_21_to_23 = t.get_columns_21_to_23();
    s.add_ability = {StbSkill::first_add_ability(columns_21_to_23), t.get_second_add_ability()};
    s.warp_zone_id = StbSkill::warp_zone_id(columns_21_to_23);
    s.warp_zone_x = StbSkill::warp_zone_x(columns_21_to_23);
    s.warp_zone_y = StbSkill::warp_zone_y(columns_21_to_23);
}

[[gnu::noinline]] void load_skill_use(const StbSkill& view, SkillData& s) {
    cells::by_row_width(
        view, StbSkill::read_columns, [&](const StbSkill t) __attribute__((always_inline)) { fill_skill_use(t, s); });
}

// The casting, action and hit motions, effects and sounds.
[[gnu::always_inline]] inline void fill_skill_presentation(const StbSkill t, SkillData& s) {
    s.casting_motion_id = t.get_motion_id(52);
    s.casting_motion_speed = t.get_motion_speed(53);
    s.casting_repeat_motion_id = t.get_motion_id(54);
    s.casting_repeat_motion_count = t.get_casting_repeat_motion_count();
    for (std::size_t i = 0; i < s.casting_effects.size(); ++i) {
        s.casting_effects[i] = t.get_casting_effect(i);
    }
    s.action_motion_id = t.get_motion_id(68);
    s.action_motion_speed = t.get_motion_speed(69);
    s.bullet_effect_id = t.get_effect_id(71);
    s.bullet_speed = t.get_bullet_speed();
    s.bullet_fire_sound_id = t.get_sound_id(73);
    s.hit_effect_id = t.get_effect_id(74);
    s.hit_effect_dummy_bone_id = t.get_hit_effect_dummy_bone_id();
    s.hit_sound_id = t.get_sound_id(76);
    s.hit_dummy_effect_ids = {t.get_effect_id(77), t.get_effect_id(80)};
    s.hit_dummy_sound_ids = {t.get_sound_id(79), t.get_sound_id(82)};
}

[[gnu::noinline]] void load_skill_presentation(const StbSkill& view, SkillData& s) {
    cells::by_row_width(
        view, StbSkill::read_columns, [&](const StbSkill t) __attribute__((always_inline)) {
            fill_skill_presentation(t, s);
        });
}

} // namespace

void load_skill(const vosk_file_readers::StbFile& table, const StringDatabase& strings, std::size_t row,
                vosk_data::KeyOrderHint& names, std::optional<SkillData>& out) {
    const StbSkill t(table, row);
    const auto id = SkillId::make(row);
    const auto icon_number = t.get_icon_number();
    const auto skill_type = t.get_skill_type();
    if (!id || !icon_number || !skill_type) {
        return;
    }
    SkillData& s = out.emplace();
    s.id = *id;
    s.icon_number = *icon_number;
    s.skill_type = *skill_type;
    if (const auto texts = strings.get_skill(t.get_name_key(), names)) {
        s.name = texts->first;
        s.description = texts->second;
    }
    load_skill_use(t, s);
    load_skill_presentation(t, s);
}

vosk_core::Result<std::shared_ptr<const SkillDatabase>>
get_skill_database(const vosk_file_readers::VirtualFilesystem& vfs, std::shared_ptr<const StringDatabase> strings) {
    VOSK_TRY(const vosk_file_readers::StbFile table,
             vfs.read_file<vosk_file_readers::StbFile>("3DDATA/STB/LIST_SKILL.STB"));
    const std::size_t rows = std::min(table.rows, largest_skill_id + 1);
    if (table.rows > rows) {
        vosk_core::logger(skill_log_target)
            .warn("LIST_SKILL.STB has {} rows; rows past {} are skipped", table.rows, largest_skill_id);
    }
    // Built in place: a record is large, and moving one out of a returned optional costs as much as
    // filling it.
    std::vector<std::optional<SkillData>> skills(std::max<std::size_t>(rows, 1));
    // The longest table of start-up: its rows side by side, so that it does not finish alone.
    vosk_data::build_ranges_in_parallel(1, rows, skill_rows_per_range, [&](std::size_t first, std::size_t last) {
        vosk_data::KeyOrderHint names; // the rows come in key order
        for (std::size_t row = first; row < last; ++row) {
            load_skill(table, *strings, row, names, skills[row]);
        }
    });
    vosk_core::logger(skill_log_target).debug("Loaded {} skills", skills.size());
    return std::make_shared<const SkillDatabase>(std::move(skills), std::move(strings));
}

} // namespace vosk_data_zarn
