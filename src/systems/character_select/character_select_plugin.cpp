/*
 * Registers the events of the character-select screen and binds its systems to the app state. In
 * Update the frame system and picking run before the windows, the request system after them, and
 * the models system last. A click or a window's request thus passes from input to state to the
 * displayed motion within one frame.
 */
#include "src/systems/character_select/character_select_plugin.hpp"

#include "engine/app/app.hpp"
#include "engine/app/condition.hpp"
#include "engine/app/system_config.hpp"
#include "src/core/app_state.hpp"
#include "src/events/character_select_event.hpp"
#include "src/events/game_connection_event.hpp"
#include "src/events/load_zone_event.hpp"
#include "src/events/message_box_event.hpp"
#include "src/events/ui_sound_event.hpp"
#include "src/events/world_connection_event.hpp"
#include "src/systems/character_select/character_select_scene.hpp"
#include "src/systems/character_select/character_select_system.hpp"

namespace vosk_client {

void CharacterSelectPlugin::build(engine::App& app) {
    using engine::system;
    app.add_event<CharacterSelectEvent>();
    app.add_event<GameConnectionEvent>();
    app.add_event<WorldConnectionEvent>();
    app.add_event<LoadZoneEvent>();
    app.add_event<MessageBoxEvent>();
    app.add_event<UiSoundEvent>();
    app.add_systems(engine::OnEnter{AppState::GameCharacterSelect}, system<&character_select_enter_system>());
    app.add_systems(engine::OnExit{AppState::GameCharacterSelect}, system<&character_select_exit_system>());
    const engine::Condition on_screen = engine::in_state(AppState::GameCharacterSelect);
    // The screen's state and the picked slot are this frame's when its windows draw them.
    app.add_systems(engine::Update, system<&character_select_system>().before(UiSystemSets::Ui).run_if(on_screen));
    app.add_systems(engine::Update,
                    system<&character_select_input_system>().before(UiSystemSets::Ui).run_if(on_screen));
    // Runs after the requests so that a selection made in a window this frame already changes the
    // motion played.
    app.add_systems(engine::Update,
                    system<&character_select_models_system>().after(&character_select_event_system).run_if(on_screen));
    // Needs both orders: a double click sends its event from the picking system and a window sends
    // its own while it is drawn, and this system must read both in the same frame.
    app.add_systems(engine::Update, system<&character_select_event_system>()
                                        .after(UiSystemSets::Ui)
                                        .after(&character_select_input_system)
                                        .run_if(on_screen));
}

} // namespace vosk_client
