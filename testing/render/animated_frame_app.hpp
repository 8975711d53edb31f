#pragma once

// The app of a headless animated frame: assets, transforms, visibility, extraction and the client's
// render and animation plugins, on a compute pool of its own, with a perspective 3D camera. Used
// by the animated frame's thread tests and benchmark, which spawn the models.

#include <cstddef>

#include "engine/core/math.hpp"
#include "testing/app/test_app.hpp"

namespace vosk_testing_render {

// Gives `app` a compute pool of `compute_threads` threads (0: the caller's thread only), adds the
// plugins and finishes it, then spawns the camera at `eye`, looking down -Z.
void build_animated_frame_app(engine::TestApp& app, std::size_t compute_threads, engine::Vec3 eye);

} // namespace vosk_testing_render
