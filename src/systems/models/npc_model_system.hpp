#pragma once

// NPC and monster models: `npc_model_update_system` builds the model of an entity that gains an
// `Npc`, and rebuilds it when the NPC number changes (the server can turn one NPC into another),
// setting the display name and the scale of the NPC record with it. A number without a model
// entry gets an empty model, which never gets a collider.

#include "engine/ecs/commands.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/render/components.hpp"
#include "engine/transform/transform.hpp"
#include "src/components/model_support.hpp"
#include "src/components/npc_model.hpp"
#include "src/resources/game_data.hpp"
#include "src/systems/models/model_spawn_params.hpp"
#include "vosk-game-common/src/character_state.hpp"

namespace vosk_client {

using NpcModelQuery = engine::Query<
    engine::Data<engine::Entity, const vosk_game_common::Npc&, const engine::Transform&, engine::Opt<NpcModel&>,
                 engine::Opt<engine::SkinnedMesh&>, engine::Opt<DummyBoneOffset&>>,
    engine::Changed<vosk_game_common::Npc>>;

void npc_model_update_system(engine::Commands commands, NpcModelQuery npcs, ModelSpawnParams models,
                             engine::Read<GameData> game_data);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::npc_model_update_system)
