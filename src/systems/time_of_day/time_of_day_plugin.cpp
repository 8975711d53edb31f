/*
 * Puts the world clock and zone time resources in place and schedules the three systems that work
 * on them and on the sun's shadow.
 */
#include "src/systems/time_of_day/time_of_day_plugin.hpp"

#include <utility>

#include "engine/app/app.hpp"
#include "engine/app/system_config.hpp"
#include "src/core/random_source.hpp"
#include "src/core/zone_time.hpp"
#include "src/resources/world_time.hpp"
#include "src/systems/commands/update_position_system.hpp"
#include "src/systems/time_of_day/directional_light_system.hpp"
#include "src/systems/time_of_day/world_time_system.hpp"
#include "src/systems/time_of_day/zone_time_system.hpp"

namespace vosk_client {

void TimeOfDayPlugin::build(engine::App& app) {
    // The clock starts at a random tick unless a test or the assembly set it.
    if (!app.world().contains_resource<WorldTime>()) {
        WorldTime start(app.world().init_resource<RandomSource>().engine);
        app.insert_resource(std::move(start));
    }
    app.init_resource<ZoneTime>();
    app.add_systems(engine::Update, engine::system<&world_time_system>());
    // Zone time is derived from the clock, so the clock advances first; the other way round the
    // zone would lag a frame behind.
    app.add_systems(engine::Update, engine::system<&zone_time_system>().after(&world_time_system));
    // The shadow is centred on the player, so the position update goes first.
    app.add_systems(engine::Update, engine::system<&directional_light_system>().after(&update_position_system));
}

} // namespace vosk_client
