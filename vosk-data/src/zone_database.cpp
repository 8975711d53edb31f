#include "vosk-data/src/zone_database.hpp"

#include <cmath>

namespace vosk_data {

std::optional<WorldPosition> ZoneData::get_closest_revive_position(WorldPosition position) const noexcept {
    std::optional<WorldPosition> closest;
    float closest_distance = 0.0f;
    for (const auto& revive : revive_positions) {
        const float dx = position.x - revive.x;
        const float dy = position.y - revive.y;
        const float distance = std::sqrt(dx * dx + dy * dy);
        if (!closest || distance < closest_distance) {
            closest = revive;
            closest_distance = distance;
        }
    }
    return closest;
}

} // namespace vosk_data
