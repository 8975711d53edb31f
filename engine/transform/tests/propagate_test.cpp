#include "engine/transform/propagate.hpp"

#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/task_pool_plugin.hpp"
#include "engine/core/cpu_features.hpp"
#include "engine/ecs/hierarchy.hpp"
#include "engine/transform/compose.hpp"
#include "engine/transform/transform.hpp"
#include "testing/app/test_app.hpp"

namespace {

using namespace engine;

// Random transforms: quaternions of any length, non-unit and negative scales, and components that
// are zeros of either sign, ones or tiny or huge.
struct RandomTransforms {
    std::mt19937 rng{2512};
    float component(float lo, float hi) {
        static constexpr float special[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, 1e-30f, -3e30f, 2.0f};
        if (std::uniform_int_distribution<int>(0, 3)(rng) == 0) {
            return special[std::uniform_int_distribution<std::size_t>(0, std::size(special) - 1)(rng)];
        }
        return std::uniform_real_distribution<float>(lo, hi)(rng);
    }
    Transform operator()() {
        return Transform{
            Vec3(component(-50, 50), component(-50, 50), component(-50, 50)),
            Quat(component(-1.5f, 1.5f), component(-1.5f, 1.5f), component(-1.5f, 1.5f), component(-1.5f, 1.5f)),
            Vec3(component(-4, 4), component(-4, 4), component(-4, 4))};
    }
};

bool same_bits(const GlobalTransform& a, const GlobalTransform& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool has_nan(const GlobalTransform& g) {
    const Affine3& a = g.affine();
    return glm::any(glm::isnan(a.matrix3[0])) || glm::any(glm::isnan(a.matrix3[1])) ||
           glm::any(glm::isnan(a.matrix3[2])) || glm::any(glm::isnan(a.translation));
}

struct Hierarchy {
    TestApp app;
    Entity root, child, grandchild, other_root;
    Hierarchy() {
        app.add_plugin(TransformPlugin{});
        World& w = app.world();
        root = w.spawn(Transform::from_xyz(1.0f, 0.0f, 0.0f), GlobalTransform());
        child = w.spawn(Transform{Vec3(0.0f, 1.0f, 0.0f), Quat(1.0f, 0.0f, 0.0f, 0.0f), Vec3(2.0f)}, GlobalTransform());
        grandchild = w.spawn(Transform::from_xyz(0.0f, 0.0f, 1.0f), GlobalTransform());
        other_root = w.spawn(Transform::from_xyz(0.0f, 0.0f, 10.0f), GlobalTransform());
        set_parent(w, child, root);
        set_parent(w, grandchild, child);
    }
    Vec3 at(Entity e) { return app.world().get<GlobalTransform>(e)->translation(); }
    void frame() {
        auto r = app.update();
        ASSERT_TRUE(r) << r.error().message();
    }
};

TEST(TransformPropagation, composes_down_the_hierarchy_and_new_entities_start_at_identity) {
    Hierarchy h;
    EXPECT_EQ(h.at(h.grandchild), Vec3(0.0f)) << "identity until the first propagation";
    h.frame();
    EXPECT_EQ(h.at(h.root), Vec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(h.at(h.child), Vec3(1.0f, 1.0f, 0.0f));
    EXPECT_EQ(h.at(h.grandchild), Vec3(1.0f, 1.0f, 2.0f)) << "the child's scale applies to the grandchild";
    EXPECT_EQ(h.at(h.other_root), Vec3(0.0f, 0.0f, 10.0f));
}

TEST(TransformPropagation, a_changed_transform_updates_its_subtree_only) {
    Hierarchy h;
    h.frame();
    const Tick before = h.app.world().change_tick();
    h.app.world().get_mut<Transform>(h.child)->translation = Vec3(0.0f, 5.0f, 0.0f);
    h.frame();
    EXPECT_EQ(h.at(h.grandchild), Vec3(1.0f, 5.0f, 2.0f));
    EXPECT_EQ(h.at(h.child), Vec3(1.0f, 5.0f, 0.0f));
    auto changed = h.app.world().query<Data<Entity, GlobalTransform&>>();
    for (auto [e, g] : changed) {
        const bool rewritten = g.last_changed() > before;
        EXPECT_EQ(rewritten, e == h.child || e == h.grandchild) << fmt::format("{}", e);
    }
}

// Only the changed entity's branch is walked: its parent's global transform, computed in an earlier
// frame, is what the change builds on, and nothing else is written.
TEST(TransformPropagation, a_change_below_unchanged_ancestors_builds_on_their_global_transforms) {
    Hierarchy h;
    h.frame();
    h.frame();
    const Tick quiet = h.app.world().change_tick();
    h.frame();
    auto globals = h.app.world().query<Data<Entity, GlobalTransform&>>();
    for (auto [e, g] : globals) {
        EXPECT_LE(g.last_changed(), quiet) << "a frame without changes writes nothing: " << fmt::format("{}", e);
    }
    const Tick before = h.app.world().change_tick();
    h.app.world().get_mut<Transform>(h.grandchild)->translation = Vec3(0.0f, 0.0f, 3.0f);
    h.frame();
    EXPECT_EQ(h.at(h.grandchild), Vec3(1.0f, 1.0f, 6.0f)) << "the child's scale of 2 applies";
    for (auto [e, g] : globals) {
        EXPECT_EQ(g.last_changed() > before, e == h.grandchild) << fmt::format("{}", e);
    }
}

TEST(TransformPropagation, reparenting_and_losing_a_parent_recompute_the_moved_subtree) {
    Hierarchy h;
    h.frame();
    set_parent(h.app.world(), h.child, h.other_root);
    h.frame();
    EXPECT_EQ(h.at(h.child), Vec3(0.0f, 1.0f, 10.0f));
    EXPECT_EQ(h.at(h.grandchild), Vec3(0.0f, 1.0f, 12.0f));
    remove_parent(h.app.world(), h.child);
    h.frame();
    EXPECT_EQ(h.at(h.child), Vec3(0.0f, 1.0f, 0.0f)) << "a former child becomes a root";
    EXPECT_EQ(h.at(h.grandchild), Vec3(0.0f, 1.0f, 2.0f));
}

TEST(TransformPropagation, a_child_without_transform_ends_its_branch) {
    Hierarchy h;
    World& w = h.app.world();
    const Entity bare = w.spawn();
    const Entity below = w.spawn(Transform::from_xyz(3.0f, 0.0f, 0.0f), GlobalTransform());
    set_parent(w, bare, h.root);
    set_parent(w, below, bare);
    h.frame();
    EXPECT_EQ(h.at(below), Vec3(0.0f));
    EXPECT_EQ(h.at(h.grandchild), Vec3(1.0f, 1.0f, 2.0f));
}

// Rotated, scaled and mirrored links: every global transform is exactly its parent's composed with
// its own transform, as `GlobalTransform::mul_transform` computes it.
TEST(TransformPropagation, global_transforms_equal_the_composition_to_the_bit) {
    TestApp app;
    app.add_plugin(TransformPlugin{});
    World& w = app.world();
    const Transform links[] = {
        {Vec3(1.5f, -2.25f, 0.1f), glm::angleAxis(0.7f, glm::normalize(Vec3(1.0f, 2.0f, 3.0f))), Vec3(1.0f)},
        {Vec3(0.3f, 7.0f, -1.0f), glm::angleAxis(-2.1f, Vec3(0.0f, 0.0f, 1.0f)), Vec3(0.5f, 2.0f, 1.25f)},
        {Vec3(-4.0f, 0.01f, 3.3f), glm::angleAxis(1.3f, glm::normalize(Vec3(-1.0f, 0.2f, 0.4f))),
         Vec3(-1.0f, 1.0f, 3.0f)},
        {Vec3(1e3f, -1e-3f, 2.0f), glm::angleAxis(3.0f, glm::normalize(Vec3(0.3f, -0.9f, 0.1f))), Vec3(0.01f)},
    };
    std::vector<Entity> chain;
    for (const Transform& link : links) {
        chain.push_back(w.spawn(link, GlobalTransform()));
        if (chain.size() > 1) {
            set_parent(w, chain.back(), chain[chain.size() - 2]);
        }
    }
    ASSERT_TRUE(app.update());
    GlobalTransform expected;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        expected = expected.mul_transform(links[i]);
        EXPECT_EQ(*w.get<GlobalTransform>(chain[i]), expected) << "link " << i;
    }
}

// The same to the bit as `GlobalTransform::mul_transform` (not only equal: a zero keeps its sign)
// over many random links: quaternions of any length, non-unit and negative scales, and components
// that are zeros of either sign, ones or tiny or huge. Each root is composed with the world origin,
// each child with its root's global transform.
TEST(TransformPropagation, random_links_compose_to_the_bit) {
    TestApp app;
    app.add_plugin(TransformPlugin{});
    World& w = app.world();
    RandomTransforms random_transform;
    struct Link {
        Entity root, child;
        Transform root_local, child_local;
    };
    std::vector<Link> links;
    for (int i = 0; i < 3000; ++i) {
        Link link{Entity{}, Entity{}, random_transform(), random_transform()};
        link.root = w.spawn(link.root_local, GlobalTransform());
        link.child = w.spawn(link.child_local, GlobalTransform());
        set_parent(w, link.child, link.root);
        links.push_back(link);
    }
    ASSERT_TRUE(app.update());
    int checked = 0;
    for (const Link& link : links) {
        const GlobalTransform root = GlobalTransform().mul_transform(link.root_local);
        const GlobalTransform child = root.mul_transform(link.child_local);
        if (has_nan(root) || has_nan(child)) {
            continue; // a NaN may differ in its sign
        }
        ASSERT_TRUE(same_bits(*w.get<GlobalTransform>(link.root), root)) << "link " << checked;
        ASSERT_TRUE(same_bits(*w.get<GlobalTransform>(link.child), child)) << "link " << checked;
        ++checked;
    }
    EXPECT_GT(checked, 2500);
}

// The composition of both builds, the baseline's and AVX2's (where the processor has it), against
// `GlobalTransform::mul_transform` byte for byte, over random parents and links.
TEST(TransformComposition, both_builds_equal_mul_transform_to_the_bit) {
    RandomTransforms random_transform;
    const auto baseline = [](const GlobalTransform& p, const Transform& l, GlobalTransform& o) { compose(p, l, o); };
    struct Build {
        const char* name;
        void (*compose)(const GlobalTransform&, const Transform&, GlobalTransform&);
    };
    std::vector<Build> builds{{"baseline", baseline}};
#if defined(__x86_64__)
    if (has_avx2()) {
        const auto avx2 = [](const GlobalTransform& p, const Transform& l, GlobalTransform& o) {
            compose_avx2(p, l, o);
        };
        builds.push_back({"avx2", avx2});
    }
#endif
    int checked = 0;
    for (int i = 0; i < 4000; ++i) {
        const GlobalTransform parent = GlobalTransform().mul_transform(random_transform());
        const Transform local = random_transform();
        const GlobalTransform expected = parent.mul_transform(local);
        if (has_nan(parent) || has_nan(expected)) {
            continue; // a NaN may differ in its sign
        }
        for (const Build& build : builds) {
            GlobalTransform out;
            build.compose(parent, local, out);
            ASSERT_TRUE(same_bits(out, expected)) << build.name << ", case " << i;
        }
        ++checked;
    }
    EXPECT_GT(checked, 3000);
}

// Parents spawned after their children, and a branch moved below a later root: each node is still
// computed after its parent, in the frame of the change.
TEST(TransformPropagation, parents_spawned_after_their_children_are_computed_first) {
    TestApp app;
    app.add_plugin(TransformPlugin{});
    World& w = app.world();
    const Entity leaf = w.spawn(Transform::from_xyz(0.0f, 0.0f, 1.0f), GlobalTransform());
    const Entity middle = w.spawn(Transform::from_xyz(0.0f, 2.0f, 0.0f), GlobalTransform());
    const Entity top = w.spawn(Transform::from_xyz(3.0f, 0.0f, 0.0f), GlobalTransform());
    set_parent(w, middle, top);
    set_parent(w, leaf, middle);
    ASSERT_TRUE(app.update());
    EXPECT_EQ(w.get<GlobalTransform>(leaf)->translation(), Vec3(3.0f, 2.0f, 1.0f));

    const Entity later = w.spawn(Transform::from_xyz(0.0f, 0.0f, 10.0f), GlobalTransform());
    set_parent(w, top, later);
    ASSERT_TRUE(app.update());
    EXPECT_EQ(w.get<GlobalTransform>(leaf)->translation(), Vec3(3.0f, 2.0f, 11.0f));

    w.get_mut<Transform>(later)->translation = Vec3(0.0f, 0.0f, 20.0f);
    ASSERT_TRUE(app.update());
    EXPECT_EQ(w.get<GlobalTransform>(leaf)->translation(), Vec3(3.0f, 2.0f, 21.0f));
}

// Entities that become or stop being transform nodes, and despawned ones, change the walk from the
// next frame on.
TEST(TransformPropagation, follows_nodes_that_join_or_leave_the_hierarchy) {
    Hierarchy h;
    World& w = h.app.world();
    h.frame();
    const Entity late = w.spawn(Transform::from_xyz(0.0f, 0.0f, 4.0f));
    set_parent(w, late, h.grandchild);
    h.frame();
    EXPECT_FALSE(w.get<GlobalTransform>(late)) << "no global transform yet";
    w.insert(late, GlobalTransform());
    h.frame();
    EXPECT_EQ(h.at(late), Vec3(1.0f, 1.0f, 10.0f)) << "a node from the frame it gains a global transform";

    w.remove<Transform>(h.child);
    w.get_mut<Transform>(h.root)->translation = Vec3(5.0f, 0.0f, 0.0f);
    h.frame();
    EXPECT_EQ(h.at(h.root), Vec3(5.0f, 0.0f, 0.0f));
    EXPECT_EQ(h.at(h.grandchild), Vec3(1.0f, 1.0f, 2.0f)) << "below a node without transform nothing moves";

    w.insert(h.child, Transform::from_xyz(0.0f, 1.0f, 0.0f));
    h.frame();
    EXPECT_EQ(h.at(h.grandchild), Vec3(5.0f, 1.0f, 1.0f)) << "the branch rejoins with the transform";

    ASSERT_TRUE(despawn_recursive(w, h.child));
    const Entity reused = w.spawn(Transform::from_xyz(0.0f, 7.0f, 0.0f), GlobalTransform());
    set_parent(w, reused, h.other_root);
    h.frame();
    EXPECT_EQ(h.at(reused), Vec3(0.0f, 7.0f, 10.0f));
    EXPECT_EQ(h.at(h.root), Vec3(5.0f, 0.0f, 0.0f));
}

// Random frames of changes against a plain composition up each node's chain of parents: moved and
// reparented nodes, nodes that lose or regain a transform or a global transform, nodes despawned
// and replaced by new ones in their entity slots, and unrelated
// entities spawned and despawned, which move hierarchy nodes to other dense slots of the pools. A
// node whose chain up to its root is all transform nodes must hold its exact composition. The large
// hierarchy is walked in parts on the compute pool's threads, split between roots' subtrees.
struct RandomFrames {
    std::size_t nodes;
    int frames;
    int changes_per_frame;
    std::size_t compute_threads;
};

class RandomFramesTest : public ::testing::TestWithParam<RandomFrames> {};

TEST_P(RandomFramesTest, match_the_composition_up_each_chain) {
    const RandomFrames param = GetParam();
    TestApp app;
    app.world().resource_mut<TaskPools>()->compute = std::make_shared<ComputeTaskPool>(param.compute_threads);
    app.add_plugin(TransformPlugin{});
    World& w = app.world();
    std::mt19937 rng(91);
    const auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    const auto random_transform = [&] {
        return Transform{Vec3(uniform(-5, 5), uniform(-5, 5), uniform(-5, 5)),
                         glm::angleAxis(uniform(-3, 3), glm::normalize(Vec3(uniform(0.1f, 1), uniform(-1, 1), 0.5f))),
                         Vec3(uniform(0.5f, 2), uniform(0.5f, 2), uniform(0.5f, 2))};
    };
    std::vector<Entity> nodes;
    for (std::size_t i = 0; i < param.nodes; ++i) {
        nodes.push_back(w.spawn(random_transform(), GlobalTransform()));
        if (i % 7 != 0) {
            set_parent(w, nodes.back(), nodes[pick(i)]);
        }
    }
    std::vector<Entity> unrelated;
    // The composition up the chain, or nothing when a link is not a transform node.
    const auto expected_of = [&](Entity e) {
        std::vector<Transform> chain;
        for (Entity at = e;;) {
            const Transform* local = w.get<Transform>(at);
            if (local == nullptr || w.get<GlobalTransform>(at) == nullptr) {
                return std::optional<GlobalTransform>();
            }
            chain.push_back(*local);
            const Parent* parent = w.get<Parent>(at);
            if (parent == nullptr) {
                break;
            }
            at = parent->get();
        }
        GlobalTransform global;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            global = global.mul_transform(*it);
        }
        return std::optional<GlobalTransform>(global);
    };
    for (int frame = 0; frame < param.frames; ++frame) {
        for (int op = 0; op < param.changes_per_frame; ++op) {
            const Entity e = nodes[pick(nodes.size())];
            switch (pick(9)) {
            case 0:
            case 1:
                w.insert(e, random_transform());
                break;
            case 2: {
                const Entity to = nodes[pick(nodes.size())];
                if (to != e) {
                    set_parent(w, e, to); // refused when it would make a cycle
                }
                break;
            }
            case 3:
                remove_parent(w, e);
                break;
            case 4:
                if (w.has<Transform>(e)) {
                    w.remove<Transform>(e);
                } else {
                    w.insert(e, random_transform());
                }
                break;
            case 5:
                if (w.has<GlobalTransform>(e)) {
                    w.remove<GlobalTransform>(e);
                } else {
                    w.insert(e, GlobalTransform());
                }
                break;
            case 6: {
                // Its children become roots; the node that takes its place likely reuses its index.
                const std::size_t at = pick(nodes.size());
                w.despawn(nodes[at]);
                nodes[at] = w.spawn(random_transform(), GlobalTransform());
                const Entity to = nodes[pick(nodes.size())];
                if (to != nodes[at]) {
                    set_parent(w, nodes[at], to);
                }
                break;
            }
            case 7:
                unrelated.push_back(w.spawn(random_transform(), GlobalTransform()));
                break;
            default:
                if (!unrelated.empty()) {
                    const std::size_t at = pick(unrelated.size());
                    w.despawn(unrelated[at]);
                    unrelated.erase(unrelated.begin() + static_cast<std::ptrdiff_t>(at));
                }
                break;
            }
        }
        ASSERT_TRUE(app.update());
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            if (const auto expected = expected_of(nodes[i])) {
                ASSERT_EQ(*w.get<GlobalTransform>(nodes[i]), *expected) << "frame " << frame << ", node " << i;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(TransformPropagation, RandomFramesTest,
                         ::testing::Values(RandomFrames{60, 150, 4, 0}, RandomFrames{4500, 30, 150, 3}));

} // namespace
