/*
 * Turns the cells of one skill row into typed skill fields. The constructor takes the row's cells
 * and the name key from the table; the getters then parse cells on demand and store nothing, so
 * their order is free but a repeated call parses again. Where cells serve several fields, the
 * caller fetches the numbers once and passes them to static rules, which read no cell themselves.
 * Unusable cells yield a default or an empty optional, and the list getters leave unusable entries
 * out.
 */
#pragma once

// The edition's typed view of one skill-table row: one getter per field, each applying its cell
// rule. The row is found once when the view is made (see `StbRow`) and the getters are
// always inlined, so that a whole row is read without a call or a table lookup per field (a
// returned optional stored in pieces and read back whole costs a stall each). Safe from any
// thread; the table must outlive the view.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "vosk-data-zarn/src/data_decoder.hpp"
#include "vosk-data-zarn/src/stb_cells.hpp"
#include "vosk-data/src/skill_database.hpp"
#include "vosk-file-readers/src/stb.hpp"

namespace vosk_data_zarn {

// A getter added for a fixed column beyond 85 needs read_columns raised with it, since that
// constant states how wide a row must be to hold each getter's cell. Getters that take a column or
// an index pass it on unchecked, so the caller keeps it in range.
class StbSkill {
public:
    // The name key is looked up through the table because its column depends on the table's width:
    // with 100 columns it is column 99. A table with no columns gives an empty view, as 0 - 1
    // would wrap round to the largest size_t.
    StbSkill(const vosk_file_readers::StbFile& table, std::size_t row) noexcept
        : cells_(table.row(row)),
          name_key_(table.columns == 0 ? std::string_view() : table.get(row, table.columns - 1)) {}

    // The columns the getters read, the last one being 85: a row with them all has each getter's cell.
    static constexpr std::size_t read_columns = 86;

