#include "engine/render/extract.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <type_traits>

#include "engine/core/cpu_features.hpp"
#include "engine/ecs/slot_list.hpp"
#include "engine/render/debug_lines.hpp"
#include "engine/render/frustum.hpp"
#include "engine/render/joint_matrix.hpp"
#include "engine/tasks/parts.hpp"

namespace engine {

namespace {

// Writes `count` joint matrices of `joints` by `Write` (joint global × inverse bind pose); a joint
// without a global transform is taken at the identity. Its slot is looked for after the last one.
template <auto Write>
[[gnu::always_inline]] inline void write_joint_matrices(const Pool<GlobalTransform>* globals, const Entity* joints,
                                                        const Mat4* inverse_bindposes, std::size_t count,
                                                        Mat4* matrices) {
    static const GlobalTransform identity;
    std::uint32_t slot = PoolBase::npos;
    for (std::size_t k = 0; k < count; ++k) {
        const GlobalTransform* joint = nullptr;
        if (globals != nullptr) {
            slot = slot_after(*globals, joints[k], slot);
            joint = slot != PoolBase::npos ? globals->value_at(slot) : nullptr;
        }
        Write((joint != nullptr ? *joint : identity).affine(), inverse_bindposes[k], matrices[k]);
    }
}

void write_joint_matrices_baseline(const Pool<GlobalTransform>* globals, const Entity* joints,
                                   const Mat4* inverse_bindposes, std::size_t count, Mat4* matrices) {
    write_joint_matrices<write_joint_matrix>(globals, joints, inverse_bindposes, count, matrices);
}

#if defined(__x86_64__)
[[gnu::target("avx2"), gnu::flatten]] void write_joint_matrices_avx2(const Pool<GlobalTransform>* globals,
                                                                     const Entity* joints,
                                                                     const Mat4* inverse_bindposes, std::size_t count,
                                                                     Mat4* matrices) {
    write_joint_matrices<write_joint_matrix_avx2>(globals, joints, inverse_bindposes, count, matrices);
}
#else
void write_joint_matrices_avx2(const Pool<GlobalTransform>* globals, const Entity* joints,
                               const Mat4* inverse_bindposes, std::size_t count, Mat4* matrices) {
    write_joint_matrices_baseline(globals, joints, inverse_bindposes, count, matrices);
}
#endif

// The joint matrices of one skin, built for the processor.
void write_skin_matrices(const Pool<GlobalTransform>* globals, const Entity* joints, const Mat4* inverse_bindposes,
                         std::size_t count, Mat4* matrices) {
    if (has_avx2()) {
        write_joint_matrices_avx2(globals, joints, inverse_bindposes, count, matrices);
    } else {
        write_joint_matrices_baseline(globals, joints, inverse_bindposes, count, matrices);
    }
}

// The fewest skins whose joint matrices are worth a thread of the compute pool: about half a
// microsecond each for 25 joints.
constexpr std::size_t min_skins_per_part = 64;

bool same_skin(const ExtractedSkinRanges::Range& range, const SkinnedMesh& skin, AssetId poses_id) noexcept {
    // Entities are equal when their bytes are: the lists are compared as one block.
    static_assert(std::has_unique_object_representations_v<Entity>);
    return range.inverse_bindposes == poses_id && range.joints->size() == skin.joints.size() &&
           (range.joints == &skin.joints ||
            std::memcmp(range.joints->data(), skin.joints.data(), range.count * sizeof(Entity)) == 0);
}

// The range of this frame made from the same inverse bind poses with the same joints, if any (a
// range is only made once its poses were loaded): the last one made, which the parts of one
// skeleton extracted one after another find, or the first made from the same first joint.
const ExtractedSkinRanges::Range* shared_range(const ExtractedSkinRanges& ranges, const SkinnedMesh& skin,
                                               AssetId poses_id) noexcept {
    const std::uint32_t key = skin.joints.front().index();
    if (!ranges.ranges.empty() && ranges.ranges.back().first_joint == key &&
        same_skin(ranges.ranges.back(), skin, poses_id)) {
        return &ranges.ranges.back();
    }
    if (key >= ranges.by_first_joint.size() || ranges.by_first_joint[key] == 0) {
        return nullptr;
    }
    const ExtractedSkinRanges::Range& range = ranges.ranges[ranges.by_first_joint[key] - 1];
    return same_skin(range, skin, poses_id) ? &range : nullptr;
}

void start_skin_frame(ExtractedSkinRanges& ranges) {
    for (const ExtractedSkinRanges::Range& range : ranges.ranges) {
        ranges.by_first_joint[range.first_joint] = 0;
    }
    ranges.ranges.clear();
}

} // namespace

void extract_views(World& world, RenderWorld& out) {
    world
        .query<Data<Entity, const Camera&, const GlobalTransform&, const Projection&, Opt<const Tonemapping&>,
                    Opt<const DebandDither&>, Opt<const BloomSettings&>>,
               With<Camera3DTag>>()
        .for_each([&](Entity e, const Camera& camera, const GlobalTransform& transform, const Projection& projection,
                      const Tonemapping* tonemapping, const DebandDither* dither, const BloomSettings* bloom) {
            if (!camera.active) {
                return;
            }
            ExtractedView v;
            v.camera = e;
            v.order = camera.order;
            v.view = transform.inverse().compute_matrix();
            v.projection = projection.matrix();
            v.position = transform.translation();
            v.hdr = camera.hdr;
            v.tonemapping = tonemapping != nullptr ? *tonemapping : Tonemapping::None;
            v.deband_dither = dither != nullptr ? *dither : DebandDither::Disabled;
            if (bloom != nullptr) {
                v.bloom = *bloom;
            }
            v.frustum = Frustum::from_view_projection(v.projection * v.view);
            out.views.push_back(v);
        });
    std::stable_sort(out.views.begin(), out.views.end(),
                     [](const ExtractedView& a, const ExtractedView& b) { return a.order < b.order; });
}

void extract_lights(World& world, RenderWorld& out) {
    if (const auto* ambient = world.resource<AmbientLight>()) {
        out.ambient = Vec3(ambient->color) * ambient->brightness;
    }
    if (const auto* clear = world.resource<ClearColor>()) {
        out.clear_color = clear->color;
    }
    if (const auto* msaa = world.resource<Msaa>()) {
        out.msaa_samples = msaa->samples;
    }
    world.query<Data<const DirectionalLight&, const GlobalTransform&, Opt<const ShadowCascade&>>>().for_each(
        [&](const DirectionalLight& light, const GlobalTransform& transform, const ShadowCascade* cascade) {
            if (out.light) {
                return; // one directional light
            }
            ExtractedDirectionalLight l;
            const Mat4 m = transform.compute_matrix();
            l.direction = glm::normalize(-Vec3(m[2]));
            l.color = Vec3(light.color) * (light.illuminance / 100000.0f);
            l.shadows = light.shadows_enabled;
            l.depth_bias = light.shadow_depth_bias;
            l.normal_bias = light.shadow_normal_bias;
            const ShadowCascade c = cascade != nullptr ? *cascade : ShadowCascade{};
            // Light space: looking along the light direction through the cascade centre.
            const Vec3 up = std::abs(l.direction.y) > 0.99f ? Vec3(0.0f, 0.0f, 1.0f) : Vec3(0.0f, 1.0f, 0.0f);
            const Vec3 eye = c.center - l.direction * (c.depth_range * 0.5f);
            const Mat4 view = glm::lookAtRH(eye, c.center, up);
            const Mat4 proj =
                glm::orthoRH_ZO(-c.half_size, c.half_size, -c.half_size, c.half_size, c.depth_range, 0.0f);
            l.view_projection = proj * view;
            out.light = l;
        });
}

void extract_debug_lines(World& world, RenderWorld& out) {
    auto* lines = world.resource_mut<DebugLines>();
    if (lines == nullptr) {
        return;
    }
    if (lines->enabled) {
        out.lines.swap(lines->lines);
        out.line_width = lines->width;
        out.line_depth_bias = lines->depth_bias;
    }
    lines->lines.clear();
}

bool extract_skin(World& world, const SkinnedMesh& skin, RenderWorld& out, ExtractedMesh& item) {
    ExtractedSkinRanges& ranges = out.skin_ranges;
    if (out.joints.empty()) {
        start_skin_frame(ranges);
    }
    const AssetId poses_id = skin.inverse_bindposes.id();
    if (!skin.joints.empty()) {
        if (const ExtractedSkinRanges::Range* range = shared_range(ranges, skin, poses_id)) {
            item.joint_offset = range->offset;
            item.joint_count = range->count;
            return true;
        }
    }
    const auto* store = world.resource<Assets<SkinnedMeshInverseBindposes>>();
    const SkinnedMeshInverseBindposes* poses = store != nullptr ? store->get(skin.inverse_bindposes) : nullptr;
    if (poses == nullptr) {
        return false;
    }
    const std::size_t count = std::min({skin.joints.size(), poses->matrices.size(), max_joints});
    item.joint_offset = static_cast<std::uint32_t>(out.joints.size());
    item.joint_count = static_cast<std::uint32_t>(count);
    // Grown without clearing (`DefaultInitAllocator`): each matrix is written once.
    out.joints.resize(out.joints.size() + count);
    if (ranges.defer_matrices) {
        ranges.pending.push_back({skin.joints.data(), poses->matrices.data(), item.joint_offset, item.joint_count});
    } else {
        write_skin_matrices(world.find_pool<GlobalTransform>(), skin.joints.data(), poses->matrices.data(), count,
                            out.joints.data() + item.joint_offset);
    }
    if (!skin.joints.empty()) {
        const std::uint32_t key = skin.joints.front().index();
        if (key >= ranges.by_first_joint.size()) {
            ranges.by_first_joint.resize(std::size_t{key} + 1, 0);
        }
        ranges.ranges.push_back({key, item.joint_offset, item.joint_count, poses_id, &skin.joints});
        if (ranges.by_first_joint[key] == 0) {
            ranges.by_first_joint[key] = static_cast<std::uint32_t>(ranges.ranges.size());
        }
    }
    return true;
}

void write_pending_joint_matrices(World& world, RenderWorld& out, TaskPool& pool) {
    std::vector<ExtractedSkinRanges::Pending>& pending = out.skin_ranges.pending;
    const Pool<GlobalTransform>* globals = world.find_pool<GlobalTransform>();
    Mat4* const matrices = out.joints.data();
    // Each part writes its skins' own matrices, reading only the joints' global transforms and the
    // inverse bind poses, which nothing writes meanwhile. The same share every frame, as posing and
    // propagation share the joints: mostly on the core that computed the joints' global transforms.
    for_each_share(pool, pending.size(), min_skins_per_part, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            const ExtractedSkinRanges::Pending& p = pending[i];
            write_skin_matrices(globals, p.joints, p.inverse_bindposes, p.count, matrices + p.offset);
        }
    });
    pending.clear();
}

