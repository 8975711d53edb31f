/*
 * One `build` call sets up what the effect systems share, the random source and the effect request
 * event, and then adds the four systems to `Update`.
 */
#include "src/systems/effects/effect_plugin.hpp"

#include "engine/app/app.hpp"
#include "engine/app/system_config.hpp"
#include "src/core/random_source.hpp"
#include "src/events/spawn_effect_event.hpp"
#include "src/systems/effects/effect_system.hpp"
#include "src/systems/effects/particle_sequence_system.hpp"
#include "src/systems/effects/spawn_effect_system.hpp"
#include "src/systems/effects/visible_status_effects_system.hpp"

namespace vosk_client {

void EffectPlugin::build(engine::App& app) {
    app.init_resource<RandomSource>();
    app.add_event<SpawnEffectEvent>();
    using engine::system;
    app.add_systems(engine::Update, system<&particle_sequence_system>());
    app.add_systems(engine::Update, system<&effect_system>());
    // This is the only ordering constraint; the simulation and the ending of effects have none
    // relative to each other.
    app.add_systems(engine::Update, system<&visible_status_effects_system>().before(&spawn_effect_system));
    app.add_systems(engine::Update, system<&spawn_effect_system>());
}

} // namespace vosk_client
