/*
 * Checks how a filter string becomes log directives and how the plugin applies them to named
 * loggers. The first test calls the parser alone. The second installs the plugin in a TestApp,
 * then reads logger levels and the captured output.
 */
#include "engine/app/log_plugin.hpp"

#include <gtest/gtest.h>

#include "testing/app/test_app.hpp"
#include "vosk-core/src/log.hpp"

namespace {

using namespace engine;
namespace lvl = spdlog::level;

TEST(LogPlugin, parses_directives_in_order_and_rejects_unreadable_ones) {
    std::vector<std::string> rejected;
    // The empty item between two commas is skipped without being rejected, and spaces around
    // targets and levels are trimmed. A bare word is read as a level for the empty target, so
    // "warn" is accepted while "con" is rejected.
    const auto got =
        parse_log_filter(" engine::gpu=error,packets=debug,,warn, quest = trace,lua=loud,=info,con", &rejected);
    EXPECT_EQ(got, (std::vector<LogDirective>{
                       {"engine::gpu", lvl::err}, {"packets", lvl::debug}, {"", lvl::warn}, {"quest", lvl::trace}}));
    EXPECT_EQ(rejected, (std::vector<std::string>{"lua=loud", "=info", "con"}));
}

TEST(LogPlugin, sets_the_default_level_and_each_targets_level) {
    TestApp app;
    LogPlugin plugin;
    plugin.level = lvl::info;
    plugin.filter = "engine::gpu=error,packets=debug,quest=trace,lua=debug,con=trace,animation=info,lua=chatty";
    app.add_plugin(plugin);
    EXPECT_EQ(vosk_core::logger("engine::gpu").level(), lvl::err);
    EXPECT_EQ(vosk_core::logger("packets").level(), lvl::debug);
    EXPECT_EQ(vosk_core::logger("quest").level(), lvl::trace);
    EXPECT_EQ(vosk_core::logger("con").level(), lvl::trace);
    EXPECT_EQ(vosk_core::logger("animation").level(), lvl::info);
    EXPECT_EQ(vosk_core::logger("some_other_target").level(), lvl::info);
    // This target stops at err, so a warning is dropped before it reaches the captured logs.
    vosk_core::logger("engine::gpu").warn("hidden");
    vosk_core::logger("quest").trace("shown");
    EXPECT_FALSE(app.logs().contains("hidden"));
    EXPECT_TRUE(app.logs().contains("shown"));
    EXPECT_EQ(app.logs().count("Ignoring the log directive \"lua=chatty\"", lvl::warn), 1u);
}

} // namespace
