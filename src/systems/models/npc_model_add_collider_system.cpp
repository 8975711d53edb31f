/*
 * Measures NPC models that have no collider yet. Each check that fails because something is not
 * loaded just returns, and since the ColliderEntity link is inserted last, the NPC keeps matching
 * the query and is tried again on the next run. Link and height are inserted together, so a height
 * set here comes with its collider.
 */
#include "src/systems/models/npc_model_add_collider_system.hpp"

#include <algorithm>
#include <optional>

#include "src/components/model_support.hpp"

namespace vosk_client {

namespace {

// How far the first frame of the NPC's first motion raises the root bone; none while that motion
// is still loading.
std::optional<float> motion_lift(const NpcModel& model, const engine::Assets<ZmoAsset>& motions,
                                 const engine::AssetServer& server) {
    const MotionHandle& motion = model.action_motions.front();
    if (motion.is_empty()) {
        return 0.0f; // the NPC has no such motion
    }
    if (const ZmoAsset* loaded = motions.get(motion)) {
        // Either list may be empty in a loaded motion, and front() on an empty one is undefined,
        // so both are checked first.
        const bool has_frame = !loaded->bones.empty() && !loaded->bones.front().translation.empty();
        const float top = has_frame ? loaded->bones.front().translation.front().y : 0.0f;
        // With a first frame at y 1.4 and a rest height of 1.0 the lift is 0.4; a frame at 0.8
        // would give -0.2 and is held at 0, so a motion cannot shrink the height.
        return std::max(0.0f, top - model.root_bone_position.y);
    }
    const engine::LoadState state = server.load_state(motion);
    if (state == engine::LoadState::NotLoaded || state == engine::LoadState::Loading) {
        return std::nullopt;
    }
    // Loading has ended without a usable asset, so waiting longer would keep the NPC without a
    // collider.
    return 0.0f;
}

} // namespace

void npc_model_add_collider_system(engine::Commands commands, NpcColliderQuery npcs,
                                   PartBoundsQuery<engine::SkinnedMesh> bounds,
                                   engine::Read<engine::Assets<engine::SkinnedMeshInverseBindposes>> inverse_bindposes,
                                   engine::Read<engine::Assets<ZmoAsset>> motions,
                                   engine::Read<engine::AssetServer> asset_server) {
    npcs.for_each([&](engine::Entity entity, const NpcModel& model, const engine::SkinnedMesh& skin) {
        PartBounds parts;
        if (!parts.add(bounds, model.model_parts)) {
            return;
        }
        const auto box = parts.box();
        if (!box) {
            return;
        }
        const auto lift = motion_lift(model, *motions, *asset_server);
        // The first joint is the collider's parent below, so an empty joint list has to stop here.
        if (!lift || skin.joints.empty()) {
            return;
        }
        const auto transform = skinned_collider_transform(inverse_bindposes->get(skin.inverse_bindposes), box->center);
        if (!transform) {
            return;
        }
        const engine::Entity collider =
            spawn_model_collider(commands, entity, skin.joints.front(), box->half_extents, npc_collider, *transform);
        // The box stores half extents: 0.9 with a lift of 0.4 gives a height of 2.2.
        commands.entity(entity).insert(ColliderEntity{collider}, ModelHeight{2.0f * box->half_extents.y + *lift});
    });
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::npc_model_add_collider_system)
