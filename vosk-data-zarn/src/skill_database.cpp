#include "vosk-data-zarn/src/skill_database.hpp"

#include "vosk-core/src/log.hpp"
#include "vosk-data-zarn/src/stb_skill.hpp"

namespace vosk_data_zarn {

namespace {

using namespace vosk_data;

constexpr std::string_view skill_log_target = "vosk_data_zarn::skill_database";
constexpr std::size_t largest_skill_id = 0xFFFF;

} // namespace

std::optional<SkillData> load_skill(const vosk_file_readers::StbFile& table, const StringDatabase& strings,
                                    std::size_t row) {
    const StbSkill t(table);
    const auto id = SkillId::make(row);
    const auto icon_number = t.get_icon_number(row);
    const auto skill_type = t.get_skill_type(row);
    if (!id || !icon_number || !skill_type) {
        return std::nullopt;
    }
    SkillData s;
    s.id = *id;
    s.icon_number = *icon_number;
    s.skill_type = *skill_type;
    if (const auto names = strings.get_skill(t.get_name_key(row))) {
        s.name = names->first;
        s.description = names->second;
    }
    s.base_skill_id = t.get_base_skill_id(row);
    s.level = t.get_level(row);
    s.learn_point_cost = t.get_learn_point_cost(row);
    s.page = t.get_page(row);
    s.basic_command = t.get_basic_command(row);
    s.cast_range = t.get_cast_range(row);
    s.column_6_value = t.get_column_6_value(row);
    s.target_filter = t.get_target_filter(row);
    s.aoe_range = t.get_aoe_range(row);
    s.power = t.get_power(row);
    s.column_9_value = t.get_column_9_value(row);
    s.column_10_value = t.get_column_10_value(row);
    s.damage_type = t.get_damage_type(row);
    s.use_abilities = t.get_use_abilities(row);
    s.cooldown = t.get_cooldown(row);
    s.summon_npc_id = t.get_summon_npc_id(row);
    s.action_mode = t.get_action_mode(row);
    s.required_equipment_classes = t.get_required_equipment_classes(row);
    s.required_job_class = t.get_required_job_class(row);
    s.column_36_to_38_values = t.get_column_36_to_38_values(row);
    s.required_skills = t.get_required_skills(row);
    s.required_abilities = t.get_required_abilities(row);
    s.column_85_value = t.get_column_85_value(row);
    s.status_effects = {t.get_status_effect(row, 0), t.get_status_effect(row, 1)};
    s.status_effect_value = t.get_status_effect_value(row);
    s.status_effect_duration = t.get_status_effect_duration(row);
    s.add_ability = {t.get_add_ability(row, 0), t.get_add_ability(row, 1)};
    s.warp_zone_id = t.get_warp_zone_id(row);
    s.warp_zone_x = t.get_warp_zone_x(row);
    s.warp_zone_y = t.get_warp_zone_y(row);
    s.casting_motion_id = t.get_motion_id(row, 52);
    s.casting_motion_speed = t.get_motion_speed(row, 53);
    s.casting_repeat_motion_id = t.get_motion_id(row, 54);
    s.casting_repeat_motion_count = t.get_casting_repeat_motion_count(row);
    for (std::size_t i = 0; i < s.casting_effects.size(); ++i) {
        s.casting_effects[i] = t.get_casting_effect(row, i);
    }
    s.action_motion_id = t.get_motion_id(row, 68);
    s.action_motion_speed = t.get_motion_speed(row, 69);
    s.bullet_effect_id = t.get_effect_id(row, 71);
    s.bullet_speed = t.get_bullet_speed(row);
    s.bullet_fire_sound_id = t.get_sound_id(row, 73);
    s.hit_effect_id = t.get_effect_id(row, 74);
    s.hit_effect_dummy_bone_id = t.get_hit_effect_dummy_bone_id(row);
    s.hit_sound_id = t.get_sound_id(row, 76);
    s.hit_dummy_effect_ids = {t.get_effect_id(row, 77), t.get_effect_id(row, 80)};
    s.hit_dummy_sound_ids = {t.get_sound_id(row, 79), t.get_sound_id(row, 82)};
    return s;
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
    std::vector<std::optional<SkillData>> skills;
    skills.reserve(std::max<std::size_t>(rows, 1));
    skills.emplace_back();
    for (std::size_t row = 1; row < rows; ++row) {
        skills.push_back(load_skill(table, *strings, row));
    }
    vosk_core::logger(skill_log_target).debug("Loaded {} skills", skills.size());
    return std::make_shared<const SkillDatabase>(std::move(skills), std::move(strings));
}

} // namespace vosk_data_zarn
