#pragma once

// The command state machine of every character, NPC and monster with a model. Once per frame it
// decides whether the current `Command` may be interrupted, starts the `NextCommand` (choosing and
// playing its motions, turning the entity, walking it into range of its target) and carries out
// what happens on arrival: picking up an item, talking to an NPC, opening another player's store.
// It never moves an entity; `update_position_system` does.

#include <optional>
#include <random>

#include "src/core/random_source.hpp"

#include "engine/app/events.hpp"
#include "engine/asset/asset_server.hpp"
#include "engine/ecs/commands.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "src/animation/animation_state.hpp"
#include "src/components/character_model.hpp"
#include "src/components/client_entity.hpp"
#include "src/components/command.hpp"
#include "src/components/npc_model.hpp"
#include "src/components/personal_store.hpp"
#include "src/components/position.hpp"
#include "src/components/vehicle_model.hpp"
#include "src/events/client_entity_event.hpp"
#include "src/events/conversation_dialog_event.hpp"
#include "src/events/personal_store_event.hpp"
#include "src/resources/game_data.hpp"
#include "src/resources/server_connection.hpp"
#include "vosk-game-common/src/ability_values.hpp"
#include "vosk-game-common/src/character_state.hpp"
#include "vosk-game-common/src/equipment.hpp"

namespace vosk_client {

// The move motion for a move mode: with a vehicle the driver's riding motion whatever the mode; a
// character walks or runs (no Drive motion); an NPC walks or runs, and for Drive it runs.
[[nodiscard]] std::optional<MotionHandle> get_move_animation(vosk_game_common::MoveMode move_mode,
                                                             const CharacterModel* character_model,
                                                             const NpcModel* npc_model, const Vehicle* vehicle);

// Keeps `current` playing when it already plays `motion` and has not completed (only its speed is
// set); otherwise inserts a new animation of `motion`, once or looping forever, from the start.
void update_active_motion(engine::EntityCommands entity_commands, engine::Tracked<SkeletalAnimation> current,
                          const MotionHandle& motion, float speed, bool repeat);

using CommandEntityQuery = engine::Query<
    engine::Data<engine::Entity, Command&, NextCommand&, const vosk_game_common::AbilityValues&,
                 engine::Opt<const CharacterModel&>, engine::Opt<const NpcModel&>,
                 engine::Opt<const vosk_game_common::Equipment&>, const Position&, const vosk_game_common::MoveMode&,
                 const vosk_game_common::MoveSpeed&, engine::Opt<const Vehicle&>, FacingDirection&,
                 engine::Opt<const Dead&>, engine::Opt<const PlayerCharacter&>>,
    engine::Or<engine::With<CharacterModel>, engine::With<NpcModel>>>;

// A target's position and whether it died.
using QueryAttackTarget = engine::Query<engine::Data<const Position&, engine::Opt<const Dead&>>>;

// The read-only lookups of the command system, fetched as one parameter.
struct CommandLookups {
    using system_params =
        engine::ParamList<engine::Query<engine::Data<const VehicleModel&>>,
                          engine::Query<engine::Data<const Position&, const ClientEntity&>>, QueryAttackTarget,
                          engine::Query<engine::Data<const vosk_game_common::Npc&>>,
                          engine::Query<engine::Data<const PersonalStore&>>, engine::Read<engine::AssetServer>,
                          engine::MaybeRead<GameConnection>, engine::Read<GameData>, engine::Write<RandomSource>>;
    engine::Query<engine::Data<const VehicleModel&>> vehicle_models;
    engine::Query<engine::Data<const Position&, const ClientEntity&>> targets;
    QueryAttackTarget attack_targets;
    engine::Query<engine::Data<const vosk_game_common::Npc&>> npcs;
    engine::Query<engine::Data<const PersonalStore&>> personal_stores;
    engine::Read<engine::AssetServer> asset_server;
    engine::MaybeRead<GameConnection> game_connection;
    engine::Read<GameData> game_data;
    engine::Write<RandomSource> random;
};

void command_system(engine::Commands commands, CommandEntityQuery entities,
                    engine::Query<engine::Data<engine::Opt<SkeletalAnimation&>>> animations, CommandLookups lookups,
                    engine::EventOut<ConversationDialogEvent> conversation_dialog_events,
                    engine::EventOut<ClientEntityEvent> client_entity_events,
                    engine::EventOut<PersonalStoreEvent> personal_store_events);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::command_system)
