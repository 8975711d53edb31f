#include "engine/transform/visibility.hpp"

#include <gtest/gtest.h>

#include "engine/ecs/hierarchy.hpp"
#include "engine/transform/propagate.hpp"
#include "testing/app/test_app.hpp"

namespace {

using namespace engine;

TEST(VisibilityPropagation, hidden_hides_inherited_follows_and_visible_overrides) {
    TestApp app;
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
    const auto shown = [&](Entity e) { return w.get<ComputedVisibility>(e)->visible_in_hierarchy; };
    EXPECT_TRUE(shown(root));
    EXPECT_FALSE(shown(hidden));
    EXPECT_FALSE(shown(inherits));
    EXPECT_TRUE(shown(forced));

    *w.get_mut<Visibility>(hidden) = Visibility::Inherited;
    ASSERT_TRUE(app.update());
    EXPECT_TRUE(shown(inherits));
}

TEST(Aabb, from_min_max_keeps_the_corners) {
    const Aabb box = Aabb::from_min_max(Vec3(-1.0f, 0.0f, 2.0f), Vec3(3.0f, 4.0f, 2.0f));
    EXPECT_EQ(box.center, Vec3(1.0f, 2.0f, 2.0f));
    EXPECT_EQ(box.min(), Vec3(-1.0f, 0.0f, 2.0f));
    EXPECT_EQ(box.max(), Vec3(3.0f, 4.0f, 2.0f));
}

} // namespace
