/*
 * Registers the event types that the game connection system sends and the entity list it writes,
 * then schedules the system itself. The game data, the time and the app state it also reads are
 * not added here.
 */
#include "src/systems/game_connection/game_connection_plugin.hpp"

#include "engine/app/app.hpp"
#include "engine/app/system_config.hpp"
#include "src/events/chatbox_event.hpp"
#include "src/events/client_entity_event.hpp"
#include "src/events/game_connection_event.hpp"
#include "src/events/load_zone_event.hpp"
#include "src/events/message_box_event.hpp"
#include "src/events/party_event.hpp"
#include "src/events/personal_store_event.hpp"
#include "src/events/player_command_event.hpp"
#include "src/events/quest_trigger_event.hpp"
#include "src/events/use_item_event.hpp"
#include "src/resources/client_entity_list.hpp"
#include "src/systems/game_connection/game_connection_system.hpp"

namespace vosk_client {

void GameConnectionPlugin::build(engine::App& app) {
    // These match the system's `EventOut` parameters; an event type added there has to be
    // registered as well.
    app.add_event<ChatboxEvent>();
    app.add_event<ClientEntityEvent>();
    app.add_event<GameConnectionEvent>();
    app.add_event<LoadZoneEvent>();
    app.add_event<MessageBoxEvent>();
    app.add_event<PartyEvent>();
    app.add_event<PersonalStoreEvent>();
    app.add_event<PlayerCommandEvent>();
    app.add_event<QuestTriggerEvent>();
    app.add_event<UseItemEvent>();
    // The system takes the list as a required `Write`, so it must exist before the first run,
    // unlike the optional `GameConnection`.
    app.init_resource<ClientEntityList>();
    app.add_systems(engine::PreUpdate, engine::system<&game_connection_system>());
}

} // namespace vosk_client
