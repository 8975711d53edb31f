#pragma once

// The character-select scene: the row of slot entities in the title zone and the models on them.
// - Entering the screen frees the pointer, replaces the free and orbit cameras by the entry camera
//   motion, starts at `CharacterSelectStart`, spawns one slot entity per slot transform of the game
//   data, asks the world server for the character list (when connected) and loads the title zone.
// - Leaving despawns the slots with their models, drops the list, the state and the slot models,
//   and has every name tag rebuilt.
// - `character_select_models_system` puts each listed character (unarmed) on its slot and plays its
//   motion: the select motion for the selected character, action 5 for one waiting for deletion,
//   else action 0. Slots beyond the list are emptied; characters beyond the slots get none.
// Main thread; the models system in Update while on the screen.

#include <optional>

#include "engine/app/events.hpp"
#include "engine/app/state.hpp"
#include "engine/asset/asset_server.hpp"
#include "engine/ecs/commands.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/render/components.hpp"
#include "engine/window/window.hpp"
#include "src/animation/animation_state.hpp"
#include "src/components/character_model.hpp"
#include "src/events/load_zone_event.hpp"
#include "src/resources/character_list.hpp"
#include "src/resources/character_select_state.hpp"
#include "src/resources/game_data.hpp"
#include "src/resources/name_tag_cache.hpp"
#include "src/resources/server_connection.hpp"

namespace vosk_client {

inline constexpr const char* character_select_enter_camera_motion = "3DDATA/TITLE/CAMERA01_INSELECT01.ZMO";
inline constexpr const char* character_select_motion = "3DDATA/MOTION/AVATAR/EVENT_SELECT_M1.ZMO";
// The action motions of a character standing in the row and of one waiting for deletion.
inline constexpr std::size_t character_select_idle_action = 0;
inline constexpr std::size_t character_select_deleting_action = 5;

using CharacterSelectWindowQuery = engine::Query<engine::Data<engine::Window&>, engine::With<engine::PrimaryWindow>>;
using CharacterSelectCameraQuery = engine::Query<engine::Data<engine::Entity>, engine::With<engine::Camera3DTag>>;
using CharacterSelectAnimationQuery =
    engine::Query<engine::Data<engine::Opt<const SkeletalAnimation&>, const CharacterModel&>,
                  engine::With<engine::SkinnedMesh>>;

void character_select_enter_system(engine::Commands commands, CharacterSelectWindowQuery windows,
                                   CharacterSelectCameraQuery cameras, engine::EventOut<LoadZoneEvent> load_zone_events,
                                   engine::Read<engine::AssetServer> asset_server, engine::Read<GameData> game_data,
                                   engine::MaybeRead<WorldConnection> world_connection);

void character_select_exit_system(engine::Commands commands, engine::MaybeRead<CharacterSelectModelList> model_list,
                                  engine::MaybeWrite<NameTagCache> name_tag_cache);

void character_select_models_system(engine::Commands commands, engine::MaybeWrite<CharacterSelectModelList> model_list,
                                    engine::MaybeRead<CharacterList> character_list,
                                    engine::MaybeRead<CharacterSelectState> state,
                                    CharacterSelectAnimationQuery animations, engine::Read<GameData> game_data,
                                    engine::Persistent<bool> warned_surplus);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::character_select_enter_system)
ENGINE_EXTERN_SYSTEM(vosk_client::character_select_exit_system)
ENGINE_EXTERN_SYSTEM(vosk_client::character_select_models_system)
