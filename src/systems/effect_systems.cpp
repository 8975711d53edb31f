/*
 * Four effect systems are put into the `Update` schedule, with one stated order among them.
 */
#include "src/systems/effect_systems.hpp"

#include "engine/app/system_config.hpp"
#include "src/systems/effect_system.hpp"
#include "src/systems/particle_sequence_system.hpp"
#include "src/systems/spawn_effect_system.hpp"
#include "src/systems/visible_status_effects_system.hpp"

namespace vosk_client {

void register_effect_systems(engine::App& app) {
    using engine::system;
    app.add_systems(engine::Update, system<&particle_sequence_system>());
    app.add_systems(engine::Update, system<&effect_system>());
    // Only this pair is ordered: the particle and effect-ending systems get no constraint here, so
    // neither may depend on the other's position.
    app.add_systems(engine::Update, system<&visible_status_effects_system>().before(&spawn_effect_system));
    app.add_systems(engine::Update, system<&spawn_effect_system>());
}

} // namespace vosk_client
