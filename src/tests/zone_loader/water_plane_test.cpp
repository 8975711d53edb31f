/*
 * Checks that build_water_plane turns two zone-file corners and a texture size into one flat quad,
 * whose render mesh and collider share the same corners and triangles.
 */
#include "src/zone_loader/water_plane.hpp"

#include <variant>

#include <gtest/gtest.h>

namespace vosk_client {
namespace {

TEST(WaterPlane, corners_are_shifted_into_the_world_at_the_start_height_with_repeating_uvs) {
    const WaterPlane plane = build_water_plane({0.0f, 500.0f, 0.0f}, {1000.0f, 500.0f, 2000.0f}, 1000.0f);
    const auto& positions =
        std::get<std::vector<engine::Vec3>>(*plane.mesh.attribute(engine::mesh_attribute::Position));
    // Coordinates are divided by 100, x is moved by 5200, and the third component is moved by 5200
    // and negated: 2000 gives -(20 + 5200) = -5220.
    const std::vector<engine::Vec3> corners = {
        {5200.0f, 5.0f, -5220.0f}, {5200.0f, 5.0f, -5200.0f}, {5210.0f, 5.0f, -5200.0f}, {5210.0f, 5.0f, -5220.0f}};
    EXPECT_EQ(positions, corners);
    EXPECT_EQ(std::get<std::vector<engine::Vec3>>(*plane.mesh.attribute(engine::mesh_attribute::Normal)),
              std::vector<engine::Vec3>(4, engine::Vec3(0.0f, 1.0f, 0.0f)));
    // Sides are measured in texture sizes: 1000 / 1000 = 1 and 2000 / 1000 = 2, so the texture
    // repeats twice along the longer side.
    EXPECT_EQ(std::get<std::vector<engine::Vec2>>(*plane.mesh.attribute(engine::mesh_attribute::Uv0)),
              (std::vector<engine::Vec2>{{1.0f, -2.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, -2.0f}}));
    EXPECT_EQ(std::get<std::vector<std::uint32_t>>(plane.mesh.indices), (std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2}));
    EXPECT_EQ(plane.collider.vertices, corners);
    EXPECT_EQ(plane.collider.indices, (std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2}));
}

TEST(WaterPlane, height_comes_from_the_start_corner) {
    const WaterPlane plane = build_water_plane({0.0f, 300.0f, 0.0f}, {100.0f, 900.0f, 100.0f}, 100.0f);
    for (const engine::Vec3& p :
         std::get<std::vector<engine::Vec3>>(*plane.mesh.attribute(engine::mesh_attribute::Position))) {
        // The end corner's 900 would give 9.
        EXPECT_EQ(p.y, 3.0f);
    }
}

} // namespace
} // namespace vosk_client
