/*
 * Registers the game view's systems with the app: entry and exit hang on state changes, the rest
 * run in Update. It adds systems only, so the events they use have to be registered separately.
 */
#include "src/systems/game_state_systems.hpp"

#include "engine/app/app.hpp"
#include "engine/app/system_config.hpp"
#include "src/core/app_state.hpp"
#include "src/systems/clan_system.hpp"
#include "src/systems/game_state_system.hpp"
#include "src/systems/game_zone_change_system.hpp"
#include "src/systems/quest_trigger_system.hpp"
#include "src/systems/system_func_event_system.hpp"

namespace vosk_client {

void register_game_state_systems(engine::App& app) {
    using engine::system;
    // Shared by the clan and quest systems, which are held back outside the game view.
    const engine::Condition in_game = engine::in_state(AppState::Game);
    app.add_systems(engine::OnEnter{AppState::Game}, system<&game_state_enter_system>());
    // Only going back to the front end forgets the server's entities; a switch to a viewer keeps them.
    app.add_systems(engine::OnTransition{AppState::Game, AppState::GameLogin}, system<&game_state_exit_system>());
    // A transition names an exact pair of states, so the exit system is registered once for each
    // way back.
    app.add_systems(engine::OnTransition{AppState::Game, AppState::GameCharacterSelect},
                    system<&game_state_exit_system>());
    app.add_systems(engine::Update, system<&game_zone_change_system>().after(GameStages::ZoneChange));
    app.add_systems(engine::Update, system<&clan_system>().run_if(in_game));
    app.add_systems(engine::Update, system<&quest_trigger_system>().run_if(in_game));
    // Has no state condition, so system function events are also consumed outside the game view.
    app.add_systems(engine::Update, system<&system_func_event_system>());
}

} // namespace vosk_client
