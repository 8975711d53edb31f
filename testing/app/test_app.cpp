/*
 * Sets up an app on manual time and drives it frame by frame. step moves the clock before its
 * frame, while run_until only updates, so the clock stands still there unless the predicate
 * advances it.
 */
#include "testing/app/test_app.hpp"

#include <fmt/format.h>

#include "engine/app/task_pool_plugin.hpp"
#include "engine/asset/asset_server.hpp"

namespace engine {

TestApp::TestApp() {
    insert_resource(ManualTime{});
    // The server is given the same shared reader that asset_files() exposes.
    insert_resource(AssetServer(asset_files_));
    TaskPoolPlugin pools;
    pools.io_threads = 0;
    pools.compute_threads = 0;
    add_plugin(pools);
    add_plugin(TimePlugin{});
}

void TestApp::advance(double seconds) {
    world().resource_mut<ManualTime>()->advance(seconds);
}

SystemResult TestApp::step(double seconds) {
    advance(seconds);
    return update();
}

std::expected<std::size_t, vosk_core::Error> TestApp::run_until(const std::function<bool(TestApp&)>& done,
                                                                std::size_t max_frames) {
    // The condition is first tested after one frame; with max_frames 0 no frame runs and the error
    // is returned.
    for (std::size_t frame = 1; frame <= max_frames; ++frame) {
        if (auto r = update(); !r) {
            return std::unexpected(std::move(r).error());
        }
        if (done(*this)) {
            return frame;
        }
    }
    return std::unexpected(vosk_core::Error(fmt::format("The condition did not hold after {} frames", max_frames)));
}

} // namespace engine
