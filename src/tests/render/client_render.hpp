#pragma once

// The client as the program assembles it, drawing on llvmpipe from the generated data into an
// offscreen target through an EGL surfaceless context instead of a window; each shot is written as
// a PNG (to $TMPDIR or /tmp) to be looked at.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/gpu/context.hpp"
#include "engine/render/components.hpp"
#include "engine/render/render_plugin.hpp"
#include "engine/transform/transform.hpp"
#include "src/animation/animation_state.hpp"
#include "src/app/client_app.hpp"
#include "src/app/run_client.hpp"
#include "src/components/free_camera.hpp"
#include "src/systems/commands/orbit_camera_system.hpp"
#include "src/tests/render/generated_tree.hpp"
#include "testing/files/png_writer.hpp"
#include "testing/render/zone_render_app.hpp"

namespace vosk_client::testing {

inline constexpr std::uint32_t width = 320;
inline constexpr std::uint32_t height = 180;

// The client as the program assembles it, drawing into an offscreen target through an EGL
// surfaceless context instead of a window.
struct ClientRender {
    explicit ClientRender(RunModeStart start, std::uint32_t w = width, std::uint32_t h = height)
        : frame_width(w), frame_height(h) {
        app.insert_resource(
            engine::RenderContextSource{[](engine::World&) { return engine::gpu::create_surfaceless_context(); }});
        auto built = build_client_app(app, vosk_testing_sample_data::small_sample_filesystem(), nullptr, Config{},
                                      start.first_state, std::move(start.options), {.headless = true});
        if (!built) {
            error = built.error().message();
            return;
        }
        network = std::make_unique<NetworkThreadHandle>(std::move(*built));
        if (auto first = app.update(); !first) {
            error = first.error().message();
            return;
        }
        auto* device = app.world().resource_mut<engine::RenderDevice>();
        if (device == nullptr || !device->renderer) {
            error = "no GPU renderer";
            return;
        }
        device->renderer->resize(frame_width, frame_height);
    }

    // Whether the test has to stop: skipped where no EGL is installed (outside CI), failed otherwise.
    [[nodiscard]] bool unavailable() const { return !error.empty(); }
    [[nodiscard]] bool may_skip() const { return std::getenv("CI") == nullptr && !testing::mesa_egl_installed(); }

    void frames(int count, double seconds = 1.0 / 60.0) {
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(app.step(seconds));
        }
    }

    // Every 3D camera at `position` looking at `target`, no longer driven by a camera system.
    void place_camera(engine::Vec3 position, engine::Vec3 target) {
        auto& world = app.world();
        std::vector<engine::Entity> cameras;
        world.query<engine::Data<engine::Entity>, engine::With<engine::Camera3DTag>>().for_each(
            [&](engine::Entity e) { cameras.push_back(e); });
        for (const engine::Entity camera : cameras) {
            world.remove<FreeCamera>(camera);
            world.remove<OrbitCamera>(camera);
            world.remove<CameraAnimation>(camera);
            const engine::Vec3 forward = glm::normalize(target - position);
            *world.get_mut<engine::Transform>(camera) =
                engine::Transform{position, glm::quatLookAtRH(forward, engine::Vec3(0, 1, 0)), engine::Vec3(1.0f)};
            if (auto* projection = world.get_mut<engine::Projection>(camera)) {
                if (auto* perspective = std::get_if<engine::PerspectiveProjection>(&projection->value)) {
                    perspective->aspect = static_cast<float>(frame_width) / static_cast<float>(frame_height);
                    perspective->fov_y = 0.6f;
                }
            }
        }
    }

    std::vector<std::uint8_t> shot(const char* name) {
        const auto* device = app.world().resource<engine::RenderDevice>();
        auto pixels = device->renderer->main_target().read_rgba8();
        vosk_testing_files::write_png_for_a_look(name, frame_width, frame_height, pixels);
        return pixels;
    }

    std::uint32_t frame_width;
    std::uint32_t frame_height;
    engine::TestApp app;
    std::unique_ptr<NetworkThreadHandle> network;
    std::string error;
};

// The lowest point of the entity's mesh boxes in the world, from this frame's transforms.
inline std::optional<float> lowest_point(engine::World& world, const std::vector<engine::Entity>& parts) {
    std::optional<float> low;
    for (const engine::Entity part : parts) {
        const auto* box = world.get<engine::Aabb>(part);
        const auto* global = world.get<engine::GlobalTransform>(part);
        if (box == nullptr || global == nullptr) {
            continue;
        }
        for (int corner = 0; corner < 8; ++corner) {
            const engine::Vec3 sign((corner & 1) ? 1 : -1, (corner & 2) ? 1 : -1, (corner & 4) ? 1 : -1);
            const float y = global->affine().transform_point(box->center + sign * box->half_extents).y;
            low = low ? std::min(*low, y) : y;
        }
    }
    return low;
}

} // namespace vosk_client::testing
