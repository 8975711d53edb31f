#pragma once

// A headless app with the render plugin drawing into a 64×64 offscreen target on an EGL
// surfaceless context, and small scene builders. Without a usable context the test fails, except
// outside CI on a machine without Mesa's EGL, where it is skipped with the reason.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/asset/asset_plugin.hpp"
#include "engine/render/components.hpp"
#include "engine/render/render_plugin.hpp"
#include "engine/render/standard_material.hpp"
#include "engine/transform/propagate.hpp"
#include "engine/transform/transform.hpp"
#include "engine/transform/visibility.hpp"
#include "testing/app/test_app.hpp"

namespace engine::testing {

inline constexpr std::uint32_t target_size = 64;

inline std::unique_ptr<TestApp> make_render_app(bool with_gpu = true) {
    auto app = std::make_unique<TestApp>();
    app->add_plugin(AssetPlugin{});
    app->add_plugin(TransformPlugin{});
    app->add_plugin(VisibilityPlugin{});
    RenderPlugin render;
    if (with_gpu) {
        render.context = [] { return gpu::create_surfaceless_context(); };
    }
    render.settings = Renderer::Settings{target_size, target_size, 1, 512};
    app->add_plugin(std::move(render));
    app->finish();
    return app;
}

inline bool mesa_egl_installed() {
    return std::filesystem::exists("/usr/share/glvnd/egl_vendor.d/50_mesa.json");
}

struct Rgba {
    int r, g, b, a;
};

inline Rgba pixel_at(const std::vector<std::uint8_t>& p, std::uint32_t x, std::uint32_t y) {
    const std::size_t i = (std::size_t{y} * target_size + x) * 4;
    return {p[i], p[i + 1], p[i + 2], p[i + 3]};
}

inline std::vector<std::uint8_t> frame_pixels(TestApp& app) {
    return app.world().resource<RenderDevice>()->renderer->main_target().read_rgba8();
}

// A camera at `position` looking along −Z rotated by `rotation`, 90° field of view.
inline Entity spawn_camera(World& world, Vec3 position, Quat rotation = Quat(1, 0, 0, 0)) {
    Projection projection;
    projection.value = PerspectiveProjection{1.5707964f, 1.0f, 0.1f, 100.0f};
    return world.spawn(Camera{}, Camera3DTag{}, projection, Transform{position, rotation, Vec3(1.0f)},
                       GlobalTransform{});
}

// A square of side `size` in the XY plane facing +Z, with normals and UVs (v down).
inline Mesh quad_mesh(float size) {
    const float h = size * 0.5f;
    Mesh m;
    m.insert_attribute(mesh_attribute::Position, std::vector<Vec3>{{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}});
    m.insert_attribute(mesh_attribute::Normal, std::vector<Vec3>(4, Vec3(0, 0, 1)));
    m.insert_attribute(mesh_attribute::Uv0, std::vector<Vec2>{{0, 1}, {1, 1}, {1, 0}, {0, 0}});
    m.indices = std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3};
    return m;
}

inline Entity spawn_mesh(World& world, Handle<Mesh> mesh, Handle<StandardMaterial> material, Transform transform) {
    return world.spawn(std::move(mesh), std::move(material), transform, GlobalTransform{}, Visibility::Inherited,
                       ComputedVisibility{});
}

template <class T>
Handle<T> add_asset(TestApp& app, T value) {
    return app.world().resource_mut<Assets<T>>()->add(std::move(value));
}

} // namespace engine::testing

// Ends the test unless the app's render plugin got a device (skip or failure, see above).
#define RENDER_APP_OR_RETURN(app)                                                                                      \
    auto app##_owner = ::engine::testing::make_render_app();                                                           \
    if (app##_owner->failure()) {                                                                                      \
        if (std::getenv("CI") == nullptr && !::engine::testing::mesa_egl_installed()) {                                \
            GTEST_SKIP() << "no EGL (Mesa is not installed): " << app##_owner->failure()->message();                   \
        }                                                                                                              \
        FAIL() << "no OpenGL 4.5 device through EGL surfaceless: " << app##_owner->failure()->message();               \
    }                                                                                                                  \
    ::engine::TestApp& app = *app##_owner
