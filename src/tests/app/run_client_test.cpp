/*
 * Calls the entry points of the run modes with settings that cannot start, and checks the exit
 * status together with the logged reason. A LogCapture has to exist before the call, since logged
 * searches what it collected. Each case must stop before the window loop.
 */
#include "src/app/run_client.hpp"

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "src/tests/app/test_folder.hpp"
#include "vosk-core/src/log.hpp"

namespace vosk_client {
namespace {

// A line at `level` on the client's target that is `text`, or `text` followed by its causes.
bool logged(const vosk_core::LogCapture& logs, std::string_view text, spdlog::level::level_enum level) {
    for (const vosk_core::CapturedLine& line : logs.lines()) {
        const std::string_view got = line.text;
        // The ": " after the text keeps a longer value from matching: "version v3: cause" counts
        // for "version v3", "version v30" does not.
        if (line.target == "vosk_offline_client" && line.level == level &&
            (got == text || (got.starts_with(text) && got.substr(text.size()).starts_with(": ")))) {
            return true;
        }
    }
    return false;
}

TEST(RunClient, no_data_source_logs_the_error_and_fails_before_any_window_or_setup_step) {
    vosk_core::LogCapture logs;
    bool setup_ran = false;
    RunClientOptions options;
    options.extra_setup = [&](engine::App&) { setup_ran = true; };
    // A default Config names no data source. This stop is logged as an error, those in the next
    // test as critical.
    EXPECT_EQ(run_game(Config{}, std::move(options)), EXIT_FAILURE);
    EXPECT_TRUE(logged(logs, "No filesystem devices", spdlog::level::err));
    EXPECT_FALSE(setup_ran);
}

TEST(RunClient, fatal_start_up_stops_end_with_a_failure_status_before_the_window_loop) {
    const auto folder = testing::make_test_folder();
    struct Case {
        FilesystemDeviceConfig device;
        GameConfig game;
        std::string message;
    };
    // An existing but empty folder is enough as a data source to reach the version checks; the
    // last case fails earlier, on its missing index file.
    const FilesystemDeviceConfig directory{FilesystemDeviceKind::Directory, folder.string()};
    const std::vector<Case> cases = {
        {directory, GameConfig{.network_version = "Zarn"}, "Unknown game network version Zarn"},
        {directory, GameConfig{.ui_version = "v2"}, "Unknown game ui version v2"},
        {directory, GameConfig{.data_version = "v3"}, "Unknown game data version v3"},
        {FilesystemDeviceConfig{FilesystemDeviceKind::Vfs, (folder / "missing.idx").string()}, GameConfig{},
         fmt::format("Failed to load Vfs at {}", (folder / "missing.idx").string())},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so a message from an earlier one cannot satisfy the check.
        vosk_core::LogCapture logs;
        Config config;
        config.filesystem.devices = {c.device};
        config.game = c.game;
        EXPECT_EQ(run_model_viewer(config), EXIT_FAILURE) << c.message;
        EXPECT_TRUE(logged(logs, c.message, spdlog::level::critical)) << c.message;
    }
}

} // namespace
} // namespace vosk_client
