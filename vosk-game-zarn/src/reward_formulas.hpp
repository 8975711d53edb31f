#pragma once

// The formulas that need no database: skill modifiers, experience, stamina, rewards, level-up,
// stat costs, passive recovery and clan size. Pure functions; callable from any thread.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "vosk-data/src/skill_database.hpp"
#include "vosk-game-common/src/ability_values.hpp"

namespace vosk_game_zarn::rules {

[[nodiscard]] std::int32_t skill_adjust_value(const vosk_data::SkillAddAbility& entry, std::int32_t caster_intelligence,
                                              std::int32_t current) noexcept;
[[nodiscard]] std::int32_t give_xp(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, std::int32_t e,
                                   std::int32_t f) noexcept;
[[nodiscard]] std::int32_t give_stamina(std::int32_t a, std::int32_t b, std::int32_t c) noexcept;
// None at 300 or above.
[[nodiscard]] std::optional<std::uint32_t> basic_stat_increase_cost(std::int32_t value) noexcept;
[[nodiscard]] std::uint64_t levelup_require_xp(std::uint32_t level) noexcept;
[[nodiscard]] std::uint32_t levelup_reward_skill_points(std::uint32_t level) noexcept;
[[nodiscard]] std::uint32_t levelup_reward_stat_points(std::uint32_t level) noexcept;
// Equations 0 to 6; any other gives 0, and a zero divisor C + 70 gives a quotient of 0.
[[nodiscard]] std::int32_t reward_value(std::uint8_t equation, std::int32_t a, std::int32_t b, std::int32_t c,
                                        std::int32_t d, std::int32_t e, std::int32_t f) noexcept;
[[nodiscard]] std::int32_t passive_recover_hp(const vosk_game_common::AbilityValues& values, bool seated) noexcept;
[[nodiscard]] std::int32_t passive_recover_mp(const vosk_game_common::AbilityValues& values, bool seated) noexcept;
[[nodiscard]] std::size_t clan_max_members(std::uint32_t clan_level) noexcept;

} // namespace vosk_game_zarn::rules
