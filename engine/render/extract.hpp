#pragma once

// Extraction: copies what the frame draws from the main world into the render world. Only
// entities visible in the hierarchy and in a view are extracted; meshes whose skin's inverse bind
// poses are not loaded yet are left out. Main thread (the joint matrices may be written on the
// compute pool); reads the main world only.

#include <array>
#include <cstdint>
#include <vector>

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

// What the extraction of one material type's meshes keeps between frames (a resource of the render
// world): the entities of its query in the query's order, and their dense slots in the pools it
// reads. The order is taken again when a required pool changes its layout, the slots of a pool
// when its layout changes; the items themselves are read every frame.
template <class M>
struct MeshExtractionCache {
    std::vector<Entity> order;
    std::array<const PoolBase*, 4> required{};
    std::array<std::uint64_t, 4> layouts{};
    SlotList meshes;
    SlotList materials;
    SlotList transforms;
    SlotList visibility;
    SlotList skins;
    SlotList no_cast;
    SlotList no_receive;
};

// Every visible entity with a mesh handle, a material handle of type M and a global transform, in
// the order of the query below, read by the slots kept in a MeshExtractionCache<M>.
template <class M>
void extract_material_meshes(World& world, RenderWorld& out) {
    auto query = world.query<
        Data<Entity, const Handle<Mesh>&, const Handle<M>&, const GlobalTransform&, const ComputedVisibility&,
             Opt<const SkinnedMesh&>, Opt<const NoShadowCast&>, Opt<const NoShadowReceive&>>>();
    auto* kept = out.resource_mut<MeshExtractionCache<M>>();
    if (kept == nullptr) {
        kept = &out.insert_resource(MeshExtractionCache<M>{});
    }
    const auto& meshes = query.template pool<Handle<Mesh>>();
    const auto& materials = query.template pool<Handle<M>>();
    const auto& transforms = query.template pool<GlobalTransform>();
    const auto& visibility = query.template pool<ComputedVisibility>();
    const auto& skins = query.template pool<SkinnedMesh>();
    const std::array<const PoolBase*, 4> required{&meshes, &materials, &transforms, &visibility};
    const std::array<std::uint64_t, 4> layouts{meshes.layout_version(), materials.layout_version(),
                                               transforms.layout_version(), visibility.layout_version()};
    const bool reordered = kept->required != required || kept->layouts != layouts;
    if (reordered) {
        kept->order.clear();
        query.for_each([&](Entity e, auto&&...) { kept->order.push_back(e); });
        kept->required = required;
        kept->layouts = layouts;
    }
    const std::size_t n = kept->order.size();
    const auto entity_at = [&](std::size_t i) { return kept->order[i]; };
    kept->meshes.refresh(meshes, n, entity_at, reordered);
    kept->materials.refresh(materials, n, entity_at, reordered);
    kept->transforms.refresh(transforms, n, entity_at, reordered);
    kept->visibility.refresh(visibility, n, entity_at, reordered);
    kept->skins.refresh(skins, n, entity_at, reordered);
    kept->no_cast.refresh(query.template pool<NoShadowCast>(), n, entity_at, reordered);
    kept->no_receive.refresh(query.template pool<NoShadowReceive>(), n, entity_at, reordered);
    for (std::size_t i = 0; i < n; ++i) {
        const Handle<Mesh>& mesh = *meshes.value_at(kept->meshes[i]);
        const Handle<M>& material = *materials.value_at(kept->materials[i]);
        if (!visibility.value_at(kept->visibility[i])->is_visible() || mesh.is_empty() || material.is_empty()) {
            continue;
        }
        // Made in place: the item and its matrix are written once.
        ExtractedMesh& item = out.meshes.emplace_back(
            kept->order[i], mesh.id(), material.id(), transforms.value_at(kept->transforms[i])->compute_matrix(), 0, 0,
            kept->no_cast[i] == PoolBase::npos, kept->no_receive[i] == PoolBase::npos);
        if (const std::uint32_t skin = kept->skins[i];
            skin != PoolBase::npos && !extract_skin(world, *skins.value_at(skin), out, item)) {
            out.meshes.pop_back();
        }
    }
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
