#include "engine/transform/propagate.hpp"

#include <gtest/gtest.h>

#include "engine/ecs/hierarchy.hpp"
#include "engine/transform/transform.hpp"
#include "testing/app/test_app.hpp"

namespace {

using namespace engine;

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

} // namespace