void calculate_bounds_system(World& world) {
    const auto* meshes = world.resource<Assets<Mesh>>();
    if (meshes == nullptr) {
        return;
    }
    std::vector<std::pair<Entity, Aabb>> found;
    world.query<Data<Entity, const Handle<Mesh>&>, Without<Aabb>>().for_each([&](Entity e, const Handle<Mesh>& h) {
        const Mesh* mesh = meshes->get(h);
        const VertexValues* positions = mesh != nullptr ? mesh->attribute(mesh_attribute::Position) : nullptr;
        const auto* p = positions != nullptr ? std::get_if<std::vector<Vec3>>(positions) : nullptr;
        if (p == nullptr || p->empty()) {
            return;
        }
        Vec3 lo(std::numeric_limits<float>::max());
        Vec3 hi(std::numeric_limits<float>::lowest());
        for (const Vec3& v : *p) {
            if (!is_finite(v)) {
                continue; // not a point: an infinite corner would make the box uncullable
            }
            lo = glm::min(lo, v);
            hi = glm::max(hi, v);
        }
        found.emplace_back(e, Aabb::from_min_max(lo, hi));
    });
    for (auto& [e, aabb] : found) {
        world.insert(e, aabb);
    }
}

namespace {

struct CameraFrustum {
    Entity camera;
    FrustumLanes frustum;
    std::vector<Entity> visible;
    Entity* next = nullptr; // where `visible` is written
};

// The check of every entity kept in `kept` against each camera in `cameras` (a span of one camera,
// the common case, lets the compiler keep its list's end in a register): lists are written through
// their cursors, which start at storage as long as the list of checked entities.
template <class Cameras>
void check_entities(const VisibilityCheckCache& kept, Cameras cameras, const Pool<ComputedVisibility>& computed,
                    const Pool<GlobalTransform>& transforms, const Pool<Aabb>& bounds, auto&& set_in_view) {
    const std::size_t n = kept.order.size();
    const Entity* const order = kept.order.data();
    const std::uint32_t* computed_slot = kept.computed.data();
    const std::uint32_t* transform_slot = kept.transforms.data();
    const std::uint32_t* bounds_slot = kept.bounds.data();
    const std::uint32_t* unculled_slot = kept.unculled.data();
    for (std::size_t i = 0; i < n; ++i) {
        const ComputedVisibility& now = *computed.value_at(computed_slot[i]);
        bool in_view = false;
        if (now.visible_in_hierarchy) {
            if (bounds_slot[i] == PoolBase::npos || unculled_slot[i] != PoolBase::npos) {
                for (CameraFrustum& camera : cameras) {
                    *camera.next++ = order[i];
                }
                in_view = !cameras.empty();
            } else {
                const Aabb& aabb = *bounds.value_at(bounds_slot[i]);
                const Affine3& model = transforms.value_at(transform_slot[i])->affine();
                for (CameraFrustum& camera : cameras) {
                    if (camera.frustum.intersects_obb(aabb, model)) {
                        *camera.next++ = order[i];
                        in_view = true;
                    }
                }
            }
        }
        if (now.visible_in_view != in_view) {
            set_in_view(computed_slot[i], in_view);
        }
    }
}

// The check against one camera, built for AVX2 where the processor has it: the box test in
// three-operand instructions (without FMA, so each lane rounds as the baseline's).
template <class SetInView>
#if defined(__x86_64__)
[[gnu::target("avx2"), gnu::flatten]]
#endif
void check_entities_avx2(const VisibilityCheckCache& kept, std::span<CameraFrustum, 1> camera,
                         const Pool<ComputedVisibility>& computed, const Pool<GlobalTransform>& transforms,
                         const Pool<Aabb>& bounds, SetInView& set_in_view) {
    check_entities(kept, camera, computed, transforms, bounds, set_in_view);
}

} // namespace

