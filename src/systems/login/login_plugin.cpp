/*
 * Connects the login flow to the app: event types first, then systems that hand work to each other
 * through events and resources instead of calling one another. Server replies are applied in
 * PreUpdate, so the Update systems already see resources and state written there when they run in
 * the same frame. On the login screen the order in Update is `login_system`, the two windows, then
 * `login_event_system`; the windows carry both ordering constraints, so each new login window
 * needs the same pair.
 */
#include "src/systems/login/login_plugin.hpp"

#include "engine/app/app.hpp"
#include "engine/app/condition.hpp"
#include "engine/app/system_config.hpp"
#include "src/core/app_state.hpp"
#include "src/events/character_select_event.hpp"
#include "src/events/load_zone_event.hpp"
#include "src/events/login_event.hpp"
#include "src/events/message_box_event.hpp"
#include "src/events/network_event.hpp"
#include "src/events/ui_sound_event.hpp"
#include "src/events/world_connection_event.hpp"
#include "src/systems/login/auto_login_system.hpp"
#include "src/systems/login/login_connection_system.hpp"
#include "src/systems/login/login_state_systems.hpp"
#include "src/systems/login/login_system.hpp"
#include "src/systems/login/world_connection_system.hpp"
#include "src/ui/login/ui_login_system.hpp"
#include "src/ui/login/ui_server_select_system.hpp"

namespace vosk_client {

void LoginPlugin::build(engine::App& app) {
    app.add_event<LoginEvent>();
    app.add_event<NetworkEvent>();
    app.add_event<MessageBoxEvent>();
    app.add_event<CharacterSelectEvent>();
    app.add_event<WorldConnectionEvent>();
    app.add_event<LoadZoneEvent>();
    app.add_event<UiSoundEvent>();
    using engine::system;
    // No run condition on these two: the world connection outlives the login screen, and its
    // replies must be drained in the later states as well.
    app.add_systems(engine::PreUpdate, system<&login_connection_system>());
    app.add_systems(engine::PreUpdate, system<&world_connection_system>());
    app.add_systems(engine::OnEnter{AppState::GameLogin}, system<&login_state_enter_system>());
    app.add_systems(engine::OnExit{AppState::GameLogin}, system<&login_state_exit_system>());
    // Keeps the form's systems to the login screen. Without it a server choice would still be
    // acted on elsewhere, because that branch of `login_event_system` does not ask for a
    // `LoginState`.
    const engine::Condition on_login_screen = engine::in_state(AppState::GameLogin);
    app.add_systems(engine::Update, system<&auto_login_system>());
    app.add_systems(engine::Update, system<&login_system>().run_if(on_login_screen));
    app.add_systems(engine::Update, system<&login_event_system>().run_if(on_login_screen));
    // After `login_system`, so the form is drawn for the state just settled; before
    // `login_event_system`, so a login submitted here is handled in the same frame.
    app.add_systems(engine::Update, system<&ui_login_system>()
                                        .in_set(UiSystemSets::Ui)
                                        .after(&login_system)
                                        .before(&login_event_system)
                                        .run_if(on_login_screen));
    app.add_systems(engine::Update, system<&ui_server_select_system>()
                                        .in_set(UiSystemSets::Ui)
                                        .after(&login_system)
                                        .before(&login_event_system)
                                        .run_if(on_login_screen));
}

} // namespace vosk_client
