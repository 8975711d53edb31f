/*
 * Builds the plain images, quads and camera that the pixel tests place in a scene, and writes
 * frames out as PNG. The quads lie in the xy plane facing +z, so a camera placed on +z sees their
 * front unless a test rotates them.
 */
#include "src/tests/render/render_test_app.hpp"

#include "src/mesh_asset/zms_asset_loader.hpp"
#include "testing/files/png_writer.hpp"

namespace vosk_client::testing {

std::filesystem::path write_frame_png(const std::vector<std::uint8_t>& rgba, const std::string& name) {
    // Width and height are both target_size, so the bytes must come from a square frame of that
    // size.
    return vosk_testing_files::write_png_for_a_look(name, target_size, target_size, rgba);
}

engine::Image rgba_image(std::uint32_t w, std::uint32_t h, std::vector<std::uint8_t> rgba, bool linear_filter) {
    engine::Image image;
    image.width = w;
    image.height = h;
    image.format = engine::ImageFormat::Rgba8;
    const engine::FilterMode filter = linear_filter ? engine::FilterMode::Linear : engine::FilterMode::Nearest;
    image.sampler.mag_filter = filter;
    image.sampler.min_filter = filter;
    // This is the only mip level, and the caller must supply w * h * 4 bytes; the length is not
    // checked here.
    image.mips.emplace_back(rgba.begin(), rgba.end());
    return image;
}

engine::Image solid_image(std::uint32_t w, std::uint32_t h, Rgba c) {
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t i = 0; i < w * h; ++i) {
        bytes.insert(bytes.end(), {static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
                                   static_cast<std::uint8_t>(c.b), static_cast<std::uint8_t>(c.a)});
    }
    return rgba_image(w, h, std::move(bytes));
}

engine::Entity spawn_camera(engine::World& world, engine::Vec3 position) {
    engine::Projection projection;
    // The first number is 90 degrees in radians and the aspect is 1, so at distance d the view
    // reaches d to each side: ±5 m from 5 m away.
    projection.value = engine::PerspectiveProjection{1.5707964f, 1.0f, 0.1f, 2000.0f};
    return world.spawn(engine::Camera{}, engine::Camera3DTag{}, projection,
                       engine::Transform::from_translation(position), engine::GlobalTransform{});
}

engine::Mesh quad_mesh(float size) {
    const float h = size * 0.5f;
    engine::Mesh m;
    m.insert_attribute(engine::mesh_attribute::Position,
                       std::vector<engine::Vec3>{{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}});
    m.insert_attribute(engine::mesh_attribute::Normal, std::vector<engine::Vec3>(4, engine::Vec3(0, 0, 1)));
    // v is 0 along the top edge, so an image's first row appears at the top.
    const std::vector<engine::Vec2> uv{{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    m.insert_attribute(engine::mesh_attribute::Uv0, uv);
    m.insert_attribute(Vertex_Uv2, uv);
    // Both triangles run counter-clockwise seen from +z, matching the normals; reversing them
    // would turn the front face away.
    m.indices = std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3};
    return m;
}

} // namespace vosk_client::testing
