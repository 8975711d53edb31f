/*
 * Gathers the player's components into one row of references and answers from it whether
 * requirements are met. The two checks treat a missing player in opposite ways: an ability
 * requirement fails, a job class requirement passes.
 */
#include "src/ui/tooltips/player_tooltip_query.hpp"

#include <tuple>

#include "src/bundles/ability_values.hpp"

namespace vosk_client {

std::optional<std::int32_t> PlayerTooltipRow::ability_value(vosk_data::AbilityType type) const {
    return ability_values_get_value(type, ability_values, &character_info, &experience_points, &health_points,
                                    &inventory, &level, &mana_points, &move_speed, &skill_points, &stamina,
                                    &stat_points, &team, &union_membership);
}

std::optional<PlayerTooltipRow> player_tooltip_row(PlayerTooltipQuery& query) {
    auto single = query.single();
    if (!single) {
        return std::nullopt;
    }
    // Fills the row by position, so the order of components in `PlayerTooltipQuery` must match the
    // order of fields in `PlayerTooltipRow`.
    return std::apply([](const auto&... parts) { return PlayerTooltipRow{parts...}; }, *single);
}

bool meets_ability(const PlayerTooltipRow* player, vosk_data::AbilityType type, std::int64_t required) {
    if (player == nullptr) {
        return false;
    }
    const std::optional<std::int32_t> value = player->ability_value(type);
    // A missing value fails even when `required` is 0.
    return value && *value >= required;
}

bool meets_job_class(const PlayerTooltipRow* player, const vosk_data::JobClassData& job_class) {
    if (player == nullptr) {
        return true;
    }
    for (const vosk_data::JobId job : job_class.jobs) {
        if (job.get() == player->character_info.job) {
            return true;
        }
    }
    // A class with an empty job list ends here for every player.
    return false;
}

} // namespace vosk_client
