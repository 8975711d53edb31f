#pragma once

// A headless app with the engine's render plugin drawing into a 32×32 sRGB offscreen target on an
// EGL surfaceless context (llvmpipe), plus the client's render plugin; helpers to build small
// scenes and to evaluate the shaders' formulas on the CPU. Without EGL the tests are skipped
// outside CI and fail under it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/asset/asset_plugin.hpp"
#include "engine/render/components.hpp"
#include "engine/render/render_plugin.hpp"
#include "engine/transform/propagate.hpp"
#include "engine/transform/transform.hpp"
#include "engine/transform/visibility.hpp"
#include "src/render/vosk_render_plugin.hpp"
#include "src/render/zone_lighting.hpp"
#include "src/tests/render/gpu_device_or_skip.hpp"
#include "testing/app/test_app.hpp"

namespace vosk_client::testing {

inline constexpr std::uint32_t target_size = 32;

// Without the sun: the tests that need a light spawn their own.
inline std::unique_ptr<engine::TestApp> make_client_render_app(bool keep_sun = false) {
    auto app = std::make_unique<engine::TestApp>();
    app->add_plugin(engine::AssetPlugin{});
    app->add_plugin(engine::TransformPlugin{});
    app->add_plugin(engine::VisibilityPlugin{});
    engine::RenderPlugin render;
    render.context = [] { return engine::gpu::create_surfaceless_context(); };
    render.settings = engine::Renderer::Settings{target_size, target_size, 1, 256};
    app->add_plugin(std::move(render));
    app->add_plugin(VoskRenderPlugin{});
    app->finish();
    if (!keep_sun) {
        (void)app->step(0.0);
        std::vector<engine::Entity> suns;
        app->world().query<engine::Data<engine::Entity, const engine::DirectionalLight&>>().for_each(
            [&](engine::Entity e, const engine::DirectionalLight&) { suns.push_back(e); });
        for (engine::Entity e : suns) {
            app->world().despawn(e);
        }
    }
    return app;
}

struct Rgba {
    int r, g, b, a;
};

inline Rgba pixel_at(const std::vector<std::uint8_t>& p, std::uint32_t x, std::uint32_t y) {
    const std::size_t i = (std::size_t{y} * target_size + x) * 4;
    return {p[i], p[i + 1], p[i + 2], p[i + 3]};
}

inline std::vector<std::uint8_t> frame_pixels(engine::TestApp& app) {
    return app.world().resource<engine::RenderDevice>()->renderer->main_target().read_rgba8();
}

// Writes the frame as a PNG under the test's temporary folder (for looking at by eye); returns it.
std::filesystem::path write_frame_png(const std::vector<std::uint8_t>& rgba, const std::string& name);

inline float srgb_to_linear(int byte) {
    return engine::srgb_to_linear(static_cast<float>(byte) / 255.0f);
}

inline int linear_to_srgb_byte(float linear) {
    const float c = std::clamp(linear, 0.0f, 1.0f);
    const float s = c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
    return static_cast<int>(std::lround(s * 255.0f));
}

// The expected pixel of a linear colour, within 2/255 per channel.
inline void expect_pixel(Rgba got, engine::Vec3 linear, const std::string& what) {
    EXPECT_NEAR(got.r, linear_to_srgb_byte(linear.r), 2) << what << " (red)";
    EXPECT_NEAR(got.g, linear_to_srgb_byte(linear.g), 2) << what << " (green)";
    EXPECT_NEAR(got.b, linear_to_srgb_byte(linear.b), 2) << what << " (blue)";
}

inline engine::Vec3 linear_of(Rgba srgb) {
    return {srgb_to_linear(srgb.r), srgb_to_linear(srgb.g), srgb_to_linear(srgb.b)};
}

// An image of w × h texels from RGBA bytes, nearest-filtered unless `linear_filter` (the material
// decides whether the bytes are sRGB colour or linear data).
engine::Image rgba_image(std::uint32_t w, std::uint32_t h, std::vector<std::uint8_t> rgba, bool linear_filter = false);
// A w × h image of one colour.
engine::Image solid_image(std::uint32_t w, std::uint32_t h, Rgba c);

// A camera at `position` looking along −Z, 90° field of view, far plane 2000 m.
engine::Entity spawn_camera(engine::World& world, engine::Vec3 position);

// A square of side `size` in the XY plane facing +Z with normals, UV (v down) and the lightmap UV
// set (`Vertex_Uv2`, equal to the UV).
engine::Mesh quad_mesh(float size);

template <class T>
engine::Handle<T> add_asset(engine::TestApp& app, T value) {
    return app.world().resource_mut<engine::Assets<T>>()->add(std::move(value));
}

template <class M>
engine::Entity spawn_mesh(engine::World& world, engine::Handle<engine::Mesh> mesh, engine::Handle<M> material,
                          engine::Transform transform) {
    return world.spawn(std::move(mesh), std::move(material), transform, engine::GlobalTransform{},
                       engine::Visibility::Inherited, engine::ComputedVisibility{});
}

// Zone lighting that leaves colours unchanged: white ambient colours, no fog.
inline ZoneLighting neutral_lighting() {
    ZoneLighting l;
    l.color_fog_enabled = false;
    l.alpha_fog_enabled = false;
    return l;
}

} // namespace vosk_client::testing

// Ends the test unless the app got a device (skip or failure, see above).
#define CLIENT_RENDER_APP_OR_RETURN(app, ...)                                                                          \
    auto app##_owner = ::vosk_client::testing::make_client_render_app(__VA_ARGS__);                                    \
    if (app##_owner->failure()) {                                                                                      \
        if (std::getenv("CI") == nullptr && !::vosk_client::testing::mesa_egl_installed()) {                           \
            GTEST_SKIP() << "no EGL (Mesa is not installed): " << app##_owner->failure()->message();                   \
        }                                                                                                              \
        FAIL() << "no OpenGL 4.5 device through EGL surfaceless: " << app##_owner->failure()->message();               \
    }                                                                                                                  \
    ::engine::TestApp& app = *app##_owner
