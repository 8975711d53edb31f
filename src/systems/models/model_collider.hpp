#pragma once

// What the four collider systems share: the union of the bounding boxes of a model's mesh parts,
// the collision groups of entity colliders, and the collider entity spawned under the model.
// Colliders wait for a model whose meshes have all loaded; until then the owner has none.

#include <optional>
#include <span>

#include "engine/asset/assets.hpp"
#include "engine/core/math.hpp"
#include "engine/ecs/commands.hpp"
#include "engine/ecs/query.hpp"
#include "engine/physics/components.hpp"
#include "engine/render/components.hpp"
#include "engine/render/cpu/mesh.hpp"
#include "engine/transform/transform.hpp"
#include "engine/transform/visibility.hpp"

namespace vosk_client {

// Entity colliders: the local player's character or stall, any other character or stall, NPCs and
// monsters, item drops; all share one filter, which rays of memberships 0x20, 0x10000 and 0x40000
// meet.
inline constexpr std::uint32_t collider_filter = 0x50020u;
inline constexpr engine::CollisionGroups local_player_collider{0x200u, collider_filter};
inline constexpr engine::CollisionGroups character_collider{0x400u, collider_filter};
inline constexpr engine::CollisionGroups npc_collider{0x800u, collider_filter};
inline constexpr engine::CollisionGroups item_drop_collider{0x1000u, collider_filter};

// What a name tag is raised by above a character's or a stall's box.
inline constexpr float character_model_height_margin = 0.65f;

// The box of a mesh part, once its mesh has loaded; parts that the query does not match (no mesh)
// count as having no box.
template <class Filter>
using PartBoundsQuery = engine::Query<engine::Data<engine::Opt<const engine::Aabb&>>, engine::With<Filter>>;
using MeshBoundsQuery = PartBoundsQuery<engine::Handle<engine::Mesh>>;

// Running union of part boxes (in the model's space).
class PartBounds {
public:
    // Adds the boxes of `parts`; false when the model is not ready: a part is gone, or a mesh part
    // has no box yet.
    template <class Filter>
    bool add(PartBoundsQuery<Filter>& bounds, std::span<const engine::Entity> parts) {
        for (const engine::Entity part : parts) {
            const auto found = bounds.get(part);
            if (!found) {
                if (found.error().kind == engine::QueryErrorKind::NoSuchEntity) {
                    return false;
                }
                continue;
            }
            const engine::Aabb* box = *found;
            if (box == nullptr) {
                return false;
            }
            merge(box->min(), box->max());
        }
        return true;
    }

    // None until a box was merged.
    [[nodiscard]] std::optional<engine::Aabb> box() const {
        return merged_ ? std::optional(engine::Aabb::from_min_max(min_, max_)) : std::nullopt;
    }

private:
    void merge(engine::Vec3 min, engine::Vec3 max);

    bool merged_ = false;
    engine::Vec3 min_{0.0f};
    engine::Vec3 max_{0.0f};
};

// The collider's transform under the skeleton's root bone for a box centred at `centre` in model
// space: the root's inverse bind pose applied to the centre, a quarter turn about the bone's z axis.
// None while the poses are not loaded, or when they hold no usable first matrix.
[[nodiscard]] std::optional<engine::Transform>
skinned_collider_transform(const engine::SkinnedMeshInverseBindposes* poses, engine::Vec3 centre);

// Spawns the collider (cuboid of `half_extents`, `groups`, `transform`) as a child of `parent`,
// naming `owner` as its owner; returns it. The owner's link is left to the caller.
engine::Entity spawn_model_collider(engine::Commands& commands, engine::Entity owner, engine::Entity parent,
                                    engine::Vec3 half_extents, engine::CollisionGroups groups,
                                    const engine::Transform& transform);

} // namespace vosk_client
