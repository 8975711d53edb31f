#include "src/systems/game_state/game_state_plugin.hpp"

#include "engine/app/app.hpp"
#include "engine/app/system_config.hpp"
#include "src/core/app_state.hpp"
#include "src/events/bank_event.hpp"
#include "src/events/chatbox_event.hpp"
#include "src/events/clan_dialog_event.hpp"
#include "src/events/conversation_dialog_event.hpp"
#include "src/events/npc_store_event.hpp"
#include "src/events/quest_trigger_event.hpp"
#include "src/events/system_func_event.hpp"
#include "src/events/zone_event.hpp"
#include "src/systems/game_state/clan_system.hpp"
#include "src/systems/game_state/game_state_system.hpp"
#include "src/systems/game_state/game_zone_change_system.hpp"
#include "src/systems/game_state/quest_trigger_system.hpp"
#include "src/systems/game_state/system_func_event_system.hpp"

namespace vosk_client {

void GameStatePlugin::build(engine::App& app) {
    app.add_event<ZoneEvent>();
    app.add_event<QuestTriggerEvent>();
    app.add_event<SystemFuncEvent>();
    app.add_event<ConversationDialogEvent>();
    // What the quest triggers' scripts send.
    app.add_event<BankEvent>();
    app.add_event<NpcStoreEvent>();
    app.add_event<ChatboxEvent>();
    app.add_event<ClanDialogEvent>();
    using engine::system;
    const engine::Condition in_game = engine::in_state(AppState::Game);
    app.add_systems(engine::OnEnter{AppState::Game}, system<&game_state_enter_system>());
    // Only going back to the front end forgets the server's entities; a switch to a viewer keeps them.
    app.add_systems(engine::OnTransition{AppState::Game, AppState::GameLogin}, system<&game_state_exit_system>());
    app.add_systems(engine::OnTransition{AppState::Game, AppState::GameCharacterSelect},
                    system<&game_state_exit_system>());
    // A game session lost while the character selection waits for it goes back to the login form
    // without entering the game, though its player and the zone's first entities may have come.
    app.add_systems(engine::OnTransition{AppState::GameCharacterSelect, AppState::GameLogin},
                    system<&game_state_exit_system>());
    app.add_systems(engine::Update, system<&game_zone_change_system>().after(GameStages::ZoneChange));
    app.add_systems(engine::Update, system<&clan_system>().run_if(in_game));
    app.add_systems(engine::Update, system<&quest_trigger_system>().run_if(in_game));
    app.add_systems(engine::Update, system<&system_func_event_system>());
}

} // namespace vosk_client
