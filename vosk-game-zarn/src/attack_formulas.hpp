#pragma once

// The outcome of a normal attack and of a skill. Pure apart from the draws, which the caller
// supplies so that the order of draws is the only source of chance.

#include <cstdint>

#include "vosk-data/src/skill_database.hpp"
#include "vosk-game-common/src/ability_values.hpp"
#include "vosk-game-zarn/src/ability_value_calculator.hpp"
#include "vosk-game-zarn/src/rule_numeric.hpp"

namespace vosk_game_zarn::rules {

// Integer divisors that can be zero (the attacker's avoid in the player-against-player success
// roll, critical + 70, defence + 5) give a quotient of 0.
[[nodiscard]] Damage damage(const vosk_game_common::AbilityValues& attacker,
                            const vosk_game_common::AbilityValues& defender, std::int32_t hit_count, const Draw& draw);

// A damage kind above 3 has no formula: its base damage is 0.
[[nodiscard]] Damage skill_damage(const vosk_game_common::AbilityValues& attacker,
                                  const vosk_game_common::AbilityValues& defender, const vosk_data::SkillData& skill,
                                  std::int32_t hit_count, const Draw& draw);

} // namespace vosk_game_zarn::rules
