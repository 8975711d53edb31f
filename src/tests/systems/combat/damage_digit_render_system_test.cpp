/*
 * Checks how a damage amount becomes textured quads and when the entity carrying it disappears.
 * The layout test calls the layout function directly on a reused data object, so the expected
 * quads need no app. The other tests run the whole system for one frame over hand-built entities,
 * where the completed flag of the animation state alone decides whether a number is laid out again
 * or removed. Removal also reaches the parent anchor, provided that nothing else hangs on it.
 */
#include "src/systems/combat/damage_digit_render_system.hpp"

#include <gtest/gtest.h>

#include "engine/app/system_config.hpp"
#include "engine/ecs/hierarchy.hpp"
#include "testing/app/test_app.hpp"

namespace vosk_client {
namespace {

using engine::Vec4;

TEST(DamageDigitRenderSystem, digit_layouts) {
    struct Case {
        std::uint32_t damage;
        engine::Vec3 scale;
        // Expected w of each position, centred on zero and in the order the quads are written. A
        // number starts with its units digit at the largest offset: 1234 gives the 4 at 1.5, then
        // 3, 2 and finally the 1 at -1.5. The miss quads of amount 0 run the other way, from -1.5
        // up.
        std::vector<float> offsets;
        // Digit d covers d/10 to (d + 1)/10 of the texture width, so 7 spans 0.7 to 0.8. Amount 0
        // is not drawn as a digit: it takes four quads, each a quarter of the width.
        std::vector<Vec4> uvs;
        // The base size of 0.4 times the scale on each axis with its sign kept: scale 2 gives 0.8,
        // and an x scale of -1 gives a width of -0.4.
        engine::Vec2 size;
    };
    const engine::Vec3 one(1.0f);
    const std::vector<Case> cases{
        {7, one, {0.0f}, {Vec4(0.7f, 0, 0.8f, 1)}, {0.4f, 0.4f}},
        {1234,
         one,
         {1.5f, 0.5f, -0.5f, -1.5f},
         {Vec4(0.4f, 0, 0.5f, 1), Vec4(0.3f, 0, 0.4f, 1), Vec4(0.2f, 0, 0.3f, 1), Vec4(0.1f, 0, 0.2f, 1)},
         {0.4f, 0.4f}},
        {0,
         one,
         {-1.5f, -0.5f, 0.5f, 1.5f},
         {Vec4(0, 0, 0.25f, 1), Vec4(0.25f, 0, 0.5f, 1), Vec4(0.5f, 0, 0.75f, 1), Vec4(0.75f, 0, 1, 1)},
         {0.4f, 0.4f}},
        {10,
         engine::Vec3(2.0f, 2.0f, 1.0f),
         {0.5f, -0.5f},
         {Vec4(0, 0, 0.1f, 1), Vec4(0.1f, 0, 0.2f, 1)},
         {0.8f, 0.8f}},
        {7, engine::Vec3(-1.0f, 1.0f, 1.0f), {0.0f}, {Vec4(0.7f, 0, 0.8f, 1)}, {-0.4f, 0.4f}},
        {4294967295u, one, {}, {}, {0.4f, 0.4f}},
    };
    for (const Case& c : cases) {
        engine::Transform t = engine::Transform::from_xyz(1.0f, 2.0f, 3.0f);
        t.scale = c.scale;
        DamageDigitRenderData data(4);
        data.positions.emplace_back(9.0f); // left from the last frame
        lay_out_damage_digits(c.damage, engine::GlobalTransform(t), data);
        // Empty offsets mark the largest 32-bit amount. It has ten digits, so the first offset is
        // (10 - 1) / 2 = 4.5, and the 4 passed to the data's constructor does not limit the count.
        if (c.offsets.empty()) {
            EXPECT_EQ(data.positions.size(), 10u); // every digit of the largest amount
            EXPECT_FLOAT_EQ(data.positions.front().w, 4.5f);
            continue;
        }
        // An exact count also proves that the stale position was cleared and not appended to.
        ASSERT_EQ(data.positions.size(), c.offsets.size()) << c.damage;
        ASSERT_EQ(data.sizes.size(), c.offsets.size()) << c.damage;
        for (std::size_t i = 0; i < c.offsets.size(); ++i) {
            EXPECT_EQ(data.positions[i], Vec4(1.0f, 2.0f, 3.0f, c.offsets[i])) << c.damage << " quad " << i;
            EXPECT_NEAR(data.uvs[i].x, c.uvs[i].x, 1e-6f) << c.damage << " quad " << i;
            EXPECT_NEAR(data.uvs[i].z, c.uvs[i].z, 1e-6f) << c.damage << " quad " << i;
            EXPECT_EQ(data.uvs[i].y, 0.0f);
            EXPECT_EQ(data.uvs[i].w, 1.0f);
            EXPECT_NEAR(data.sizes[i].x, c.size.x, 1e-6f) << c.damage;
            EXPECT_NEAR(data.sizes[i].y, c.size.y, 1e-6f) << c.damage;
        }
    }
}

TEST(DamageDigitRenderSystem, a_number_whose_motion_ended_is_removed) {
    engine::TestApp app;
    app.add_systems(engine::Update, engine::system<&damage_digit_render_system>());
    TransformAnimation ended;
    ended.state.completed = true;
    const engine::Entity rising =
        app.world().spawn(engine::GlobalTransform(), TransformAnimation{}, DamageDigits{12}, DamageDigitRenderData(4));
    const engine::Entity done =
        app.world().spawn(engine::GlobalTransform(), ended, DamageDigits{12}, DamageDigitRenderData(4));
    ASSERT_TRUE(app.step(0.1));
    EXPECT_FALSE(app.world().contains(done));
    ASSERT_TRUE(app.world().contains(rising));
    // 12 has two digits, so two quads show that the surviving number was laid out in the same
    // frame.
    EXPECT_EQ(app.world().get<DamageDigitRenderData>(rising)->positions.size(), 2u);
}

TEST(DamageDigitRenderSystem, a_number_that_ended_takes_its_own_anchor_along) {
    // Every hit spawns an anchor for its number; a number that ends must not leave the anchor
    // behind, or a long fight fills the world with empty anchors. An anchor that holds something
    // else as well stays.
    engine::TestApp app;
    app.add_systems(engine::Update, engine::system<&damage_digit_render_system>());
    TransformAnimation ended;
    ended.state.completed = true;
    const auto number = [&] {
        return app.world().spawn(engine::GlobalTransform(), ended, DamageDigits{12}, DamageDigitRenderData(4));
    };
    const engine::Entity anchor = app.world().spawn(engine::Transform(), engine::GlobalTransform());
    const engine::Entity lone = number();
    // This anchor has the number as its only child, so it has to go together with it.
    ASSERT_TRUE(engine::set_parent(app.world(), lone, anchor));
    const engine::Entity shared_anchor = app.world().spawn(engine::Transform(), engine::GlobalTransform());
    const engine::Entity other = app.world().spawn(engine::Transform(), engine::GlobalTransform());
    const engine::Entity beside = number();
    ASSERT_TRUE(engine::set_parent(app.world(), beside, shared_anchor));
    // The second child is what keeps this anchor alive after its number ends.
    ASSERT_TRUE(engine::set_parent(app.world(), other, shared_anchor));
    ASSERT_TRUE(app.step(0.1));
    EXPECT_FALSE(app.world().contains(lone));
    EXPECT_FALSE(app.world().contains(anchor));
    EXPECT_FALSE(app.world().contains(beside));
    EXPECT_TRUE(app.world().contains(shared_anchor));
    EXPECT_TRUE(app.world().contains(other));
}

} // namespace
} // namespace vosk_client
