#include "vosk-core/src/log.hpp"

#include <regex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace {

TEST(Log, capture_sees_lines_of_every_target_at_or_above_their_level) {
    vosk_core::LogCapture capture;
    vosk_core::set_log_level("log_test_quiet", spdlog::level::warn);
    vosk_core::logger("log_test_quiet").info("hidden");
    vosk_core::logger("log_test_quiet").warn("shown {}", 1);
    std::thread other([] { vosk_core::logger("log_test_other").info("from another thread"); });
    other.join();

    EXPECT_FALSE(capture.contains("hidden"));
    EXPECT_EQ(capture.count("shown 1", spdlog::level::warn), 1u);
    auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].target, "log_test_other");
}

TEST(Log, capture_stops_when_destroyed) {
    auto& log = vosk_core::logger("log_test_scoped");
    {
        vosk_core::LogCapture capture;
        log.info("inside");
        EXPECT_TRUE(capture.contains("inside"));
    }
    vosk_core::LogCapture later;
    EXPECT_FALSE(later.contains("inside"));
    EXPECT_EQ(&log, &vosk_core::logger("log_test_scoped")) << "one logger per target";
}

TEST(Log, console_lines_of_every_target_carry_utc_time_level_and_target) {
    for (const char* target : {"log_test_console_a", "log_test_console_b"}) {
        testing::internal::CaptureStderr();
        vosk_core::logger(target).warn("text {}", 7);
        vosk_core::flush_logs();
        const std::string line = testing::internal::GetCapturedStderr();
        const std::regex layout(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{6}Z (\x1b\[[0-9;]*m)?warning(\x1b\[m)? )" +
                                std::string(target) + R"(: text 7\r?\n)");
        EXPECT_TRUE(std::regex_match(line, layout)) << line;
    }
}

} // namespace
