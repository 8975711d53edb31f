#pragma once

// Extraction: copies what the frame draws from the main world into the render world. Only
// entities visible in the hierarchy and in a view are extracted; meshes whose skin's inverse bind
// poses are not loaded yet are left out. Main thread (the joint matrices may be written on the
// compute pool); reads the main world only.

#include "engine/asset/assets.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/slot_list.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/ecs/world.hpp"
#include "engine/render/components.hpp"
#include "engine/render/cpu/mesh.hpp"
#include "engine/render/render_world.hpp"
#include "engine/tasks/task_pool.hpp"
#include "engine/transform/transform.hpp"
#include "engine/transform/visibility.hpp"

namespace engine {

void extract_views(World& world, RenderWorld& out);
void extract_lights(World& world, RenderWorld& out);
void extract_debug_lines(World& world, RenderWorld& out);

// Points `item` at the joint matrices of a skin (joint global × inverse bind pose) in `out.joints`,
// appending them unless a skin with the same joints and inverse bind poses was extracted this frame
// (see ExtractedSkinRanges); false when the inverse bind poses are not loaded.
bool extract_skin(World& world, const SkinnedMesh& skin, RenderWorld& out, ExtractedMesh& item);
// Writes the joint matrices that extraction left pending (`ExtractedSkinRanges::defer_matrices`) on
// `pool`, an even share of the skins on each thread, and empties the list.
void write_pending_joint_matrices(World& world, RenderWorld& out, TaskPool& pool);

// Every visible entity with a mesh handle, a material handle of type M and a global transform.
template <class M>
void extract_material_meshes(World& world, RenderWorld& out) {
    world
        .query<Data<Entity, const Handle<Mesh>&, const Handle<M>&, const GlobalTransform&, const ComputedVisibility&,
                    Opt<const SkinnedMesh&>, Opt<const NoShadowCast&>, Opt<const NoShadowReceive&>>>()
        .for_each([&](Entity e, const Handle<Mesh>& mesh, const Handle<M>& material, const GlobalTransform& transform,
                      const ComputedVisibility& visibility, const SkinnedMesh* skin, const NoShadowCast* no_cast,
                      const NoShadowReceive* no_receive) {
            if (!visibility.is_visible() || mesh.is_empty() || material.is_empty()) {
                return;
            }
            ExtractedMesh item{e, mesh.id(), material.id(),      transform.compute_matrix(),
                               0, 0,         no_cast == nullptr, no_receive == nullptr};
            if (skin != nullptr && !extract_skin(world, *skin, out, item)) {
                return;
            }
            out.meshes.push_back(item);
        });
}

// CalculateBounds: an Aabb for every mesh entity that has none, once its mesh has positions.
void calculate_bounds_system(World& world);
// What the visibility check keeps between runs: the entities it checks, in the order of its query,
// and their dense slots in the pools it reads. The order is taken again when the pools of computed
// visibility or global transforms change their layout, the slots of a pool when its layout changes.
struct VisibilityCheckCache {
    std::vector<Entity> order;
    const PoolBase* computed_pool = nullptr;
    const PoolBase* transform_pool = nullptr;
    std::uint64_t computed_layout = 0;
    std::uint64_t transform_layout = 0;
    SlotList computed;
    SlotList transforms;
    SlotList bounds;
    SlotList unculled;
};

// CheckVisibility: `visible_in_view` from each active 3D camera's frustum (an entity without an
// Aabb, or with SkipFrustumCulling, is in every view), and each camera's VisibleEntities.
void check_visibility_system(World& world, Persistent<VisibilityCheckCache> cache);

} // namespace engine
