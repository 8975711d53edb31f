/*
 * Registers the events, resources and systems for commands, movement, collision and player input.
 * Most of the work is in the ordering: commands are started before facing is updated, and
 * positions are moved before the collision systems correct them. Except for the camera, the
 * systems run only in the game state.
 */
#include "src/systems/commands/command_plugin.hpp"

#include "engine/app/app.hpp"
#include "engine/app/condition.hpp"
#include "engine/app/system_config.hpp"
#include "src/core/app_state.hpp"
#include "src/core/random_source.hpp"
#include "src/events/chatbox_event.hpp"
#include "src/events/client_entity_event.hpp"
#include "src/events/conversation_dialog_event.hpp"
#include "src/events/move_destination_effect_event.hpp"
#include "src/events/personal_store_event.hpp"
#include "src/events/player_command_event.hpp"
#include "src/events/quest_trigger_event.hpp"
#include "src/resources/selected_target.hpp"
#include "src/systems/commands/collision_system.hpp"
#include "src/systems/commands/command_system.hpp"
#include "src/systems/commands/facing_direction_system.hpp"
#include "src/systems/commands/game_mouse_input_system.hpp"
#include "src/systems/commands/orbit_camera_system.hpp"
#include "src/systems/commands/player_command_system.hpp"
#include "src/systems/commands/update_position_system.hpp"
#include "src/systems/effects/spawn_effect_system.hpp"
#include "src/systems/models/npc_model_add_collider_system.hpp"
#include "src/systems/models/npc_model_system.hpp"

namespace vosk_client {

void CommandPlugin::build(engine::App& app) {
    using engine::system;
    // The systems added below read or send these events, so they are registered here along with
    // the shared resources.
    app.add_event<PlayerCommandEvent>();
    app.add_event<ClientEntityEvent>();
    app.add_event<ConversationDialogEvent>();
    app.add_event<PersonalStoreEvent>();
    app.add_event<ChatboxEvent>();
    app.add_event<MoveDestinationEffectEvent>();
    app.add_event<QuestTriggerEvent>();
    app.init_resource<SelectedTarget>();
    app.init_resource<RandomSource>();
    const engine::Condition in_game = engine::in_state(AppState::Game);
    // Has no state condition, so the camera also updates outside the game state.
    app.add_systems(engine::Update, system<&orbit_camera_system>().in_set(GameSystemSets::UpdateCamera));
    app.add_systems(engine::Update, system<&command_system>()
                                        .after(&npc_model_update_system)
                                        .after(&npc_model_add_collider_system)
                                        .after(&spawn_effect_system)
                                        .run_if(in_game));
    // Following the command system lets a turn requested by a command take effect in the same
    // frame.
    app.add_systems(engine::Update, system<&facing_direction_system>().after(&command_system).run_if(in_game));
    app.add_systems(engine::Update, system<&update_position_system>().run_if(in_game));
    // A player entering a zone is first set on the ground; otherwise collision_player_system would
    // start from the old height and lower the player step by step.
    app.add_systems(engine::Update, system<&collision_player_system_join_zoin>()
                                        .after(&update_position_system)
                                        .before(&collision_player_system)
                                        .run_if(in_game));
    app.add_systems(engine::Update,
                    system<&collision_height_only_system>().after(&update_position_system).run_if(in_game));
    // Must see this frame's moved position, as it compares that with the transform to find the
    // path to test for walls.
    app.add_systems(engine::Update, system<&collision_player_system>().after(&update_position_system).run_if(in_game));
    // The interface goes first, so that its state for this frame is known when the mouse is
    // handled.
    app.add_systems(engine::Update, system<&game_mouse_input_system>().after(GameSystemSets::Ui).run_if(in_game));
    // Leaving this system out does not affect mouse input, which is registered either way.
    if (with_player_commands) {
        app.add_systems(engine::Update,
                        system<&player_command_system>().after(&game_mouse_input_system).run_if(in_game));
    }
}

} // namespace vosk_client
