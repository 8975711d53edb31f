#pragma once

// The edition's typed view of the skill table: one getter per field, each applying its cell rule.
// Borrows the table; safe from any thread.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "vosk-data/src/skill_database.hpp"
#include "vosk-file-readers/src/stb.hpp"

namespace vosk_data_zarn {

class StbSkill {
public:
    explicit StbSkill(const vosk_file_readers::StbFile& table) noexcept : table_(table) {}

    [[nodiscard]] std::size_t rows() const noexcept { return table_.rows; }
    [[nodiscard]] std::string_view get_name_key(std::size_t row) const noexcept;
    [[nodiscard]] vosk_data::OptionalId<vosk_data::SkillId> get_base_skill_id(std::size_t row) const noexcept;
    [[nodiscard]] std::uint32_t get_level(std::size_t row) const noexcept;
    [[nodiscard]] std::uint32_t get_learn_point_cost(std::size_t row) const noexcept;
    [[nodiscard]] vosk_data::SkillPage get_page(std::size_t row) const noexcept;
    [[nodiscard]] std::optional<vosk_data::SkillType> get_skill_type(std::size_t row) const noexcept;
    [[nodiscard]] std::optional<std::uint32_t> get_icon_number(std::size_t row) const noexcept;
    [[nodiscard]] std::optional<vosk_data::SkillBasicCommand> get_basic_command(std::size_t row) const noexcept;
    [[nodiscard]] std::uint32_t get_cast_range(std::size_t row) const noexcept;
    [[nodiscard]] std::size_t get_column_6_value(std::size_t row) const noexcept;
    [[nodiscard]] vosk_data::SkillTargetFilter get_target_filter(std::size_t row) const noexcept;
    [[nodiscard]] std::uint32_t get_aoe_range(std::size_t row) const noexcept;
    [[nodiscard]] std::uint32_t get_power(std::size_t row) const noexcept;
    [[nodiscard]] std::uint32_t get_column_9_value(std::size_t row) const noexcept;
    [[nodiscard]] std::uint32_t get_column_10_value(std::size_t row) const noexcept;
    [[nodiscard]] std::uint8_t get_damage_type(std::size_t row) const noexcept;
    [[nodiscard]] vosk_data::FixedList<std::pair<vosk_data::AbilityType, std::int32_t>, 2>
    get_use_abilities(std::size_t row) const noexcept;
    [[nodiscard]] vosk_data::SkillCooldown get_cooldown(std::size_t row) const noexcept;
    [[nodiscard]] vosk_data::OptionalId<vosk_data::NpcId> get_summon_npc_id(std::size_t row) const noexcept;
    [[nodiscard]] vosk_data::SkillActionMode get_action_mode(std::size_t row) const noexcept;
    [[nodiscard]] vosk_data::FixedList<vosk_data::ItemClass, 5>
    get_required_equipment_classes(std::size_t row) const noexcept;
    [[nodiscard]] vosk_data::OptionalId<vosk_data::JobClassId> get_required_job_class(std::size_t row) const noexcept;
    [[nodiscard]] vosk_data::FixedList<std::size_t, 3> get_column_36_to_38_values(std::size_t row) const noexcept;
    [[nodiscard]] vosk_data::FixedList<std::pair<vosk_data::SkillId, std::int32_t>, 3>
    get_required_skills(std::size_t row) const noexcept;
    [[nodiscard]] vosk_data::FixedList<std::pair<vosk_data::AbilityType, std::int32_t>, 2>
    get_required_abilities(std::size_t row) const noexcept;
    [[nodiscard]] std::uint32_t get_column_85_value(std::size_t row) const noexcept;
    [[nodiscard]] vosk_data::OptionalId<vosk_data::StatusEffectId> get_status_effect(std::size_t row,
                                                                                     std::size_t index) const noexcept;
    [[nodiscard]] std::int32_t get_status_effect_value(std::size_t row) const noexcept;
    [[nodiscard]] std::chrono::nanoseconds get_status_effect_duration(std::size_t row) const noexcept;
    [[nodiscard]] std::optional<vosk_data::SkillAddAbility> get_add_ability(std::size_t row,
                                                                            std::size_t index) const noexcept;
    [[nodiscard]] vosk_data::OptionalId<vosk_data::ZoneId> get_warp_zone_id(std::size_t row) const noexcept;
    [[nodiscard]] float get_warp_zone_x(std::size_t row) const noexcept;
    [[nodiscard]] float get_warp_zone_y(std::size_t row) const noexcept;
    [[nodiscard]] std::optional<vosk_data::MotionId> get_motion_id(std::size_t row, std::size_t column) const noexcept;
    [[nodiscard]] float get_motion_speed(std::size_t row, std::size_t column) const noexcept;
    [[nodiscard]] std::uint32_t get_casting_repeat_motion_count(std::size_t row) const noexcept;
    [[nodiscard]] std::optional<vosk_data::SkillCastingEffect> get_casting_effect(std::size_t row,
                                                                                  std::size_t index) const noexcept;
    [[nodiscard]] std::uint32_t get_bullet_speed(std::size_t row) const noexcept;
    [[nodiscard]] std::optional<std::size_t> get_hit_effect_dummy_bone_id(std::size_t row) const noexcept;
    [[nodiscard]] vosk_data::OptionalId<vosk_data::EffectId> get_effect_id(std::size_t row,
                                                                           std::size_t column) const noexcept;
    [[nodiscard]] vosk_data::OptionalId<vosk_data::SoundId> get_sound_id(std::size_t row,
                                                                         std::size_t column) const noexcept;

private:
    [[nodiscard]] vosk_data::FixedList<std::pair<vosk_data::AbilityType, std::int32_t>, 2>
    ability_pairs(std::size_t row, std::size_t first_column) const noexcept;

    const vosk_file_readers::StbFile& table_;
};

} // namespace vosk_data_zarn
