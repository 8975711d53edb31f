#pragma once

// A headless App for tests: manual time (`advance`), task pools with 0 threads (tasks finish at the
// next frame's apply point) and a capture of every log line. Frames are stepped by hand; nothing
// waits on the wall clock. An `AssetServer` over a `MemoryReader` is pre-inserted, so the asset
// plugin, when added, reads from `asset_files()`. Not thread-safe.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>

#include "engine/app/app.hpp"
#include "engine/app/time.hpp"
#include "engine/asset/memory_reader.hpp"
#include "vosk-core/src/error.hpp"
#include "vosk-core/src/log.hpp"

namespace engine {

class TestApp : public App {
public:
    TestApp();

    // Moves the manual clock; the next frame's delta includes it.
    void advance(double seconds);
    // Advances the clock by `seconds`, then runs one frame.
    SystemResult step(double seconds);

    // Runs frames until `done(app)` holds after a frame; returns how many frames ran. An error when
    // a frame fails or `done` still does not hold after `max_frames`.
    std::expected<std::size_t, vosk_core::Error> run_until(const std::function<bool(TestApp&)>& done,
                                                           std::size_t max_frames);

    [[nodiscard]] vosk_core::LogCapture& logs() noexcept { return logs_; }
    // The files the asset server reads; thread-safe.
    [[nodiscard]] MemoryReader& asset_files() noexcept { return *asset_files_; }

private:
    vosk_core::LogCapture logs_;
    std::shared_ptr<MemoryReader> asset_files_ = std::make_shared<MemoryReader>();
};

} // namespace engine
