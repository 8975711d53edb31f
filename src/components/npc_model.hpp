#pragma once

// The model built for an NPC or monster. Plain value; the entities may have been despawned since,
// and a motion handle that refers to no asset stands for a missing motion.

#include <array>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/ecs/entity.hpp"
#include "engine/ecs/reflect.hpp"
#include "src/components/character_model.hpp"
#include "vosk-data/src/ids.hpp"
#include "vosk-data/src/npc_database.hpp"

namespace vosk_client {

struct NpcModel {
    vosk_data::NpcId npc_id;
    std::vector<engine::Entity> model_parts;
    // Indexed by NpcMotionAction.
    std::array<MotionHandle, vosk_data::npc_motion_action_count> action_motions{};
    // The skeleton's first bone, in metres with Y up; zero when the skeleton has no bones.
    engine::Vec3 root_bone_position{0.0f};
};
ENGINE_REFLECT(NpcModel, npc_id, model_parts, action_motions, root_bone_position)

} // namespace vosk_client
