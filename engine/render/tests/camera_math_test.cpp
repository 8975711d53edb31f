/*
 * Sends four pixels of a 200 × 100 viewport through viewport_to_world, walks 20 units along each
 * ray and checks that world_to_ndc leads back to the same pixel, then tests the depth range and
 * the inputs that have no answer.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/render/camera_math.hpp"

namespace engine {
namespace {

Projection perspective() {
    Projection p;
    // The ratio 2.0 matches the 200 × 100 viewport, and the 0.5 comes back below as the distance
    // from the camera to the centre ray's origin.
    p.value = PerspectiveProjection{1.5707964f, 2.0f, 0.5f, 100.0f};
    return p;
}

TEST(CameraMath, ViewportPixelsBecomeRaysAndWorldPointsComeBack) {
    const GlobalTransform camera(Transform{Vec3(1, 2, 10), glm::angleAxis(0.3f, Vec3(0, 1, 0)), Vec3(1.0f)});
    const Projection projection = perspective();
    const Vec2 size(200, 100);
    for (const Vec2 px : {Vec2(100, 50), Vec2(0, 0), Vec2(200, 100), Vec2(37, 81)}) {
        const auto ray = viewport_to_world(camera, projection, size, px);
        ASSERT_TRUE(ray.has_value());
        EXPECT_NEAR(glm::length(ray->direction), 1.0f, 1e-5f);
        const auto ndc = world_to_ndc(camera, projection, ray->origin + ray->direction * 20.0f);
        ASSERT_TRUE(ndc.has_value());
        EXPECT_NEAR((ndc->x + 1.0f) * 0.5f * size.x, px.x, 1e-2f);
        // Pixel y grows downwards and NDC y upwards, hence the flip: pixel y 81 is NDC y -0.62,
        // and (1 + 0.62) * 50 gives 81 again.
        EXPECT_NEAR((1.0f - ndc->y) * 0.5f * size.y, px.y, 1e-2f);
        EXPECT_GT(ndc->z, 0.0f);
        EXPECT_LT(ndc->z, 1.0f);
    }
    // The centre ray starts on the near plane and looks along the camera's forward axis.
    const auto centre = viewport_to_world(camera, projection, size, Vec2(100, 50));
    const Vec3 forward = glm::angleAxis(0.3f, Vec3(0, 1, 0)) * Vec3(0, 0, -1);
    EXPECT_NEAR(glm::dot(centre->direction, forward), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::length(centre->origin - Vec3(1, 2, 10)), 0.5f, 1e-4f);
    // Near maps to depth 1 (reversed), points behind the camera have no projection.
    EXPECT_NEAR(world_to_ndc(camera, projection, centre->origin)->z, 1.0f, 1e-5f);
    EXPECT_FALSE(world_to_ndc(camera, projection, Vec3(1, 2, 10) - forward).has_value());
    // A viewport without area gives no ray.
    EXPECT_FALSE(viewport_to_world(camera, projection, Vec2(0, 0), Vec2(0, 0)).has_value());
}

} // namespace
} // namespace engine