void check_visibility_system(World& world, Persistent<VisibilityCheckCache> cache) {
    std::vector<CameraFrustum> cameras;
    world.query<Data<Entity, const Camera&, const GlobalTransform&, const Projection&>, With<Camera3DTag>>().for_each(
        [&](Entity e, const Camera& camera, const GlobalTransform& transform, const Projection& projection) {
            if (camera.active) {
                cameras.push_back({e,
                                   FrustumLanes(Frustum::from_view_projection(projection.matrix() *
                                                                              transform.inverse().compute_matrix())),
                                   {}});
            }
        });
    // Every entity with a computed visibility and a global transform, read by the slots kept in the
    // cache: most of them (a skeleton's joints) have no bounds and are only listed, so a lookup in
    // each pool would cost more than their check.
    auto checked = world.query<
        Data<Entity, ComputedVisibility&, const GlobalTransform&, Opt<const Aabb&>, Opt<const SkipFrustumCulling&>>>();
    VisibilityCheckCache& kept = *cache;
    const Pool<ComputedVisibility>& computed = checked.pool<ComputedVisibility>();
    const Pool<GlobalTransform>& transforms = checked.pool<GlobalTransform>();
    const Pool<Aabb>& bounds = checked.pool<Aabb>();
    const PoolBase& unculled = checked.pool<SkipFrustumCulling>();
    const bool reordered = kept.computed_pool != &computed || kept.transform_pool != &transforms ||
                           kept.computed_layout != computed.layout_version() ||
                           kept.transform_layout != transforms.layout_version();
    if (reordered) {
        kept.order.clear();
        checked.for_each([&](Entity e, auto&&...) { kept.order.push_back(e); });
        kept.computed_pool = &computed;
        kept.transform_pool = &transforms;
        kept.computed_layout = computed.layout_version();
        kept.transform_layout = transforms.layout_version();
    }
    const std::size_t n = kept.order.size();
    const auto entity_at = [&](std::size_t i) { return kept.order[i]; };
    kept.computed.refresh(computed, n, entity_at, reordered);
    kept.transforms.refresh(transforms, n, entity_at, reordered);
    kept.bounds.refresh(bounds, n, entity_at, reordered);
    kept.unculled.refresh(unculled, n, entity_at, reordered);
    // Each camera's list is refilled in the storage of its last one: it is as long as what the camera
    // sees, every frame. It is grown to the count of checked entities (only what it lacks is filled)
    // and cut to what was seen.
    for (CameraFrustum& c : cameras) {
        if (auto* last = world.get_mut<VisibleEntities>(c.camera)) {
            c.visible.swap(last->entities);
        }
        if (c.visible.size() < n) {
            c.visible.resize(n);
        }
        c.next = c.visible.data();
    }
    const auto set_in_view = [&](std::uint32_t slot, bool in_view) {
        checked.at_slot<ComputedVisibility>(slot)->visible_in_view = in_view;
    };
    if (cameras.size() == 1 && has_avx2()) {
        check_entities_avx2(kept, std::span<CameraFrustum, 1>(cameras.data(), 1), computed, transforms, bounds,
                            set_in_view);
    } else if (cameras.size() == 1) {
        check_entities(kept, std::span<CameraFrustum, 1>(cameras.data(), 1), computed, transforms, bounds, set_in_view);
    } else {
        check_entities(kept, std::span<CameraFrustum>(cameras), computed, transforms, bounds, set_in_view);
    }
    for (CameraFrustum& c : cameras) {
        c.visible.resize(static_cast<std::size_t>(c.next - c.visible.data()));
        if (auto* last = world.get_mut<VisibleEntities>(c.camera)) {
            last->entities.swap(c.visible);
        } else {
            world.insert(c.camera, VisibleEntities{std::move(c.visible)});
        }
    }
}

} // namespace engine
