/*
 * Creates the world clock and zone time resources and schedules the systems that update them and
 * the sun's shadow.
 */
#include "src/systems/time_of_day_systems.hpp"

#include "engine/app/app.hpp"
#include "engine/app/system_config.hpp"
#include "src/resources/world_time.hpp"
#include "src/resources/zone_time.hpp"
#include "src/systems/directional_light_system.hpp"
#include "src/systems/update_position_system.hpp"
#include "src/systems/world_time_system.hpp"
#include "src/systems/zone_time_system.hpp"

namespace vosk_client {

void register_time_of_day_systems(engine::App& app) {
    app.init_resource<WorldTime>();
    app.init_resource<ZoneTime>();
    app.add_systems(engine::Update, engine::system<&world_time_system>());
    // Ordered after the clock so that the zone's time comes from this frame's tick.
    app.add_systems(engine::Update, engine::system<&zone_time_system>().after(&world_time_system));
    // The shadow follows the player, so the position update precedes it.
    app.add_systems(engine::Update, engine::system<&directional_light_system>().after(&update_position_system));
}

} // namespace vosk_client
