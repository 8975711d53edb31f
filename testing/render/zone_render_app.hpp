#pragma once

// A zone of a game data tree drawn offscreen: a frame-stepped app with the client's asset reader
// over the data tree, its start-up game data, the zone loader and the client's renderer, drawing
// through an EGL surfaceless context into a target of the chosen size. Used by the renderer's
// pixel tests, the frame benchmark and the screenshot tool. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/ecs/entity.hpp"
#include "engine/render/renderer.hpp"
#include "src/core/zone_time.hpp"
#include "testing/app/test_app.hpp"
#include "testing/files/png_writer.hpp"
#include "vosk-core/src/expected.hpp"
#include "vosk-file-readers/src/vfs.hpp"

namespace vosk_testing_render {

struct ZoneCamera {
    engine::Vec3 position{0.0f};
    engine::Vec3 look_at{0.0f, 0.0f, -1.0f};
    float fov_y = 1.0f; // radians
};

class ZoneRenderApp {
public:
    // Builds the app and loads the game data; errors: no OpenGL 4.5 context, game data that does
    // not load. Without `gpu` the app runs headless: frames extract into the render world but draw
    // nothing (for measuring the CPU side alone); `pixels` is then empty and `stats` all zero.
    static vosk_core::Result<std::unique_ptr<ZoneRenderApp>>
    create(std::shared_ptr<const vosk_file_readers::VirtualFilesystem> vfs, std::uint32_t width, std::uint32_t height,
           bool gpu = true);

    // Requests the zone and runs frames until it is announced and (with a GPU) every drawn item is
    // prepared (images on the GPU), at most `max_frames`.
    vosk_core::Result<void> load_zone(std::uint16_t zone, std::size_t max_frames = 300);
    void set_camera(const ZoneCamera& camera);
    // Without `overwrite` the time of day stays as given; with it, the zone's clock computes the
    // state, the sky and the lighting from `overwrite_time` every frame.
    void set_time(const vosk_client::ZoneTime& time);
    // One frame.
    vosk_core::Result<void> frame();

    // The last frame, RGBA8 (sRGB), row 0 at the top.
    [[nodiscard]] std::vector<std::uint8_t> pixels() const;
    [[nodiscard]] const engine::RendererStats& stats() const;
    [[nodiscard]] std::uint32_t width() const noexcept { return width_; }
    [[nodiscard]] std::uint32_t height() const noexcept { return height_; }
    [[nodiscard]] engine::TestApp& app() noexcept { return *app_; }

private:
    ZoneRenderApp() = default;

    std::unique_ptr<engine::TestApp> app_;
    engine::Entity camera_;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
};

using vosk_testing_files::write_png_file;

} // namespace vosk_testing_render
