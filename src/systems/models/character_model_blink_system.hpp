#pragma once

// Eye blinks: every living character with a model keeps its eyes open and shut for random spans
// (`CharacterBlinkTimer`); a dead one keeps them shut. A state change clips the face mesh to its
// open or its shut eyes, the last material of the face mesh holding the closed-eye triangles.

#include "engine/app/time.hpp"
#include "engine/asset/assets.hpp"
#include "engine/asset/handle.hpp"
#include "engine/ecs/commands.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "src/components/character_model.hpp"
#include "src/components/client_entity.hpp"
#include "src/components/model_support.hpp"
#include "src/core/random_source.hpp"
#include "src/mesh_asset/zms_material_num_faces.hpp"

namespace vosk_client {

void character_model_blink_system(
    engine::Commands commands,
    engine::Query<engine::Data<const CharacterModel&, CharacterBlinkTimer&, engine::Opt<const Dead&>>> characters,
    engine::Query<engine::Data<const engine::Handle<ZmsMaterialNumFaces>&>> face_meshes,
    engine::Read<engine::Assets<ZmsMaterialNumFaces>> face_counts, engine::Read<engine::Time> time,
    engine::Write<RandomSource> random);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::character_model_blink_system)