    // The row's number of cells.
    [[nodiscard, gnu::always_inline]] std::size_t columns() const noexcept { return cells_.columns(); }
    // The last column.
    [[nodiscard, gnu::always_inline]] std::string_view get_name_key() const noexcept { return name_key_; }
    [[nodiscard, gnu::always_inline]] vosk_data::OptionalId<vosk_data::SkillId> get_base_skill_id() const noexcept {
        return cells::optional_id<vosk_data::SkillId>(cells_, 1);
    }
    [[nodiscard, gnu::always_inline]] std::uint32_t get_level() const noexcept {
        // A missing or failing cell means level 1, but a cell that holds 0 stays 0.
        return cells::try_number<std::uint32_t>(cells_, 2).value_or(1);
    }
    [[nodiscard, gnu::always_inline]] std::uint32_t get_learn_point_cost() const noexcept {
        return cells::number<std::uint32_t>(cells_, 3);
    }
    [[nodiscard, gnu::always_inline]] vosk_data::SkillPage get_page() const noexcept {
        // A missing or unknown page code falls back to page 0.
        return cells::zarn<ZarnSkillPageType>(cells_, 4).value_or(0);
    }
    [[nodiscard, gnu::always_inline]] std::optional<vosk_data::SkillType> get_skill_type() const noexcept {
        return cells::zarn<ZarnSkillType>(cells_, 5);
    }
    [[nodiscard, gnu::always_inline]] std::optional<std::uint32_t> get_icon_number() const noexcept {
        return cells::try_number<std::uint32_t>(cells_, 51);
    }
    // Column 6 is the basic command's code, the cast range and a plain value: the builder reads it
    // once and gives it to the three rules.
    [[nodiscard, gnu::always_inline]] std::optional<std::uint64_t> get_column_6() const noexcept {
        return cells::try_number<std::uint64_t>(cells_, 6);
    }
    // Static because it needs only the number from get_column_6 and not the row. The optional is
    // passed on as it is, so a missing cell stays distinct from code 0 up to the decoder.
    [[nodiscard, gnu::always_inline]] static std::optional<vosk_data::SkillBasicCommand>
    basic_command(std::optional<std::uint64_t> column_6) noexcept {
        return cells::zarn_of_code<ZarnSkillBasicCommand>(column_6);
    }
    // The number was parsed at 64 bits to suit all three rules, so it is narrowed here to the 32
    // bits of a range.
    [[nodiscard, gnu::always_inline]] static std::uint32_t cast_range(std::optional<std::uint64_t> column_6) noexcept {
        return cells::narrow_number<std::uint32_t>(column_6);
    }
    // Neither this rule nor the other two checks the skill type. The same number can be put
    // through all of them, and the caller decides which result counts.
    [[nodiscard, gnu::always_inline]] static std::size_t
    column_6_value(std::optional<std::uint64_t> column_6) noexcept {
        return cells::narrow_number<std::size_t>(column_6);
    }
    [[nodiscard, gnu::always_inline]] vosk_data::SkillTargetFilter get_target_filter() const noexcept {
        // SelfOnly stands in for a missing or unknown code, so the result is a usable filter for
        // any row.
        return cells::zarn<ZarnSkillTargetFilter>(cells_, 7).value_or(vosk_data::SkillTargetFilter::SelfOnly);
    }
    [[nodiscard, gnu::always_inline]] std::uint32_t get_aoe_range() const noexcept {
        return cells::number<std::uint32_t>(cells_, 8);
    }
    [[nodiscard, gnu::always_inline]] std::uint32_t get_power() const noexcept {
        return cells::number<std::uint32_t>(cells_, 9);
    }
    [[nodiscard, gnu::always_inline]] std::uint32_t get_column_10_value() const noexcept {
        return cells::number<std::uint32_t>(cells_, 10);
    }
    [[nodiscard, gnu::always_inline]] std::uint8_t get_damage_type() const noexcept {
        // Parsed as signed so that a negative number reaches the range check. 2 stays 2, while 4
        // and -1 both become 0.
        const auto value = cells::number<std::int32_t>(cells_, 15);
        return value >= 0 && value <= 3 ? static_cast<std::uint8_t>(value) : 0;
    }
    [[nodiscard, gnu::always_inline]] vosk_data::FixedList<std::pair<vosk_data::AbilityType, std::int32_t>, 2>
    get_use_abilities() const noexcept {
        // Covers columns 16 and 17, then 18 and 19.
        return ability_pairs(16);
    }
    [[nodiscard, gnu::always_inline]] vosk_data::SkillCooldown get_cooldown() const noexcept {
        // One unit in the cell is 200 ms, so 25 gives 5000 ms, or 5 seconds. non_negative returns
        // 64 bits, which keeps the multiplication from overflowing for the largest 32-bit count,
        // and a negative cell gives zero.
        const std::chrono::nanoseconds duration =
            std::chrono::milliseconds(non_negative(cells::number<std::int32_t>(cells_, 20)) * 200);
        const auto group = cells::try_number<std::size_t>(cells_, 27);
        // Both a missing group and group 0 fall through to the per-skill form; the duration is the
        // same either way.
        if (group && *group != 0) {
            return vosk_data::SkillCooldown{vosk_data::SkillCooldown::Group{*group, duration}};
        }
        return vosk_data::SkillCooldown{vosk_data::SkillCooldown::Skill{duration}};
    }
    [[nodiscard, gnu::always_inline]] vosk_data::OptionalId<vosk_data::NpcId> get_summon_npc_id() const noexcept {
        return cells::optional_id<vosk_data::NpcId>(cells_, 28);
    }
    [[nodiscard, gnu::always_inline]] vosk_data::SkillActionMode get_action_mode() const noexcept {
        return cells::zarn<ZarnSkillActionMode>(cells_, 29).value_or(vosk_data::SkillActionMode::Stop);
    }
    [[nodiscard, gnu::always_inline]] vosk_data::FixedList<vosk_data::ItemClass, 5>
    get_required_equipment_classes() const noexcept {
        vosk_data::FixedList<vosk_data::ItemClass, 5> classes;
        for (std::size_t column = 30; column <= 34; ++column) {
            // Parsed as signed so that a negative code can be refused before the cast below, which
            // would otherwise make it an enormous class number. Codes that do not decode are
            // skipped, and the five columns match the list's capacity.
            const auto code = cells::try_number<std::int32_t>(cells_, column);
            const auto item_class =
                code && *code >= 0 ? decode_item_class(static_cast<std::size_t>(*code)) : std::nullopt;
            if (item_class) {
                classes.push_back(*item_class);
            }
        }
        return classes;
    }
    [[nodiscard, gnu::always_inline]] vosk_data::OptionalId<vosk_data::JobClassId>
    get_required_job_class() const noexcept {
        return cells::optional_id<vosk_data::JobClassId>(cells_, 35);
    }
    [[nodiscard, gnu::always_inline]] vosk_data::FixedList<std::size_t, 3> get_column_36_to_38_values() const noexcept {
        vosk_data::FixedList<std::size_t, 3> values;
        for (std::size_t column = 36; column <= 38; ++column) {
            const auto value = cells::try_number<std::size_t>(cells_, column);
            // Zero counts as an unused slot. Cells 0, 12, 0 give a list with the single entry 12,
            // so an entry's position does not tell its column.
            if (value && *value != 0) {
                values.push_back(*value);
            }
        }
        return values;
    }
    [[nodiscard, gnu::always_inline]] vosk_data::FixedList<std::pair<vosk_data::SkillId, std::int32_t>, 3>
    get_required_skills() const noexcept {
        vosk_data::FixedList<std::pair<vosk_data::SkillId, std::int32_t>, 3> pairs;
        // Skill ids sit in columns 39, 41 and 43, each with its level in the column after it.
        // Three passes fill at most the three places in the list.
        for (std::size_t column = 39; column <= 43; column += 2) {
            const auto skill = cells::id<vosk_data::SkillId>(cells_, column);
            if (!skill) { // most rows need fewer skills: the level is not read
                continue;
            }
            // A skill whose level is missing or failing is left out altogether rather than given a
            // default level.
            if (const auto level = cells::try_number<std::int32_t>(cells_, column + 1)) {
                pairs.push_back({*skill, *level});
            }
        }
        return pairs;
    }
    [[nodiscard, gnu::always_inline]] vosk_data::FixedList<std::pair<vosk_data::AbilityType, std::int32_t>, 2>
    get_required_abilities() const noexcept {
        // Covers columns 45 and 46, then 47 and 48.
        return ability_pairs(45);
    }
    [[nodiscard, gnu::always_inline]] std::uint32_t get_column_85_value() const noexcept {
        return cells::number<std::uint32_t>(cells_, 85);
    }
    [[nodiscard, gnu::always_inline]] vosk_data::OptionalId<vosk_data::StatusEffectId>
    get_status_effect(std::size_t index) const noexcept {
        // Index 0 is column 11 and index 1 is column 12; index 2 would already read the effect
        // value in column 13.
        return cells::optional_id<vosk_data::StatusEffectId>(cells_, 11 + index);
    }
    [[nodiscard, gnu::always_inline]] std::int32_t get_status_effect_value() const noexcept {
        return cells::number<std::int32_t>(cells_, 13);
    }
    [[nodiscard, gnu::always_inline]] std::chrono::nanoseconds get_status_effect_duration() const noexcept {
        // A negative count becomes zero seconds. The largest 32-bit count still fits once
        // converted to 64-bit nanoseconds.
        return std::chrono::seconds(non_negative(cells::number<std::int32_t>(cells_, 14)));
    }
    // Columns 21 to 23 are the first added ability's code, value and rate, and a warp skill's zone
    // and place: the builder reads them once and gives them to both rules.
    struct Columns21To23 {
        // Stays optional so that both rules can tell a missing code from code 0; the two numbers
        // below have no such state.
        std::optional<std::uint64_t> code;
        std::int32_t value = 0;
        // Column 23, which warp_zone_y uses as the second coordinate in spite of the field's name.
        std::int32_t rate = 0;
    };
    [[nodiscard, gnu::always_inline]] Columns21To23 get_columns_21_to_23() const noexcept {
        // The braces fill the struct by position, so the order here must match its fields: code,
        // value, rate.
        return {cells::try_number<std::uint64_t>(cells_, 21), cells::number<std::int32_t>(cells_, 22),
                cells::number<std::int32_t>(cells_, 23)};
    }
    [[nodiscard, gnu::always_inline]] static std::optional<vosk_data::SkillAddAbility>
    first_add_ability(const Columns21To23& columns) noexcept {
        // A code that is missing or not an ability gives none, and the value and rate already read
        // are then ignored.
        const auto ability = columns.code ? decode_ability_type(*columns.code) : std::nullopt;
        if (!ability) {
            return std::nullopt;
        }
        // Rate comes before value here, the reverse of the column order, because designated
        // initializers must follow the declaration order of SkillAddAbility.
        return vosk_data::SkillAddAbility{.rate = columns.rate, .value = columns.value, .ability_type = *ability};
    }
    // Columns 24 to 26; the value and rate are read only for an ability.
    [[nodiscard, gnu::always_inline]] std::optional<vosk_data::SkillAddAbility>
    get_second_add_ability() const noexcept {
        const auto code = cells::try_number<std::uint64_t>(cells_, 24);
        const auto ability = code ? decode_ability_type(*code) : std::nullopt;
        if (!ability) {
            return std::nullopt;
        }
        // Rate is column 26 and value is column 25, the same layout as columns 22 and 23 of the
        // first ability. Swapping them would still compile, as both are 32-bit integers.
        return vosk_data::SkillAddAbility{.rate = cells::number<std::int32_t>(cells_, 26),
                                          .value = cells::number<std::int32_t>(cells_, 25),
                                          .ability_type = *ability};
    }
    [[nodiscard, gnu::always_inline]] static vosk_data::OptionalId<vosk_data::ZoneId>
    warp_zone_id(const Columns21To23& columns) noexcept {
        // Uses the same code that first_add_ability decodes as an ability. A number can be valid
        // under both rules, so a result here does not prove that the row is a warp.
        return columns.code ? vosk_data::ZoneId::make(*columns.code) : std::nullopt;
    }
    [[nodiscard, gnu::always_inline]] static float warp_zone_x(const Columns21To23& columns) noexcept {
        // The cell is in thousands: 5200 gives 5200000.0, and a missing cell gives 0.0.
        return static_cast<float>(columns.value) * 1000.0f;
    }
    [[nodiscard, gnu::always_inline]] static float warp_zone_y(const Columns21To23& columns) noexcept {
        return static_cast<float>(columns.rate) * 1000.0f;
    }
    // The caller names the column, so one rule serves every motion cell. The result is a plain
    // optional, unlike the OptionalId of the effect and sound getters.
    [[nodiscard, gnu::always_inline]] std::optional<vosk_data::MotionId>
    get_motion_id(std::size_t column) const noexcept {
        return cells::id<vosk_data::MotionId>(cells_, column);
    }
    // A cell as u32 divided by 100; 1.0 when absent, failing or 0.
    [[nodiscard, gnu::always_inline]] float get_motion_speed(std::size_t column) const noexcept {
        // A missing cell reads as 0 and must not end as a speed of 0. A cell of 125 gives 1.25.
        const auto value = cells::number<std::uint32_t>(cells_, column);
        return value == 0 ? 1.0f : static_cast<float>(value) / 100.0f;
    }
    [[nodiscard, gnu::always_inline]] std::uint32_t get_casting_repeat_motion_count() const noexcept {
        const auto count = cells::number<std::uint32_t>(cells_, 55);
        // The result is at least 1, even for an empty cell.
        return count == 0 ? 1 : count;
    }
    [[nodiscard, gnu::always_inline]] std::optional<vosk_data::SkillCastingEffect>
    get_casting_effect(std::size_t index) const noexcept {
        // Each casting effect takes a group of three columns, of which this reads the first two:
        // index 0 uses 56 and 57, index 2 uses 62 and 63. From index 5 on, the bone column would
        // run into the bullet speed in column 72.
        const auto effect = cells::id<vosk_data::EffectId>(cells_, 56 + 3 * index);
        if (!effect) {
            return std::nullopt;
        }
        // The bone may be none while the effect is still returned; only a missing effect drops the
        // whole entry.
        return vosk_data::SkillCastingEffect{*effect, dummy_bone<std::size_t>(57 + 3 * index)};
    }
    [[nodiscard, gnu::always_inline]] std::uint32_t get_bullet_speed() const noexcept {
        return cells::number<std::uint32_t>(cells_, 72);
    }
    [[nodiscard, gnu::always_inline]] std::optional<std::size_t> get_hit_effect_dummy_bone_id() const noexcept {
        return dummy_bone<std::uint32_t>(75);
    }
    [[nodiscard, gnu::always_inline]] vosk_data::OptionalId<vosk_data::EffectId>
    get_effect_id(std::size_t column) const noexcept {
        return cells::optional_id<vosk_data::EffectId>(cells_, column);
    }
    [[nodiscard, gnu::always_inline]] vosk_data::OptionalId<vosk_data::SoundId>
    get_sound_id(std::size_t column) const noexcept {
        return cells::optional_id<vosk_data::SoundId>(cells_, column);
    }

private:
    // The number that marks a cell as having no bone. It is compared after parsing, and bone 0 is
    // kept as a valid bone.
    static constexpr std::size_t no_bone = 999;

