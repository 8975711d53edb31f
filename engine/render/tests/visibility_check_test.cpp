/*
 * Steps an app without a GPU through 200 random frames and compares the visibility results it
 * leaves in the world with a slow reference computed from the same components. Each frame applies
 * four random edits, records every ComputedVisibility with its change tick, runs the update, then
 * compares flags, ticks and the cameras' VisibleEntities lists. The reference reads
 * visible_in_hierarchy and GlobalTransform as the update left them, so it has to run after the
 * update, and it checks the frustum step rather than the propagation before it.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

#include "engine/ecs/hierarchy.hpp"
#include "engine/render/extract.hpp"
#include "engine/render/frustum.hpp"
#include "engine/render/tests/render_fixture.hpp"

namespace engine {
namespace {

using testing::spawn_camera;

// What the frustum check gives when every entity is looked up in its query: each active 3D camera's
// visible entities in the query's order, and each entity's visible_in_view.
struct PlainCheck {
    std::map<Entity, std::vector<Entity>> visible;
    std::map<Entity, bool> in_view;
};

PlainCheck plain_check(World& w) {
    struct View {
        Entity camera;
        Frustum frustum;
    };
    std::vector<View> views;
    w.query<Data<Entity, const Camera&, const GlobalTransform&, const Projection&>, With<Camera3DTag>>().for_each(
        [&](Entity e, const Camera& camera, const GlobalTransform& transform, const Projection& projection) {
            if (camera.active) {
                // The inverse of the camera's global transform takes world space to camera space,
                // so the frustum is in world space, where each entity's box is placed by its own
                // matrix.
                views.push_back(
                    {e, Frustum::from_view_projection(projection.matrix() * transform.inverse().compute_matrix())});
            }
        });
    PlainCheck out;
    for (const View& v : views) {
        // Creates an empty list, so an active camera that sees nothing is still compared.
        out.visible[v.camera];
    }
    w.query<Data<Entity, const ComputedVisibility&, const GlobalTransform&, Opt<const Aabb&>,
                 Opt<const SkipFrustumCulling&>>>()
        .for_each([&](Entity e, const ComputedVisibility& computed, const GlobalTransform& transform, const Aabb* aabb,
                      const SkipFrustumCulling* skip) {
            bool in_view = false;
            for (const View& v : views) {
                // An entity without bounds, or with SkipFrustumCulling, passes without a frustum
                // test, but being hidden in the hierarchy still excludes it.
                if (computed.visible_in_hierarchy && (aabb == nullptr || skip != nullptr ||
                                                      v.frustum.intersects_obb(*aabb, transform.compute_matrix()))) {
                    out.visible[v.camera].push_back(e);
                    in_view = true;
                }
            }
            // The flag covers all views together: seen by one of two cameras gives true, and with
            // no active camera it is false.
            out.in_view[e] = in_view;
        });
    return out;
}

// Random frames against the plain check: nodes of a hierarchy that move in and out of view, are
// hidden and shown, gain and lose bounds, SkipFrustumCulling, their computed visibility or their
// global transform, and unrelated entities spawned and despawned, which move the nodes to other
// dense slots; cameras turned off and on, a second camera that comes and goes. A computed
// visibility counts as changed exactly when one of its flags changed.
TEST(VisibilityCheck, random_frames_match_the_plain_check) {
    auto owner = testing::make_render_app(false);
    TestApp& app = *owner;
    World& w = app.world();
    // The fixed seed repeats the same edits on each run with a given standard library, so a
    // failing frame number can be reproduced.
    std::mt19937 rng(91);
    const auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    // n must be at least 1, since n - 1 wraps around for 0; hence the empty check before picking
    // from `unrelated`.
    const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    const auto random_place = [&] { return Transform::from_xyz(uniform(-6, 6), uniform(-6, 6), uniform(-12, 12)); };
    const auto random_bounds = [&] {
        return Aabb{Vec3(uniform(-1, 1), uniform(-1, 1), 0), Vec3(uniform(0.1f, 2), uniform(0.1f, 2), 0.1f)};
    };
    std::vector<Entity> cameras{spawn_camera(w, Vec3(0, 0, 5))};
    std::vector<Entity> nodes;
    for (std::size_t i = 0; i < 60; ++i) {
        nodes.push_back(w.spawn(random_place(), GlobalTransform{}, Visibility::Inherited, ComputedVisibility{}));
        if (i % 3 != 0) {
            w.insert(nodes.back(), random_bounds());
        }
        // Nodes 0, 5, 10 and so on stay roots. The others take a parent with a lower index, node 7
        // one of nodes 0 to 6, so no cycle can form.
        if (i % 5 != 0) {
            set_parent(w, nodes.back(), nodes[pick(i)]);
        }
    }
    std::vector<Entity> unrelated;
    const Visibility visibilities[] = {Visibility::Inherited, Visibility::Visible, Visibility::Hidden};
    for (int frame = 0; frame < 200; ++frame) {
        for (int op = 0; op < 4; ++op) {
            const Entity e = nodes[pick(nodes.size())];
            // pick(11) gives 0 to 10: moving a node has two of the eleven cases, and 10 falls to
            // the default.
            switch (pick(11)) {
            case 0:
            case 1:
                w.insert(e, random_place());
                break;
            case 2:
                w.insert(e, visibilities[pick(3)]);
                break;
            case 3:
                // A remove that finds nothing returns false and the component is inserted instead,
                // so this case toggles it, as do the next three.
                if (!w.remove<Aabb>(e)) {
                    w.insert(e, random_bounds());
                }
                break;
            case 4:
                if (!w.remove<SkipFrustumCulling>(e)) {
                    w.insert(e, SkipFrustumCulling{});
                }
                break;
            case 5:
                if (!w.remove<ComputedVisibility>(e)) {
                    w.insert(e, ComputedVisibility{});
                }
                break;
            case 6:
                if (!w.remove<GlobalTransform>(e)) {
                    w.insert(e, GlobalTransform{});
                }
                break;
            case 7:
                unrelated.push_back(w.spawn(random_place(), GlobalTransform{}, ComputedVisibility{}));
                break;
            case 8:
                if (!unrelated.empty()) {
                    const std::size_t at = pick(unrelated.size());
                    w.despawn(unrelated[at]);
                    unrelated.erase(unrelated.begin() + static_cast<std::ptrdiff_t>(at));
                }
                break;
            case 9: {
                bool& active = w.get_mut<Camera>(cameras[pick(cameras.size())])->active;
                active = !active;
                break;
            }
            default:
                if (cameras.size() == 1) {
                    // Turned half a circle about Y, this camera looks along +Z from the far side,
                    // so its list differs from the first camera's. The first camera is never
                    // despawned.
                    cameras.push_back(spawn_camera(w, Vec3(0, 0, -8), glm::angleAxis(3.14159f, Vec3(0, 1, 0))));
                } else {
                    w.despawn(cameras.back());
                    cameras.pop_back();
                }
                break;
            }
        }
        // Taken after the edits, so their own writes do not count as changes made by the update.
        // Values are copied and keyed by entity, because the update writes to the pool in place.
        std::map<Entity, std::pair<ComputedVisibility, Tick>> before;
        const Pool<ComputedVisibility>& computed = w.pool<ComputedVisibility>();
        for (std::uint32_t slot = 0; slot < computed.size(); ++slot) {
            before[computed.entities()[slot]] = {*computed.value_at(slot), computed.changed_tick(slot)};
        }
        ASSERT_TRUE(app.update());
        const PlainCheck expected = plain_check(w);
        for (const auto& [e, in_view] : expected.in_view) {
            ASSERT_EQ(w.get<ComputedVisibility>(e)->visible_in_view, in_view) << "frame " << frame;
        }
        for (std::uint32_t slot = 0; slot < computed.size(); ++slot) {
            const auto was = before.find(computed.entities()[slot]);
            // A component that appeared during the update has no earlier value to compare with.
            if (was == before.end()) {
                continue;
            }
            const ComputedVisibility& now = *computed.value_at(slot);
            const bool same = now.visible_in_hierarchy == was->second.first.visible_in_hierarchy &&
                              now.visible_in_view == was->second.first.visible_in_view;
            // This fails both ways: a node that stays in view must keep its tick, and one that
            // leaves the view must get a new one.
            ASSERT_EQ(computed.changed_tick(slot) == was->second.second, same) << "frame " << frame;
        }
        // Cameras that are switched off have no entry here, so their lists are not checked.
        for (const auto& [camera, visible] : expected.visible) {
            const auto* seen = w.get<VisibleEntities>(camera);
            ASSERT_NE(seen, nullptr);
            // Vector equality also requires the query's order, not just the same set of entities.
            ASSERT_EQ(seen->entities, visible) << "frame " << frame;
        }
    }
}

} // namespace
} // namespace engine
