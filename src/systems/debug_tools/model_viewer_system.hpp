#pragma once

// The model viewer mode (`AppState::ModelViewer`):
// - `model_viewer_enter_system`: a free camera at (0, 10, 15) looking 20° down on every 3D camera,
//   a new `ModelViewerState` (one NPC, one character), white ambient light and the debug windows
//   of the mode (debug UI, debug drawing, item and NPC browsers);
// - `model_viewer_system` (PostUpdate, GameStages::ZoneChange, while in the mode): the "Model
//   Viewer" window (NPC and character counts, "Spawn Damage") and the "Animation" window (one
//   motion for every model), then spawns or despawns viewer entities to match the counts;
// - `model_viewer_exit_system`: despawns every viewer character and NPC.

#include "engine/ecs/commands.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gui/gui_context.hpp"
#include "engine/render/components.hpp"
#include "engine/transform/transform.hpp"
#include "src/components/character_model.hpp"
#include "src/components/model_support.hpp"
#include "src/components/npc_model.hpp"
#include "src/core/random_source.hpp"
#include "src/resources/game_data.hpp"
#include "src/systems/combat/damage_digits_spawner.hpp"
#include "src/systems/debug_tools/model_viewer_state.hpp"
#include "src/ui/debug/ui_state_debug_windows.hpp"

namespace vosk_client {

void model_viewer_enter_system(engine::Commands commands,
                               engine::Query<engine::Data<engine::Entity>, engine::With<engine::Camera3DTag>> cameras,
                               engine::Read<GameData> game_data, engine::Write<UiStateDebugWindows> debug_windows);

using ViewerCharacterQuery =
    engine::Query<engine::Data<engine::Entity, const engine::GlobalTransform&, engine::Opt<const ModelHeight&>>,
                  engine::With<CharacterModel>>;
using ViewerNpcQuery =
    engine::Query<engine::Data<engine::Entity, const engine::GlobalTransform&, engine::Opt<const ModelHeight&>>,
                  engine::With<NpcModel>>;
using ViewerModelQuery =
    engine::Query<engine::Data<engine::Entity, engine::Opt<const CharacterModel&>, engine::Opt<const NpcModel&>>>;

void model_viewer_system(engine::Commands commands, engine::Write<engine::GuiContext> gui,
                         engine::MaybeWrite<ModelViewerState> state, engine::Read<GameData> game_data,
                         ViewerCharacterQuery characters, ViewerNpcQuery npcs, ViewerModelQuery models,
                         engine::MaybeRead<DamageDigitsSpawner> damage_digits, engine::Write<RandomSource> random);

void model_viewer_exit_system(engine::Commands commands, engine::MaybeRead<ModelViewerState> state);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::model_viewer_enter_system)
ENGINE_EXTERN_SYSTEM(vosk_client::model_viewer_exit_system)
ENGINE_EXTERN_SYSTEM(vosk_client::model_viewer_system)
