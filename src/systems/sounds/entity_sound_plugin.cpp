/*
 * Registers the events and the random source that the sound systems rely on, then schedules those
 * systems. Four run in Update with no order set among them, and the vehicle sounds run in
 * PostUpdate.
 */
#include "src/systems/sounds/entity_sound_plugin.hpp"

#include "engine/app/app.hpp"
#include "engine/app/system_config.hpp"
#include "src/core/app_state.hpp"
#include "src/core/random_source.hpp"
#include "src/core/system_sets.hpp"
#include "src/events/client_entity_event.hpp"
#include "src/events/hit_event.hpp"
#include "src/events/player_command_event.hpp"
#include "src/events/ui_sound_event.hpp"
#include "src/events/use_item_event.hpp"
#include "src/systems/models/vehicle_model_system.hpp"
#include "src/systems/sounds/animation_sound_system.hpp"
#include "src/systems/sounds/background_music_system.hpp"
#include "src/systems/sounds/npc_idle_sound_system.hpp"
#include "src/systems/sounds/sound_trigger_system.hpp"
#include "src/systems/sounds/vehicle_sound_system.hpp"

namespace vosk_client {

void EntitySoundPlugin::build(engine::App& app) {
    using engine::system;
    app.add_event<ClientEntityEvent>();
    app.add_event<HitEvent>();
    app.add_event<PlayerCommandEvent>();
    app.add_event<UseItemEvent>();
    app.add_event<UiSoundEvent>();
    app.init_resource<RandomSource>();
    const engine::Condition in_game = engine::in_state(AppState::Game);
    // Limited to the game state, as is sound_trigger_system below.
    app.add_systems(engine::Update, system<&animation_sound_system>().run_if(in_game));
    // Has no state condition, so NPCs can speak in any state once the sound resources are ready.
    app.add_systems(engine::Update, system<&npc_idle_sound_system>());
    // Runs in every state to stop the music when the game is left; it plays only in the game.
    app.add_systems(engine::Update, system<&background_music_system>());
    app.add_systems(engine::Update, system<&sound_trigger_system>().run_if(in_game));
    // Ordered after vehicle_model_system so that it works on vehicles whose models that system has
    // already handled in this update.
    app.add_systems(engine::PostUpdate,
                    system<&vehicle_sound_system>().in_set(GameStages::AfterUpdate).after(&vehicle_model_system));
}

} // namespace vosk_client
