/*
 * Checks the transform maths on hand-worked numbers: composing parent and child, building
 * quaternions from x, y, z, w, and splitting a world matrix back into parts. Composition is tried
 * both on Transform components and through the GlobalTransform matrix, and the two paths are
 * compared on a point. Results are compared with a small tolerance, since rotations by a quarter
 * turn are not exact in floats.
 */
#include "engine/transform/transform.hpp"

#include <glm/gtc/constants.hpp>
#include <gtest/gtest.h>

namespace {

using namespace engine;

void expect_near(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// The angle is in radians. The turn is right-handed, so +x goes to -z, which the expected values
// below rely on.
const Quat quarter_turn_y = glm::angleAxis(glm::half_pi<float>(), Vec3(0.0f, 1.0f, 0.0f));

TEST(Transform, composition_scales_and_rotates_the_child_translation) {
    const Transform parent{Vec3(1.0f, 2.0f, 3.0f), quarter_turn_y, Vec3(2.0f)};
    const Transform child{Vec3(1.0f, 0.0f, 0.0f), quarter_turn_y, Vec3(0.5f, 1.0f, 3.0f)};
    const Transform c = parent.mul_transform(child);
    expect_near(c.translation, Vec3(1.0f, 2.0f, 1.0f)); // x axis turned to -z, doubled
    // Two quarter turns about y add up to a half turn, hence x ends at -x in the next check.
    expect_near(c.scale, Vec3(1.0f, 2.0f, 6.0f));
    expect_near(c.rotation * Vec3(1.0f, 0.0f, 0.0f), Vec3(-1.0f, 0.0f, 0.0f));
    // The matrix path agrees with the component formula for points.
    const GlobalTransform g = GlobalTransform(parent).mul_transform(child);
    // The right side applies child, then parent, to the point itself, which equals the matrix
    // product for uneven scales too.
    expect_near(g.transform_point(Vec3(0.3f, -2.0f, 1.0f)),
                parent.transform_point(child.transform_point(Vec3(0.3f, -2.0f, 1.0f))));
}

TEST(Transform, xyzw_quaternions_map_to_glm_order) {
    // 0.70710677 is the sine and cosine of 45 degrees, half the quarter turn's angle, as a
    // quaternion stores it.
    const Quat q = quat_from_xyzw(0.0f, 0.70710677f, 0.0f, 0.70710677f);
    expect_near(q * Vec3(1.0f, 0.0f, 0.0f), quarter_turn_y * Vec3(1.0f, 0.0f, 0.0f));
}

TEST(GlobalTransform, decomposes_mirrored_transforms_and_inverts) {
    struct Case {
        const char* name;
        Transform t;
    };
    const Case cases[] = {
        {"plain", Transform{Vec3(4.0f, -1.0f, 2.0f), quarter_turn_y, Vec3(2.0f, 3.0f, 4.0f)}},
        {"mirrored in x", Transform{Vec3(0.0f, 1.0f, 0.0f), quarter_turn_y, Vec3(-2.0f, 1.0f, 1.0f)}},
    };
    for (const Case& c : cases) {
        const GlobalTransform g(c.t);
        const Transform back = g.compute_transform();
        expect_near(back.translation, c.t.translation);
        // Comes back with its sign only because the mirrored case flips x: the decomposition puts
        // a mirror's sign on x, so a flip in y would return as other values.
        expect_near(back.scale, c.t.scale);
        const Vec3 p(1.0f, 2.0f, 3.0f);
        expect_near(back.transform_point(p), c.t.transform_point(p));
        // The determinant is the product of the scales: 24 for the plain case, -2 for the mirrored
        // one.
        EXPECT_EQ(g.determinant() < 0.0f, c.t.scale.x < 0.0f) << c.name;
        expect_near(g.axis_lengths(), glm::abs(c.t.scale));
        // Needs scales without a zero, as both cases have.
        expect_near(g.inverse().transform_point(g.transform_point(p)), p);
    }
}

} // namespace