    // Negative counts in the table are taken as 0 rather than as an enormous unsigned duration.
    [[nodiscard]] static std::int64_t non_negative(std::int32_t value) noexcept { return value < 0 ? 0 : value; }

    // A bone number; none when the cell is empty, failing or 999.
    template <class T>
    [[nodiscard, gnu::always_inline]] std::optional<std::size_t> dummy_bone(std::size_t column) const noexcept {
        // T sets the width at which the cell is parsed, and the result is widened to size_t, so
        // callers with different widths get the same type.
        const auto bone = cells::try_number<T>(cells_, column);
        return bone && *bone != no_bone ? std::optional<std::size_t>(*bone) : std::nullopt;
    }

    [[nodiscard, gnu::always_inline]] vosk_data::FixedList<std::pair<vosk_data::AbilityType, std::int32_t>, 2>
    ability_pairs(std::size_t first_column) const noexcept {
        vosk_data::FixedList<std::pair<vosk_data::AbilityType, std::int32_t>, 2> pairs;
        for (std::size_t i = 0; i < 2; ++i) {
            // Code columns are two apart with the value between them: first_column 16 gives codes
            // in 16 and 18 and values in 17 and 19.
            const std::size_t column = first_column + 2 * i;
            const auto code = cells::try_number<std::size_t>(cells_, column);
            const auto ability = code ? decode_ability_type(*code) : std::nullopt;
            if (!ability) { // most pairs are empty: the value is not read
                continue;
            }
            // An ability without a readable value is dropped too, so a later pair can take the
            // first place in the list. A value of 0 is kept.
            if (const auto value = cells::try_number<std::int32_t>(cells_, column + 1)) {
                pairs.push_back({*ability, *value});
            }
        }
        return pairs;
    }

    // The row's cells as found by the constructor; the getters parse from here and do not go back
    // to the table.
    vosk_file_readers::StbRow cells_;
    // Kept apart from the cells because its column is not fixed. It is a view and owns no text.
    std::string_view name_key_;
};

} // namespace vosk_data_zarn
