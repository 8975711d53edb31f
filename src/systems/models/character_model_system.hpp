#pragma once

// Keeps every character's model in step with its data. `character_model_update_system` builds the
// model of a character that gains `CharacterInfo` and `Equipment`, swaps only the parts whose item
// changed on an equipment change, rebuilds the whole model on a change of gender, and gives no new
// model to a character that shows a personal store. Every change drops the collider (and an
// equipment change the model height) so that the collider system measures the model again. While
// the character drives, new parts hang on its own skeleton, seated on the vehicle.

#include "engine/ecs/commands.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/render/components.hpp"
#include "src/components/character_model.hpp"
#include "src/components/model_support.hpp"
#include "src/components/personal_store.hpp"
#include "src/components/vehicle_model.hpp"
#include "src/systems/models/model_spawn_params.hpp"
#include "vosk-game-common/src/character_info.hpp"
#include "vosk-game-common/src/equipment.hpp"

namespace vosk_client {

using CharacterModelQuery = engine::Query<
    engine::Data<engine::Entity, const vosk_game_common::CharacterInfo&, const vosk_game_common::Equipment&,
                 engine::Opt<CharacterModel&>, engine::Opt<DummyBoneOffset&>, engine::Opt<engine::SkinnedMesh&>,
                 engine::Opt<const PersonalStore&>, engine::Opt<const Vehicle&>>,
    engine::Or<engine::Changed<vosk_game_common::CharacterInfo>, engine::Changed<vosk_game_common::Equipment>,
               engine::Changed<PersonalStore>>>;

// The skeleton of a character seated on a vehicle: its root bone carries the character's own skin.
using SeatedSkeletonQuery = engine::Query<engine::Data<const engine::SkinnedMesh&, const DummyBoneOffset&>,
                                          engine::Without<vosk_game_common::CharacterInfo>>;

void character_model_update_system(engine::Commands commands, CharacterModelQuery characters,
                                   SeatedSkeletonQuery seated, ModelSpawnParams models);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::character_model_update_system)
