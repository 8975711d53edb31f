/*
 * Checks that a Mesh finds attributes by id, standard or not, and counts vertices and indices.
 */
#include "engine/render/cpu/mesh.hpp"

#include <gtest/gtest.h>

namespace {

using namespace engine;

TEST(Mesh, keeps_standard_and_custom_attributes_and_counts_the_shortest) {
    Mesh mesh;
    EXPECT_EQ(mesh.vertex_count(), 0u);
    mesh.insert_attribute(mesh_attribute::Position, std::vector<Vec3>(4));
    // Three values against four positions, so the vertex count must drop to 3.
    mesh.insert_attribute(0x10B0FFFCu, std::vector<std::uint32_t>{1, 2, 3});
    mesh.indices = std::vector<std::uint16_t>{0, 1, 2};
    EXPECT_EQ(mesh.vertex_count(), 3u);
    EXPECT_EQ(mesh.index_count(), 3u);
    ASSERT_NE(mesh.attribute(0x10B0FFFCu), nullptr);
    EXPECT_EQ(std::get<std::vector<std::uint32_t>>(*mesh.attribute(0x10B0FFFCu))[2], 3u);
    EXPECT_EQ(mesh.attribute(mesh_attribute::Normal), nullptr);
    // Replaces the 16-bit indices; the count must follow whichever width is held.
    mesh.indices = std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5};
    EXPECT_EQ(mesh.index_count(), 6u);
}

} // namespace
