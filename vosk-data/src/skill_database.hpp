#pragma once

// Every skill, one record per skill level, by `SkillId`. A record owns no heap memory: its lists
// are inline with fixed capacities and its texts borrow from the string database, which the
// database keeps alive. Immutable after the build; any thread may read it without locking.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "vosk-data/src/ability_type.hpp"
#include "vosk-data/src/fixed_list.hpp"
#include "vosk-data/src/ids.hpp"
#include "vosk-data/src/item_class.hpp"
#include "vosk-data/src/skill_enums.hpp"

namespace vosk_data {

struct StringDatabase;

struct SkillCastingEffect {
    EffectId effect_id{1};
    // None attaches the effect to the caster itself.
    std::optional<std::size_t> effect_dummy_bone_id;
    friend bool operator==(const SkillCastingEffect&, const SkillCastingEffect&) = default;
};

struct SkillAddAbility {
    std::int32_t rate = 0;
    std::int32_t value = 0;
    AbilityType ability_type = AbilityType::Gender;
    friend bool operator==(const SkillAddAbility&, const SkillAddAbility&) = default;
};

// The cooldown belongs to this skill alone, or is shared by a group (never group 0).
struct SkillCooldown {
    struct Skill {
        std::chrono::nanoseconds duration;
        friend bool operator==(const Skill&, const Skill&) = default;
    };
    struct Group {
        std::size_t group;
        std::chrono::nanoseconds duration;
        friend bool operator==(const Group&, const Group&) = default;
    };
    std::variant<Skill, Group> kind{Skill{}};
    friend bool operator==(const SkillCooldown&, const SkillCooldown&) = default;
};

struct SkillData {
    SkillId id{1};
    std::string_view name;
    std::string_view description;
    OptionalId<SkillId> base_skill_id;
    std::uint32_t level = 1;
    std::uint32_t learn_point_cost = 0;
    SkillPage page = 0;
    SkillType skill_type = SkillType::BasicAction;
    std::uint32_t icon_number = 0;

    std::optional<SkillBasicCommand> basic_command;
    std::uint32_t cast_range = 0;
    std::size_t column_6_value = 0;
    SkillTargetFilter target_filter = SkillTargetFilter::SelfOnly;
    std::uint32_t aoe_range = 0;
    std::uint32_t power = 0;
    std::uint32_t column_9_value = 0;
    std::uint32_t column_10_value = 0;
    std::uint8_t damage_type = 0;
    FixedList<std::pair<AbilityType, std::int32_t>, 2> use_abilities;
    SkillCooldown cooldown;
    OptionalId<NpcId> summon_npc_id;
    SkillActionMode action_mode = SkillActionMode::Stop;
    FixedList<ItemClass, 5> required_equipment_classes;
    OptionalId<JobClassId> required_job_class;
    FixedList<std::size_t, 3> column_36_to_38_values;
    FixedList<std::pair<SkillId, std::int32_t>, 3> required_skills;
    FixedList<std::pair<AbilityType, std::int32_t>, 2> required_abilities;
    std::uint32_t column_85_value = 0;

    std::array<OptionalId<StatusEffectId>, 2> status_effects{};
    std::int32_t status_effect_value = 0;
    std::chrono::nanoseconds status_effect_duration{0};
    std::array<std::optional<SkillAddAbility>, 2> add_ability{};
    OptionalId<ZoneId> warp_zone_id;
    float warp_zone_x = 0.0f;
    float warp_zone_y = 0.0f;

    std::optional<MotionId> casting_motion_id;
    float casting_motion_speed = 1.0f;
    std::optional<MotionId> casting_repeat_motion_id;
    std::uint32_t casting_repeat_motion_count = 1;
    std::array<std::optional<SkillCastingEffect>, 4> casting_effects{};
    std::optional<MotionId> action_motion_id;
    float action_motion_speed = 1.0f;
    OptionalId<EffectId> bullet_effect_id;
    std::uint32_t bullet_speed = 0;
    OptionalId<SoundId> bullet_fire_sound_id;
    OptionalId<EffectId> hit_effect_id;
    std::optional<std::size_t> hit_effect_dummy_bone_id;
    OptionalId<SoundId> hit_sound_id;
    std::array<OptionalId<EffectId>, 2> hit_dummy_effect_ids{};
    std::array<OptionalId<SoundId>, 2> hit_dummy_sound_ids{};
};

class SkillDatabase {
public:
    SkillDatabase(std::vector<std::optional<SkillData>> skills, std::shared_ptr<const StringDatabase> string_database)
        : skills_(std::move(skills)), string_database_(std::move(string_database)) {}

    // None when the id is past the list or its element is empty.
    [[nodiscard]] const SkillData* get_skill(SkillId id) const noexcept {
        return id.get() < skills_.size() && skills_[id.get()] ? &*skills_[id.get()] : nullptr;
    }
    // Every present record, in id order.
    [[nodiscard]] std::vector<const SkillData*> iter() const;
    // Element n belongs to data row n; element 0 is always empty.
    [[nodiscard]] const std::vector<std::optional<SkillData>>& skills() const noexcept { return skills_; }

private:
    std::vector<std::optional<SkillData>> skills_;
    std::shared_ptr<const StringDatabase> string_database_;
};

} // namespace vosk_data
