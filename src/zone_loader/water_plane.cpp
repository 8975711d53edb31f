/*
 * Computes the four corners once and gives them to both mesh and collider in the same index order,
 * so the drawn and the collision surface coincide. The height comes from the start corner alone.
 */
#include "src/zone_loader/water_plane.hpp"

#include <array>

namespace vosk_client {

WaterPlane build_water_plane(const vosk_file_readers::Vec3<float>& start, const vosk_file_readers::Vec3<float>& end,
                             float water_size) {
    // A corner (a, b, c): b is the height, a and c the horizontal coordinates.
    const auto world = [&](float a, float c) {
        // For example a = 1000, c = 2000 gives x = 5210 and z = -5220.
        return engine::Vec3(a / 100.0f + 5200.0f, start.y / 100.0f, -(c / 100.0f + 5200.0f));
    };
    const std::array<engine::Vec3, 4> corners = {world(start.x, end.z), world(start.x, start.z), world(end.x, start.z),
                                                 world(end.x, end.z)};
    // Texture repeats along the edge: 4000 cm at a repeat length of 2000 cm gives u = 2.
    const float u = (end.x - start.x) / water_size;
    const float v = (start.z - end.z) / water_size;

    WaterPlane plane;
    plane.mesh.insert_attribute(engine::mesh_attribute::Position,
                                std::vector<engine::Vec3>(corners.begin(), corners.end()));
    plane.mesh.insert_attribute(engine::mesh_attribute::Normal,
                                std::vector<engine::Vec3>(4, engine::Vec3(0.0f, 1.0f, 0.0f)));
    plane.mesh.insert_attribute(engine::mesh_attribute::Uv0,
                                std::vector<engine::Vec2>{{u, v}, {u, 0.0f}, {0.0f, 0.0f}, {0.0f, v}});
    // Both triangles face up, like the normals, when end.x > start.x and start.z > end.z.
    plane.mesh.indices = std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2};
    plane.collider.vertices.assign(corners.begin(), corners.end());
    plane.collider.indices = {0, 2, 1, 0, 3, 2};
    return plane;
}

} // namespace vosk_client
