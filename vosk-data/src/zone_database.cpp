#include "vosk-data/src/zone_database.hpp"

#include <cmath>
#include <limits>

namespace vosk_data {

std::optional<WorldPosition> ZoneData::get_closest_revive_position(WorldPosition position) const noexcept {
    std::optional<WorldPosition> closest;
    float closest_distance = 0.0f;
    for (const auto& revive : revive_positions) {
        const float dx = position.x - revive.x;
        const float dy = position.y - revive.y;
        // A NaN distance (a damaged position) counts as the farthest, so that it wins only alone.
        const float root = std::sqrt(dx * dx + dy * dy);
        const float distance = std::isnan(root) ? std::numeric_limits<float>::infinity() : root;
        if (!closest || distance < closest_distance) {
            closest = revive;
            closest_distance = distance;
        }
    }
    return closest;
}

} // namespace vosk_data
