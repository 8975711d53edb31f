/*
 * Runs the visibility pass through whole app updates on small entity trees and reads back the flag
 * it computes, then checks the box arithmetic of Aabb. The first test covers the three Visibility
 * values; the second makes one change after another to a single tree, so each step builds on the
 * state left by the one before. ComputedVisibility starts out false, so a true result shows that
 * the pass wrote it.
 */
#include "engine/transform/visibility.hpp"

#include <gtest/gtest.h>

#include "engine/ecs/hierarchy.hpp"
#include "engine/transform/propagate.hpp"
#include "testing/app/test_app.hpp"

namespace {

using namespace engine;

TEST(VisibilityPropagation, hidden_hides_inherited_follows_and_visible_overrides) {
    TestApp app;
    // Comes along because VisibilityPlugin orders its last set against the transform propagation
    // set.
    app.add_plugin(TransformPlugin{});
    app.add_plugin(VisibilityPlugin{});
    World& w = app.world();
    const Entity root = w.spawn(Visibility::Inherited, ComputedVisibility{});
    const Entity hidden = w.spawn(Visibility::Hidden, ComputedVisibility{});
    const Entity inherits = w.spawn(Visibility::Inherited, ComputedVisibility{});
    const Entity forced = w.spawn(Visibility::Visible, ComputedVisibility{});
    set_parent(w, hidden, root);
    set_parent(w, inherits, hidden);
    set_parent(w, forced, hidden);
    ASSERT_TRUE(app.update());
    // Looks the component up again on each call, so no pointer is held across an update.
    const auto shown = [&](Entity e) { return w.get<ComputedVisibility>(e)->visible_in_hierarchy; };
    EXPECT_TRUE(shown(root));
    EXPECT_FALSE(shown(hidden));
    EXPECT_FALSE(shown(inherits));
    EXPECT_TRUE(shown(forced));

    *w.get_mut<Visibility>(hidden) = Visibility::Inherited;
    // Only the entity above was changed; its child is reached because a recomputed node passes the
    // recomputation on.
    ASSERT_TRUE(app.update());
    EXPECT_TRUE(shown(inherits));
}

// The pass recomputes only below what changed; each kind of change still reaches its subtree.
TEST(VisibilityPropagation, follows_each_kind_of_change_and_leaves_the_rest_alone) {
    TestApp app;
    app.add_plugin(TransformPlugin{});
    app.add_plugin(VisibilityPlugin{});
    World& w = app.world();
    const Entity shown_root = w.spawn(Visibility::Inherited, ComputedVisibility{});
    const Entity hidden_root = w.spawn(Visibility::Hidden, ComputedVisibility{});
    const Entity child = w.spawn(Visibility::Inherited, ComputedVisibility{});
    const Entity grandchild = w.spawn(Visibility::Inherited, ComputedVisibility{});
    // Has neither visibility component, so the walk stops here and below_bare keeps its initial
    // false.
    const Entity bare = w.spawn();
    const Entity below_bare = w.spawn(Visibility::Inherited, ComputedVisibility{});
    set_parent(w, child, shown_root);
    set_parent(w, grandchild, child);
    set_parent(w, bare, hidden_root);
    set_parent(w, below_bare, bare);
    const auto shown = [&](Entity e) { return w.get<ComputedVisibility>(e)->visible_in_hierarchy; };
    ASSERT_TRUE(app.update());
    ASSERT_TRUE(shown(grandchild));
    EXPECT_FALSE(shown(below_bare)) << "an entity without visibility ends its branch";

    // Only the Parent of child changes; grandchild must follow although none of its own components
    // did.
    set_parent(w, child, hidden_root);
    ASSERT_TRUE(app.update());
    EXPECT_FALSE(shown(grandchild)) << "moved under a hidden root";

    // Takes the Parent component away, which the pass learns from removals, as a change filter has
    // nothing left to match.
    remove_parent(w, child);
    ASSERT_TRUE(app.update());
    EXPECT_TRUE(shown(grandchild)) << "its parent became a root";

    // Resets the flag to false while the parent stays unchanged, so the pass must reuse the
    // parent's stored value.
    w.insert(grandchild, ComputedVisibility{});
    ASSERT_TRUE(app.update());
    EXPECT_TRUE(shown(grandchild)) << "a new ComputedVisibility is filled in";

    // Visible overrides the hidden root above, and below_bare then inherits true from this entity.
    w.insert(bare, Visibility::Visible, ComputedVisibility{});
    ASSERT_TRUE(app.update());
    EXPECT_TRUE(shown(below_bare)) << "the branch joins once its break has visibility";

    // Taken before the write, so that later change ticks compare greater.
    const Tick before = w.change_tick();
    *w.get_mut<Visibility>(child) = Visibility::Hidden;
    ASSERT_TRUE(app.update());
    EXPECT_FALSE(shown(grandchild));
    auto computed = w.query<Data<Entity, ComputedVisibility&>>();
    for (auto [e, c] : computed) {
        // Six entities carry the component, but only the two whose flag flips may show a new
        // change tick.
        EXPECT_EQ(c.last_changed() > before, e == child || e == grandchild) << fmt::format("{}", e);
    }
}

TEST(Aabb, from_min_max_keeps_the_corners) {
    // Gives centre (1, 2, 2) and half extents (2, 2, 0), flat in z. These values are exact in
    // floats, so plain equality works.
    const Aabb box = Aabb::from_min_max(Vec3(-1.0f, 0.0f, 2.0f), Vec3(3.0f, 4.0f, 2.0f));
    EXPECT_EQ(box.center, Vec3(1.0f, 2.0f, 2.0f));
    EXPECT_EQ(box.min(), Vec3(-1.0f, 0.0f, 2.0f));
    EXPECT_EQ(box.max(), Vec3(3.0f, 4.0f, 2.0f));
}

} // namespace
